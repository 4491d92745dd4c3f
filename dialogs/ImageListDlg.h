// Logic of the Image List dialog (template kDialogImageList): shows the image list file,
// removes one entry at a time and opens an entry in the picture viewer.
#pragma once

#include "common/Services.h"
#include "dialogs/DialogView.h"
#include "rotation/ImageList.h"

#include <string>
#include <vector>

namespace velmora {

class CImageListDlg {
public:
    CImageListDlg(Services& services, const ListState& list) : services_(services), list_(list) {}

    // The dialog opened: keeps `view` for the later handlers and fills the
    // list box from the list file (blank lines left out). Returns true.
    bool OnInitDialog(ImageListDialogView& view);

    // Button kCtlDeleteSelection: after confirmation removes exactly the selected item and
    // rewrites the list file from the list box. When the file has changed
    // since it was shown, nothing is removed: the list box is read again and
    // the user is told so.
    void OnDeleteSelection();
    // Button kCtlViewFullImage or a double click on an item: opens the selected picture
    // with the desktop's default handler.
    void OnViewFullImage();
    // Button kCtlPowerEdit "Power Edit!": opens the list file in the text editor. The
    // list box is not re-read afterwards.
    void OnPowerEdit();
    // Files dropped on the dialog: refused with a message; nothing is added.
    void OnDropFiles();
    bool OnHelpInfo() { return true; } // F1: nothing, handled
    void OnOK() {}                     // kIdOk: nothing
    void OnCancel();                   // "Back to Main", Esc, close box

private:
    void Reload();
    std::vector<std::string> ListBoxItems();

    Services& services_;
    const ListState& list_;
    ImageListDialogView* view_ = nullptr;
};

} // namespace velmora
