// Dialog views for tests: controls held in memory, built from the dialog's
// template so that each run of radio buttons excludes one another as on
// screen.
#pragma once

#include "uidata/Resources.h"
#include "dialogs/DialogView.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmora::fakes {

// Takes the view interface as its base, so the same stored controls serve each dialog and a
// derived class adds just what its own interface needs, such as list rows.
template <class ViewInterface>
class FakeDialogControls : public ViewInterface {
public:
    // The template is kept by reference for finding radio runs later, so it must outlive the view.
    // Nothing is checked at the start: an id missing from checked reads as false.
    explicit FakeDialogControls(const DialogTemplate& dialog) : dialog_(dialog) {
        for (const ControlTemplate& control : dialog.controls) {
            text[control.id] = control.text;
            enabled[control.id] = true;
            if (control.kind == ControlKind::RadioButton) radios.insert(control.id);
            if (control.kind == ControlKind::CheckBox) checkBoxes.insert(control.id);
        }
    }

    void EndDialog(int result) override { endResult = result; }
    void SetControlText(int id, const std::string& value) override { text[id] = value; }
    std::string ControlText(int id) override { return text[id]; }
    void SetChecked(int id, bool value) override {
        // Checking clears the run first and sets the button last, so the button ends up checked
        // even if the run includes it. Unchecking touches no other button, which lets a run end up
        // with none checked.
        if (value)
            for (const ControlTemplate& radio : RadioRunOf(dialog_.controls, id)) checked[radio.id] = false;
        checked[id] = value;
    }
    bool IsChecked(int id) override { return checked[id]; }
    void EnableControl(int id, bool value) override { enabled[id] = value; }
    void FocusControl(int id) override { focus = id; }

    // What the user does, as a front end reports it: a click checks a radio
    // button or toggles a check box, then the event reaches the logic.
    bool Click(DialogLogic& logic, int id) {
        // The state changes before the event is sent, because the logic may read the control back
        // while handling it. Whether the control is enabled is not looked at, so a test can click
        // a disabled button and see what the logic does.
        if (radios.count(id))
            SetChecked(id, true);
        else if (checkBoxes.count(id))
            SetChecked(id, !checked[id]);
        // Passes on whether the logic handled the event.
        return logic.OnCommand(id, ControlEvent::Clicked);
    }
    bool Type(DialogLogic& logic, int id, const std::string& value) {
        text[id] = value;
        return logic.OnCommand(id, ControlEvent::TextChanged);
    }

    std::map<int, std::string> text;
    std::map<int, bool> checked;
    std::map<int, bool> enabled;
    std::set<int> radios;
    std::set<int> checkBoxes;
    std::optional<int> focus;
    // Empty until the logic ends the dialog. Nothing is closed here, so the view can still be read
    // afterwards.
    std::optional<int> endResult;

private:
    const DialogTemplate& dialog_;
};

class FakeOptionsView : public FakeDialogControls<OptionsDialogView> {
public:
    FakeOptionsView() : FakeDialogControls(kOptionsDialog) {}
};

class FakeAboutView : public FakeDialogControls<AboutDialogView> {
public:
    FakeAboutView() : FakeDialogControls(kAboutDialog) {}
};

class FakeDisplayView : public FakeDialogControls<DisplayDialogView> {
public:
    FakeDisplayView() : FakeDialogControls(kDisplayDialog) {}
};

class FakeImageListView : public FakeDialogControls<ImageListDialogView> {
public:
    FakeImageListView() : FakeDialogControls(kImageListDialog) {}

    void AddListItem(const std::string& value) override { items.push_back(value); }
    // Drops the selection whichever item goes, so the logic has to select again if it wants a row
    // selected. The index must name an existing item.
    void DeleteListItem(int index) override {
        items.erase(items.begin() + index);
        selected = -1;
    }
    int ListItemCount() override { return static_cast<int>(items.size()); }
    // An index out of range, including -1, throws instead of reading past the list.
    std::string ListItemText(int index) override { return items.at(static_cast<std::size_t>(index)); }
    int SelectedListItem() override { return selected; }

    std::vector<std::string> items;
    int selected = -1;
};

class FakeFoldersView : public FakeDialogControls<FoldersDialogView> {
public:
    FakeFoldersView() : FakeDialogControls(kFoldersDialog) {}

    // Rows and selection are replaced together, and the call is counted even if nothing differs,
    // so that a test can catch needless updates.
    void SetFolderRows(const std::vector<std::string>& value, int selectedRow) override {
        rows = value;
        selected = selectedRow;
        ++rowUpdates;
    }
    int SelectedFolderRow() override { return selected; }
    std::optional<std::string> ChooseFolder(const std::string& title) override {
        chooserTitle = title;
        // The answer is used up by one call, so a second chooser without a new answer counts as
        // cancelled.
        std::optional<std::string> chosen = folderToChoose;
        folderToChoose.reset();
        return chosen;
    }
    // The user selects row `index` (-1: none).
    void Select(DialogLogic& logic, int index) {
        // Set before the event, as in Click, so the logic finds the new row when it asks for the
        // selection.
        selected = index;
        logic.OnCommand(kCtlFolderList, ControlEvent::SelectionChanged);
    }

    std::vector<std::string> rows;
    int selected = -1;
    int rowUpdates = 0;
    // What the chooser gives next (once); nothing: cancelled.
    std::optional<std::string> folderToChoose;
    std::string chooserTitle;
};

} // namespace velmora::fakes
