#include "dialogs/ImageListDlg.h"

#include "app/Resources.h"
#include "common/SharedHelpers.h"

#include <string>
#include <vector>

namespace velmora {

bool CImageListDlg::OnInitDialog(ImageListDialogView& view)
{
    view_ = &view;
    for (const std::string& entry : LoadListFile(list_))
        view.AddListItem(entry);
    return true;
}

void CImageListDlg::OnDeleteSelection()
{
    const int selected = view_->SelectedListItem();
    if (selected < 0) {
        services_.messages->Show(std::string(LoadResString(kStrSelectItemFirst)), kMessageCaption,
                                 MessageButtons::Ok, MessageIcon::None);
        return;
    }
    const MessageAnswer answer = services_.messages->Show(
        std::string(LoadResString(kStrConfirmRemove)),
        std::string(LoadResString(kStrConfirmation)), MessageButtons::YesNo,
        MessageIcon::Question);
    if (answer != MessageAnswer::Yes)
        return;

    // Remove by position, so that of two identical lines only the selected
    // one goes; the file is then rewritten from what the list box holds.
    view_->DeleteListItem(selected);
    std::vector<std::string> items;
    const int count = view_->ListItemCount();
    items.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (int i = 0; i < count; ++i)
        items.push_back(view_->ListItemText(i));
    // A failed rewrite keeps the former file whole; the list box then
    // differs from it until the dialog is opened again.
    SaveListFile(list_, items, services_);
}

void CImageListDlg::OnViewFullImage()
{
    const int selected = view_->SelectedListItem();
    if (selected < 0) {
        services_.messages->Show(std::string(LoadResString(kStrSelectItemFirst)), kMessageCaption,
                                 MessageButtons::Ok, MessageIcon::None);
        return;
    }
    // The entry is handed over as one argument: a path is data, never a
    // command. A viewer that cannot be started is reported.
    if (!services_.shell->OpenDocument(view_->ListItemText(selected), std::string()))
        ReportLastError(services_);
}

void CImageListDlg::OnPowerEdit()
{
    if (!services_.shell->EditText(list_.listPath))
        ReportLastError(services_);
}

void CImageListDlg::OnDropFiles()
{
    services_.messages->Show(kListDropRefusal, kMessageCaption, MessageButtons::Ok,
                             MessageIcon::None);
}

void CImageListDlg::OnCancel()
{
    view_->EndDialog(kIdCancel);
}

} // namespace velmora
