// The Folders dialog (template kDialogFolders) on Qt, driving CFoldersDlg:
// the folders' rows, refreshed from the logic every kFoldersRefreshMs so
// that the counts and the reading progress move while the dialog is open.
#pragma once

#include "dialogs/FoldersDlg.h"
#include "frontend/qt-velmora/DialogWindow.h"

class QListWidget;

namespace velmora {

class QtFoldersDialog : public DialogWindow<FoldersDialogView, CFoldersDlg> {
    Q_OBJECT
public:
    QtFoldersDialog(CFoldersDlg& logic, QWidget* owner);

    void SetFolderRows(const std::vector<std::string>& rows, int selected) override;
    int SelectedFolderRow() override;
    std::optional<std::string> ChooseFolder(const std::string& title) override;

private:
    QListWidget* List();
};

} // namespace velmora
