// What the logic of a modal dialog asks of the window that shows it. A front
// end implements one view per dialog, builds its controls from the dialog's
// template (uidata/Resources.h) and forwards the user's actions to the logic
// object's handlers. Controls are named by their template ids.
#pragma once

#include <string>

namespace velmora {

class DialogView {
public:
    virtual ~DialogView() = default;

    // Ends the modal run; `result` is kIdOk or kIdCancel.
    virtual void EndDialog(int result) = 0;

    virtual void SetControlText(int controlId, const std::string& text) = 0;
    virtual std::string ControlText(int controlId) = 0;
    // Check boxes and radio buttons. Checking a radio button clears the
    // other radio buttons of the dialog.
    virtual void SetChecked(int controlId, bool checked) = 0;
    virtual bool IsChecked(int controlId) = 0;
    virtual void EnableControl(int controlId, bool enabled) = 0;
    virtual void FocusControl(int controlId) = 0;
};

// The Options dialog (template kDialogOptions) needs nothing beyond the common controls.
class OptionsDialogView : public DialogView {};

// The Image List dialog (template kDialogImageList): its list box, kCtlImageList, which is
// unsorted. Indexes are 0-based; -1 means no item.
class ImageListDialogView : public DialogView {
public:
    virtual void AddListItem(const std::string& text) = 0;
    virtual void DeleteListItem(int index) = 0; // leaves no item selected
    virtual int ListItemCount() = 0;
    virtual std::string ListItemText(int index) = 0;
    virtual int SelectedListItem() = 0; // -1 when nothing is selected
};

// The About dialog (template kDialogAbout) paints itself from CAboutDlg::TextRows.
class AboutDialogView : public DialogView {};

} // namespace velmora
