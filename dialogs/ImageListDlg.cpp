#include "dialogs/ImageListDlg.h"

#include "uidata/Resources.h"
#include "common/LastError.h"

#include <string>
#include <vector>

namespace velmora {

bool CImageListDlg::OnInitDialog(ImageListDialogView& view) {
    view_ = &view;
    Reload();
    return true;
}

bool CImageListDlg::OnCommand(int id, ControlEvent event) {
    if (id == kCtlImageList) {
        if (event == ControlEvent::DoubleClicked) OnViewFullImage();
        return true;
    }
    if (event != ControlEvent::Clicked) return false;
    switch (id) {
    case kCtlDeleteSelection:
        OnDeleteSelection();
        return true;
    case kCtlViewFullImage:
        OnViewFullImage();
        return true;
    case kCtlPowerEdit:
        OnPowerEdit();
        return true;
    case kIdOk:
        OnOK();
        return true;
    case kIdCancel:
        OnCancel();
        return true;
    default:
        return false;
    }
}

void CImageListDlg::Reload() {
    for (int i = view_->ListItemCount() - 1; i >= 0; --i) view_->DeleteListItem(i);
    for (const std::string& entry : LoadListFile(list_)) view_->AddListItem(entry);
}

std::vector<std::string> CImageListDlg::ListBoxItems() {
    std::vector<std::string> items;
    const int count = view_->ListItemCount();
    for (int i = 0; i < count; ++i) items.push_back(view_->ListItemText(i));
    return items;
}

void CImageListDlg::OnDeleteSelection() {
    const int selected = view_->SelectedListItem();
    if (selected < 0) {
        services_.messages->Show(std::string(LoadResString(kStrSelectItemFirst)), kMessageCaption,
                                 MessageButtons::Ok, MessageIcon::None);
        return;
    }
    const MessageAnswer answer = services_.messages->Show(std::string(LoadResString(kStrConfirmRemove)),
                                                          std::string(LoadResString(kStrConfirmation)),
                                                          MessageButtons::YesNo, MessageIcon::Question);
    if (answer != MessageAnswer::Yes) return;

    // The file is rewritten from the list box. If it no longer holds what
    // the list box shows (edited in the text editor meanwhile), rewriting
    // would throw those edits away: show the file as it is now instead and
    // let the user choose again.
    std::vector<std::string> items = ListBoxItems();
    if (LoadListFile(list_) != items) {
        Reload();
        services_.messages->Show(kListChangedOutside, kMessageCaption, MessageButtons::Ok,
                                 MessageIcon::Information);
        return;
    }
    // Remove by position, so that of two identical lines only the selected
    // one goes.
    view_->DeleteListItem(selected);
    items.erase(items.begin() + selected);
    // A failed rewrite keeps the former file whole; the list box then
    // differs from it until the dialog is opened again.
    SaveListFile(list_, items, services_); // a failure keeps the former list and says nothing
}

void CImageListDlg::OnViewFullImage() {
    const int selected = view_->SelectedListItem();
    if (selected < 0) {
        services_.messages->Show(std::string(LoadResString(kStrSelectItemFirst)), kMessageCaption,
                                 MessageButtons::Ok, MessageIcon::None);
        return;
    }
    // The entry is handed over as one argument: a path is data, never a
    // command. A viewer that cannot be started is reported.
    if (!services_.shell->OpenDocument(view_->ListItemText(selected), std::string()))
        ReportShellFailure(services_);
}

void CImageListDlg::OnPowerEdit() {
    if (!services_.shell->EditText(list_.listPath)) ReportShellFailure(services_);
}

void CImageListDlg::OnDropFiles() {
    services_.messages->Show(kListDropRefusal, kMessageCaption, MessageButtons::Ok, MessageIcon::None);
}

void CImageListDlg::OnCancel() { view_->EndDialog(kIdCancel); }

} // namespace velmora
