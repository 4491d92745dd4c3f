// The Image List dialog (template kDialogImageList) on Qt, driving CImageListDlg.
#pragma once

#include "dialogs/ImageListDlg.h"
#include "frontend/qt-velmora/DialogWindow.h"

class QListWidget;

namespace velmora {

class QtImageListDialog : public DialogWindow<ImageListDialogView, CImageListDlg> {
    Q_OBJECT
public:
    QtImageListDialog(CImageListDlg& logic, QWidget* owner);

    // Items keep the exact bytes they were given, so a path that is not
    // valid in the display encoding is written back unchanged.
    void AddListItem(const std::string& text) override;
    void DeleteListItem(int index) override;
    int ListItemCount() override;
    std::string ListItemText(int index) override;
    int SelectedListItem() override;

private:
    QListWidget* List();
};

} // namespace velmora
