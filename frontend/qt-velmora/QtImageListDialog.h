// The Image List dialog (template kDialogImageList) on Qt, driving CImageListDlg.
#pragma once

#include "dialogs/DialogView.h"
#include "dialogs/ImageListDlg.h"
#include "frontend/qt-velmora/TemplateDialog.h"

class QListWidget;

namespace velmora {

class QtImageListDialog : public TemplateDialog, public ImageListDialogView {
    Q_OBJECT
public:
    QtImageListDialog(CImageListDlg& logic, QWidget* owner);

    // Fills the list (the logic's OnInitDialog), then runs the dialog.
    int Run();

    void EndDialog(int result) override { done(result); }
    void SetControlText(int id, const std::string& text) override { Controls().SetText(id, text); }
    std::string ControlText(int id) override { return Controls().Text(id); }
    void SetChecked(int id, bool checked) override { Controls().SetChecked(id, checked); }
    bool IsChecked(int id) override { return Controls().IsChecked(id); }
    void EnableControl(int id, bool enabled) override { Controls().Enable(id, enabled); }
    void FocusControl(int id) override { Controls().Focus(id); }

    // Items keep the exact bytes they were given, so a path that is not
    // valid in the display encoding is written back unchanged.
    void AddListItem(const std::string& text) override;
    void DeleteListItem(int index) override;
    int ListItemCount() override;
    std::string ListItemText(int index) override;
    int SelectedListItem() override;

protected:
    void OnButton(int id) override;
    void OnEscape() override { logic_.OnCancel(); }
    void OnHelpKey() override { logic_.OnHelpInfo(); }
    void OnFilesDropped(const std::vector<std::string>&) override { logic_.OnDropFiles(); }

private:
    QListWidget* List();

    CImageListDlg& logic_;
};

} // namespace velmora
