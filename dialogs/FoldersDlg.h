// Logic of the Folders dialog (template kDialogFolders): the folders whose
// pictures join the rotation, each with its picture count; "Add folder..."
// and "Remove" change the folder list as --add-folder and --remove-folder
// do, with the same rules and texts; "For dark mode" marks the selected
// folder as --add-folder --dark does (and unmarks it); a status line tells how far the worker
// has read. The dialog only looks at the library: reading stays on the
// library's worker, so a folder of 100,000 pictures never holds the window.
#pragma once

#include "common/Services.h"
#include "dialogs/DialogView.h"
#include "sources/FolderLibrary.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// How often the view calls CFoldersDlg::OnRefresh while the dialog is open.
inline constexpr int kFoldersRefreshMs = 250;

enum class FolderState {
    Read,      // its pictures are counted
    BeingRead, // not read yet, or being read again now
    Away,      // it could not be read (an unplugged disk): counted as 0
};

// One folder as the dialog shows it. `flags` are the folder list's words
// for the folder (see SourceFolder), so that a per-folder choice is shown
// and set from its row.
struct FolderRow {
    std::string folder;
    FolderState state = FolderState::BeingRead;
    std::size_t pictures = 0;
    std::vector<std::string> flags;
    bool operator==(const FolderRow&) const = default;
};

// The row's text in the list: "/home/ann/Photos: 12,345 pictures", and
// the flags after a semicolon.
std::string FolderRowText(const FolderRow& row);

// Adds `path` as --add-folder does, except that a folder already on the
// list keeps its dark mark: a dialog or a drop cannot ask for the mark, so
// adding a folder again from there says it is on the list and changes
// nothing.
FolderAdd AddFolderKeepingItsMark(FolderLibrary& library, const std::string& path);
// What the user is told of an add (FolderAddText), with the system's text
// for a folder that cannot be read; the same for the dialog and a drop.
std::string FolderAddAnswer(const FolderAdd& add, Services& services);
// The box's icon for that answer: a refusal warns, the others inform.
MessageIcon FolderAddIcon(const FolderAdd& add);

class CFoldersDlg final : public DialogLogic {
public:
    // `library` is null where the system reads no folders: the dialog then
    // says so and offers nothing to change.
    CFoldersDlg(Services& services, FolderLibrary* library) : services_(services), library_(library) {}

    // The dialog opened: fills the list and the status line. Returns true.
    bool OnInitDialog(FoldersDialogView& view);
    // "Add folder...", "Remove", the list's selection, Close, Enter, Esc and
    // the close box.
    bool OnCommand(int id, ControlEvent event) override;
    // Every kFoldersRefreshMs: the counts and the status line as the worker
    // has them now. Rows are given to the view only when one changed.
    void OnRefresh();

    // The rows as shown now, in the folder list's order.
    const std::vector<FolderRow>& Rows() const { return rows_; }

private:
    void OnAddFolder();
    void OnRemoveFolder();
    // "For dark mode" clicked: the selected folder gets the box's mark.
    void OnDarkClicked();
    // Shows an answer that needs no reply, in a box.
    void Tell(const std::string& text, MessageIcon icon);
    // The rows as the library has them, given to the view when they changed
    // (or always with `force`); `select` names the folder to select instead
    // of the one selected now.
    void ShowRows(bool force, const std::string& select = {});
    void ShowStatus();
    void EnableButtons();

    Services& services_;
    FolderLibrary* library_;
    FoldersDialogView* view_ = nullptr;
    std::vector<FolderRow> rows_;
    std::vector<std::string> rowTexts_;
    // What the user did last ("Added the folder ..."), shown when nothing is
    // being read.
    std::string lastAction_;
    std::optional<std::string> status_;
};

} // namespace velmora
