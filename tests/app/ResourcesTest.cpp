/*
 * Checks the dialog templates, the main menu and the string table as plain data, without opening a
 * window. The tests walk the shared constants and compare them with ids and counts written out
 * here, so adding a string or a tab stop in Options or the Image List means extending the matching
 * list too. Controls are reached through two small lookups, one by tab order and one by id.
 */
#include "uidata/Resources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Keeps the template's order, because that order is what the tab order test compares. A hidden
// control is left out even when it is marked as a tab stop.
std::vector<int> TabStops(const DialogTemplate& dialog) {
    std::vector<int> ids;
    for (const ControlTemplate& control : dialog.controls)
        if (control.tabStop && control.visible) ids.push_back(control.id);
    return ids;
}

// Gives the first match, or null when no control has the id. The pointer refers into the dialog's
// own controls, so it must not outlive them.
const ControlTemplate* Find(const DialogTemplate& dialog, int id) {
    for (const ControlTemplate& control : dialog.controls)
        if (control.id == id) return &control;
    return nullptr;
}

// The Display and Folders commands came after the window's template and are
// menu items only.
TEST(ResourcesTest, EveryMenuCommandHasItsHiddenButtonExceptAutostartDisplayAndFolders) {
    // Being a set, this tests an id once even if several menu entries share it.
    std::set<unsigned> menuIds;
    for (const MenuPopup& popup : kMainMenu)
        for (const MenuItem& item : popup.items)
            if (!item.IsSeparator()) menuIds.insert(item.id);
    for (unsigned id : menuIds) {
        if (id == kCmdAutoLaunch || id == kCmdDisplay || id == kCmdFolders) continue;
        const ControlTemplate* button = Find(kMainDialog, static_cast<int>(id));
        // Stops the test here, since the next line reads through the pointer.
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->visible) << id;
    }
    const ControlTemplate* picture = Find(kMainDialog, kCtlStartPicture);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->visible);
    EXPECT_EQ(picture->bitmapId, kBitmapStartPicture);
}

TEST(ResourcesTest, DefaultButtonsAreEnterCommands) {
    // Enter presses the default button: Hide in the main window, OK in
    // Options and About, "Back to Main" in the Image List.
    struct Case {
        const DialogTemplate* dialog;
        int defaultId;
    };
    for (const Case& c : {Case{&kMainDialog, kIdOk}, Case{&kOptionsDialog, kIdOk}, Case{&kAboutDialog, kIdOk},
                          Case{&kImageListDialog, kIdCancel}}) {
        // Counted as well as compared, because a dialog without a default button would pass the id
        // check unnoticed.
        int defaults = 0;
        for (const ControlTemplate& control : c.dialog->controls)
            if (control.kind == ControlKind::DefPushButton) {
                ++defaults;
                EXPECT_EQ(control.id, c.defaultId) << c.dialog->caption;
            }
        EXPECT_EQ(defaults, 1) << c.dialog->caption;
    }
}

TEST(ResourcesTest, TabOrderOfDialogs) {
    EXPECT_EQ(TabStops(kOptionsDialog),
              (std::vector<int>{kIdOk, kIdCancel, kCtlRandom, kCtlOptionsHelp, kCtlMinutes}));
    EXPECT_EQ(TabStops(kImageListDialog), (std::vector<int>{kIdCancel, kCtlImageList, kCtlDeleteSelection,
                                                            kCtlViewFullImage, kCtlPowerEdit}));
    EXPECT_EQ(kImageListDialog.initialFocus, kIdCancel);
}

TEST(ResourcesTest, ControlsLieInsideTheirDialogsWithUniqueIds) {
    for (const DialogTemplate* dialog : {&kMainDialog, &kImageListDialog, &kOptionsDialog, &kAboutDialog}) {
        std::set<int> ids;
        for (const ControlTemplate& control : dialog->controls) {
            EXPECT_LE(control.x + control.cx, dialog->cx) << dialog->caption << " " << control.id;
            EXPECT_LE(control.y + control.cy, dialog->cy) << dialog->caption << " " << control.id;
            // Labels may share kIdStatic, so only the other ids have to be unique.
            if (control.id != kIdStatic) {
                EXPECT_TRUE(ids.insert(control.id).second) << dialog->caption << " " << control.id;
            }
        }
    }
}

TEST(ResourcesTest, StringTableHoldsEveryTextTheProgramLoads) {
    std::set<int> ids;
    for (const StringEntry& entry : kStringTable) {
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        EXPECT_FALSE(std::string(entry.text).empty()) << entry.id;
    }
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16}));
    EXPECT_EQ(LoadResString(kStrAppTitle), "Velmora 3.0  ");
    // Id 12 lies in the gap between 11 and 16; an id without an entry loads as empty text.
    EXPECT_EQ(LoadResString(12), "");
}

} // namespace
} // namespace velmora
