/*
 * Runs the Folders dialog over an optional FolderLibrary: it lists the folders with their state,
 * and adds, removes or marks them at once. User actions change the library, then call ShowRows,
 * ShowStatus and EnableButtons in that order, because the buttons are judged by the rows ShowRows
 * has just stored. rows_ mirrors the view's list by index, which is how a selected row is turned
 * back into a folder. OnRefresh repeats the first two steps to pick up reading progress. Without a
 * library the list is empty and the folder controls are disabled.
 */
#include "dialogs/FoldersDlg.h"

#include "uidata/Resources.h"

#include <algorithm>

namespace velmora {

namespace {

std::string PictureCount(std::size_t count) {
    return GroupedNumber(count) + (count == 1 ? " picture" : " pictures");
}

} // namespace

std::string FolderRowText(const FolderRow& row) {
    std::string text = row.folder + ": ";
    switch (row.state) {
    case FolderState::Read:
        text += PictureCount(row.pictures);
        break;
    case FolderState::BeingRead:
        text += "being read";
        break;
    case FolderState::Away:
        // The count shown is zero whatever row.pictures holds.
        text += PictureCount(0) + " (cannot be reached now)";
        break;
    }
    // The first flag follows a semicolon and later ones a comma: flags a and b on a folder with
    // one picture end the row as "1 picture; a, b".
    for (std::size_t i = 0; i < row.flags.size(); ++i) text += (i == 0 ? "; " : ", ") + row.flags[i];
    return text;
}

// Add takes the mark as an argument, and giving a listed folder another mark is how OnDarkClicked
// changes it. The stored mark is therefore looked up and passed on, so that choosing a listed
// folder again does not ask for it to be cleared. Two paths count as the same folder when each is
// the same as or inside the other.
FolderAdd AddFolderKeepingItsMark(FolderLibrary& library, const std::string& path) {
    const std::string normal = NormalFolderPath(path);
    bool dark = false;
    for (const SourceFolder& folder : library.Folders())
        if (IsSameOrInside(normal, folder.path) && IsSameOrInside(folder.path, normal))
            dark = folder.HasFlag(kDarkFlag);
    return library.Add(path, dark);
}

// Error code 0 or an absent error service gives an empty system text.
std::string FolderAddAnswer(const FolderAdd& add, Services& services) {
    const std::string errorText =
        add.errorCode != 0 && services.errors ? services.errors->ErrorText(add.errorCode) : std::string();
    return FolderAddText(add, errorText);
}

MessageIcon FolderAddIcon(const FolderAdd& add) {
    return IsFolderRefusal(add.result) ? MessageIcon::Exclamation : MessageIcon::Information;
}

bool CFoldersDlg::OnInitDialog(FoldersDialogView& view) {
    view_ = &view;
    ShowRows(true);
    ShowStatus();
    EnableButtons();
    return true;
}

bool CFoldersDlg::OnCommand(int id, ControlEvent event) {
    // Other events of the list are reported as not handled, which leaves them to the front end.
    if (id == kCtlFolderList) {
        if (event != ControlEvent::SelectionChanged) return false;
        EnableButtons();
        return true;
    }
    if (event != ControlEvent::Clicked) return false;
    switch (id) {
    case kCtlAddFolder:
        OnAddFolder();
        return true;
    case kCtlRemoveFolder:
        OnRemoveFolder();
        return true;
    case kCtlFolderDark:
        OnDarkClicked();
        return true;
    case kIdOk:
    case kIdCancel:
        // Every change is stored as it is made: Close keeps them all.
        view_->EndDialog(kIdOk);
        return true;
    default:
        return false;
    }
}

// Runs repeatedly while the dialog is open, so it does not force the rows: ShowRows and ShowStatus
// then touch the view only when a text has changed.
void CFoldersDlg::OnRefresh() {
    if (!view_) return;
    ShowRows(false);
    ShowStatus();
}

void CFoldersDlg::OnAddFolder() {
    if (!library_) return;
    const std::optional<std::string> chosen = view_->ChooseFolder(kChooseFolderTitle);
    if (!chosen) return;
    const FolderAdd add = AddFolderKeepingItsMark(*library_, *chosen);
    const std::string text = FolderAddAnswer(add, services_);
    // Keeps the first line only, as the status is one control; a text without a line break is kept
    // whole, because substr with npos takes everything.
    if (add.result == FolderAddResult::Added) lastAction_ = text.substr(0, text.find('\n'));
    // A plain add shows in the list and the status line; anything else (a
    // refusal, nothing new, folders the new one holds taken off the list)
    // gets a box of its own.
    if (add.result != FolderAddResult::Added || !add.replaced.empty()) Tell(text, FolderAddIcon(add));
    // The folder added (or the one that already holds it) is the one selected.
    ShowRows(true, add.result == FolderAddResult::InsideAdded ? add.covering : add.folder);
    ShowStatus();
    EnableButtons();
}

void CFoldersDlg::OnRemoveFolder() {
    const int selected = view_->SelectedFolderRow();
    if (!library_ || selected < 0 || static_cast<std::size_t>(selected) >= rows_.size()) return;
    const std::string folder = rows_[static_cast<std::size_t>(selected)].folder;
    // The name comes from rows_, which can be older than the library, so Remove may fail; the
    // message is then built from the folders listed now.
    if (library_->Remove(folder)) {
        lastAction_ = FolderRemovedText(folder);
    } else {
        Tell(FolderNotRemovedText(library_->Folders(), folder), MessageIcon::Exclamation);
    }
    ShowRows(true);
    ShowStatus();
    EnableButtons();
}

void CFoldersDlg::OnDarkClicked() {
    const int selected = view_->SelectedFolderRow();
    if (!library_ || selected < 0 || static_cast<std::size_t>(selected) >= rows_.size()) return;
    const std::string folder = rows_[static_cast<std::size_t>(selected)].folder;
    // The box's state is the wanted mark, and adding the listed folder again applies it. After a
    // refusal the library is unchanged, and EnableButtons below sets the box back to the stored
    // mark.
    const FolderAdd add = library_->Add(folder, view_->IsChecked(kCtlFolderDark));
    const std::string text = FolderAddAnswer(add, services_);
    if (add.result == FolderAddResult::Remarked)
        lastAction_ = text;
    else if (IsFolderRefusal(add.result))
        Tell(text, FolderAddIcon(add));
    ShowRows(true, folder);
    ShowStatus();
    EnableButtons();
}

void CFoldersDlg::Tell(const std::string& text, MessageIcon icon) {
    services_.messages->Show(text, kMessageCaption, MessageButtons::Ok, icon);
}

// `force` rewrites the list even if no text changed, which is needed when only the selection
// should move. An empty `select` keeps the folder selected now; a name that matches no row leaves
// nothing selected, as after a removal.
void CFoldersDlg::ShowRows(bool force, const std::string& select) {
    std::vector<FolderRow> rows;
    bool reading = false;
    if (library_) {
        // Holding the shared pointer keeps one published set alive for the loop, so the rows are
        // all judged by the same indexes.
        const std::shared_ptr<const FolderSources> pictures = library_->Pictures();
        reading = library_->Progress().active;
        for (const SourceFolder& folder : library_->Folders()) {
            // A folder added since the worker last published has no index
            // yet; one that is away is read again with the others.
            const FolderIndex* index = pictures->IndexOf(folder.path);
            // An available index counts as read even while a new reading is under way, so its
            // count stays visible. An unavailable one is "being read" during a reading and "away"
            // only once none is active.
            const FolderState state = index && index->Available() ? FolderState::Read
                                      : !index || reading         ? FolderState::BeingRead
                                                                  : FolderState::Away;
            rows.push_back({folder.path, state, index ? index->Count() : 0, folder.flags});
        }
    }
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const FolderRow& row : rows) texts.push_back(FolderRowText(row));
    if (!force && texts == rowTexts_) return;
    // The selection follows its folder, wherever the folder's row is now.
    std::string selectedFolder = select;
    // The view still shows the old rows here, so its index must be looked up in rows_ before rows_
    // is replaced. If row 1 is selected and row 0 disappears, the name found here leads the
    // selection to the new row 0.
    const int before = view_->SelectedFolderRow();
    if (selectedFolder.empty() && before >= 0 && static_cast<std::size_t>(before) < rows_.size())
        selectedFolder = rows_[static_cast<std::size_t>(before)].folder;
    int selected = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!selectedFolder.empty() && rows[i].folder == selectedFolder) selected = static_cast<int>(i);
    // Both are stored before the view gets its rows, so a selection event raised by that call
    // would already find matching rows_.
    rows_ = std::move(rows);
    rowTexts_ = std::move(texts);
    view_->SetFolderRows(rowTexts_, selected);
}

// A missing library outranks reading progress, which outranks the last action. lastAction_ is not
// overwritten by progress, so it shows again once reading ends. status_ remembers the text last
// sent, so an unchanged one is not set again.
void CFoldersDlg::ShowStatus() {
    std::string status = lastAction_;
    if (!library_) {
        status = kFoldersUnavailableText;
    } else if (const FolderLibrary::Reading reading = library_->Progress(); reading.active) {
        status = ReadingFoldersText(reading.found);
    }
    if (status_ == status) return;
    status_ = status;
    view_->SetControlText(kCtlFolderStatus, status);
}

// row stays null unless the selection falls inside rows_, so a stale or absent selection never
// reads past the end.
void CFoldersDlg::EnableButtons() {
    const int selected = view_->SelectedFolderRow();
    const FolderRow* row =
        library_ != nullptr && selected >= 0 && static_cast<std::size_t>(selected) < rows_.size()
            ? &rows_[static_cast<std::size_t>(selected)]
            : nullptr;
    view_->EnableControl(kCtlAddFolder, library_ != nullptr);
    view_->EnableControl(kCtlRemoveFolder, library_ != nullptr && selected >= 0);
    // The box shows the selected folder's mark; without a selection it is
    // off and cannot be changed.
    view_->SetChecked(kCtlFolderDark,
                      row && std::find(row->flags.begin(), row->flags.end(), kDarkFlag) != row->flags.end());
    view_->EnableControl(kCtlFolderDark, row != nullptr);
}

} // namespace velmora
