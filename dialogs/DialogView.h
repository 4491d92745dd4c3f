// What the logic of a modal dialog asks of the window that shows it, and what
// it takes from it. A front end implements one view per dialog, builds its
// controls from the dialog's template (uidata/Resources.h) and forwards every
// control event, unfiltered, to the logic's OnCommand: the logic alone knows
// which control does what. Controls are named by their template ids.
#pragma once

#include "uidata/ControlEvent.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The part of a dialog's logic that every front end drives alike.
class DialogLogic {
public:
    virtual ~DialogLogic() = default;
    // Control `id` reported `event`. Returns true when the dialog acts on
    // it, false when it does not (the front end may then do its default).
    virtual bool OnCommand(int id, ControlEvent event) = 0;
    // F1; returns true (handled).
    virtual bool OnHelpInfo() { return true; }
    // Files were dropped on a dialog that accepts them.
    virtual void OnDropFiles() {}
};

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

// The Display dialog (template 144) paints control kCtlMonitorDrawing from
// CDisplayDlg::MonitorShapes.
class DisplayDialogView : public DialogView {};

// The Folders dialog (template kDialogFolders): its list box, kCtlFolderList,
// one row per folder, and the system's folder chooser. Rows are 0-based; -1
// means none. The view calls CFoldersDlg::OnRefresh every kFoldersRefreshMs
// while the dialog is open.
class FoldersDialogView : public DialogView {
public:
    // Replaces the rows; the row at `selected` is selected afterwards (-1:
    // none), and the list keeps its scroll position where it can.
    virtual void SetFolderRows(const std::vector<std::string>& rows, int selected) = 0;
    virtual int SelectedFolderRow() = 0;
    // The folder chooser owned by the dialog, titled `title`: the chosen
    // folder's full path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseFolder(const std::string& title) = 0;
};

} // namespace velmora
