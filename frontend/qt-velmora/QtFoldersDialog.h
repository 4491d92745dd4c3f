// The Folders dialog (template kDialogFolders) on Qt, driving CFoldersDlg:
// the folders' rows, refreshed from the logic every kFoldersRefreshMs so
// that the counts and the reading progress move while the dialog is open.
#pragma once

#include "dialogs/DialogView.h"
#include "dialogs/FoldersDlg.h"
#include "frontend/qt-velmora/TemplateDialog.h"

class QListWidget;
class QTimer;

namespace velmora {

class QtFoldersDialog : public TemplateDialog, public FoldersDialogView {
    Q_OBJECT
public:
    QtFoldersDialog(CFoldersDlg& logic, QWidget* owner);

    // Fills the rows (the logic's OnInitDialog), then runs the dialog.
    int Run();

    void EndDialog(int result) override { done(result); }
    void SetControlText(int id, const std::string& text) override { Controls().SetText(id, text); }
    std::string ControlText(int id) override { return Controls().Text(id); }
    void SetChecked(int id, bool checked) override { Controls().SetChecked(id, checked); }
    bool IsChecked(int id) override { return Controls().IsChecked(id); }
    void EnableControl(int id, bool enabled) override { Controls().Enable(id, enabled); }
    void FocusControl(int id) override { Controls().Focus(id); }

    void SetFolderRows(const std::vector<std::string>& rows, int selected) override;
    int SelectedFolderRow() override;
    std::optional<std::string> ChooseFolder(const std::string& title) override;

private:
    QListWidget* List();

    CFoldersDlg& logic_;
    QTimer* refresh_ = nullptr;
};

} // namespace velmora
