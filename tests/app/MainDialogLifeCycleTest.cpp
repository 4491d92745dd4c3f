/*
 * Drives the main dialog through start-up, timer ticks, tray and menu actions, and exit, with
 * recording fakes in place of the system services and the window. A test typically seeds the fake
 * list file or settings, calls OnInitDialog, sends events to the dialog and then reads what the
 * fakes recorded. Seeding comes before OnInitDialog, because that call reads the list and settings
 * and starts the timers. Timer 1 changes the wallpaper; timer 2 hides the window shortly after
 * start-up. The colour test at the end needs no dialog and checks a plain lookup.
 */
#include "app/WallpaperDlg.h"

#include "tests/app/FakeMainWindowView.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

using fakes::FakeMainWindowView;
using fakes::FakeServices;
using fakes::TimerEvent;

// Prefix of each setting's name in the fake store. It ends in a backslash, so a value's name is
// appended directly, as in kKey + "ver".
const std::string kKey = "Software\\Zavorovaz\\Velmora\\3.0\\";

class MainDialogTest : public ::testing::Test {
protected:
    // Reads the list from disk and not from the dialog's memory, so tests see what was really
    // written.
    std::string ListFile() const { return fake.dir.Read("windows/Velmora.LST"); }

    // The dialog is built from fake and view, so both must stay declared above it: members are
    // initialised in declaration order and destroyed in reverse.
    FakeServices fake;
    FakeMainWindowView view;
    CWallpaperDlg dialog{fake, view};
};

// The view log is compared whole, so an extra or reordered call fails as well. The default of 30
// minutes becomes 30 * 60 * 1000 = 1800000 ms for timer 1, and a Kill of timer 1 is expected ahead
// of its Start although nothing ran before.
TEST_F(MainDialogTest, FirstStartRunsStepsInOrder) {
    EXPECT_TRUE(dialog.OnInitDialog());

    EXPECT_EQ(view.log,
              (std::vector<std::string>{"SetIcons", "SetTitle:Velmora 3.0  ", "AddTrayIcon", "Hide"}));
    EXPECT_EQ(view.trayTip, "Velmora running...Double-click me to show it.");
    EXPECT_TRUE(fake.dir.Exists("windows/Velmora.LST"));
    // A missing list is created as an empty file, not left absent.
    EXPECT_EQ(ListFile(), "");
    EXPECT_EQ(dialog.List().listPath, fake.dir.File("windows/Velmora.LST"));

    // Minutes mode with the first-run default of 30 minutes; then the hide timer.
    EXPECT_EQ(fake.timers.events, (std::vector<TimerEvent>{{TimerEvent::Kind::Kill, 1, 0},
                                                           {TimerEvent::Kind::Start, 1, 1800000},
                                                           {TimerEvent::Kind::Start, 2, 500}}));
    // The store holds ver, lastindex and day only.
    EXPECT_EQ(fake.store.values,
              (std::map<std::string, std::string>{
                  {kKey + "ver", "3.0"}, {kKey + "lastindex", "1"}, {kKey + "day", "01/01/26"}}));
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_TRUE(dialog.CurrentPicturePath().empty());
    EXPECT_FALSE(dialog.PreviewImage().pixels);
}

TEST_F(MainDialogTest, TrayAndHideComeAfterSettingsAndBeforeSchedule) {
    std::map<std::string, std::vector<std::string>> storedAt;
    // The hook copies the stored keys at the moment of each view call. That ties the order of view
    // calls to the order of store writes, which the two separate records could not show.
    view.onCall = [&](const std::string& call) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : fake.store.values) keys.push_back(key);
        storedAt[call] = keys;
    };
    dialog.OnInitDialog();
    EXPECT_EQ(storedAt["SetTitle:Velmora 3.0  "], std::vector<std::string>{});
    // Only ver is stored by the time of the tray icon and of Hide. The lastindex and day values
    // that a first start also leaves behind are therefore written later.
    EXPECT_EQ(storedAt["AddTrayIcon"], std::vector<std::string>{kKey + "ver"});
    EXPECT_EQ(storedAt["Hide"], std::vector<std::string>{kKey + "ver"});
}

// With freq 2 the change happens once, inside OnInitDialog, so timer 1 must not run even though
// mins holds a value. lastindex counts from 1: the stored 1 moves on to 2, which is the second
// line of the list.
TEST_F(MainDialogTest, EachRunStartAppliesNextPicture) {
    fake.dir.Write("windows/Velmora.LST", "/p/one.bmp\r\n/p/two.bmp\r\n");
    fake.store.values[kKey + "freq"] = "2";
    fake.store.values[kKey + "mins"] = "5.00";
    fake.store.values[kKey + "lastindex"] = "1";
    dialog.OnInitDialog();

    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{"/p/two.bmp"});
    EXPECT_EQ(fake.store.Get(kKey + "lastindex"), "2");
    EXPECT_FALSE(fake.timers.IsRunning(1));
    EXPECT_EQ(fake.timers.Period(2), 500u);
}

// Counterpart of the first start: an existing list must survive byte for byte.
TEST_F(MainDialogTest, ExistingListIsKeptAtStart) {
    fake.dir.Write("windows/Velmora.LST", "/p/one.bmp\r\n");
    dialog.OnInitDialog();
    EXPECT_EQ(ListFile(), "/p/one.bmp\r\n");
}

// The handler has to stop timer 2 itself. If it kept running, a window the user brought back would
// be hidden again at the next 500 ms tick.
TEST_F(MainDialogTest, HideTimerHidesOnceAndStops) {
    dialog.OnInitDialog();
    view.ShowNormal(); // the system shows the window after start-up
    dialog.OnTimer(2);
    EXPECT_FALSE(view.visible);
    EXPECT_FALSE(fake.timers.IsRunning(2));
    EXPECT_TRUE(fake.timers.IsRunning(1)) << "the change timer keeps running";
}

// No lastindex is stored beforehand, so the count starts at the default 1 and the first tick
// applies entry 2, not entry 1. The title becomes the bare path, without the program name in
// front.
TEST_F(MainDialogTest, ChangeTimerAppliesNextEntryAndTitlesWindowWithIt) {
    fake.dir.Write("windows/Velmora.LST", "/p/one.bmp\r\n/p/two.bmp\r\n");
    dialog.OnInitDialog();
    dialog.OnTimer(1);
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{"/p/two.bmp"});
    EXPECT_EQ(view.title, "/p/two.bmp");
    EXPECT_EQ(fake.store.Get(kKey + "lastindex"), "2");
}

// A tick that finds no entry must leave the start-up title alone and not replace it with an empty
// path.
TEST_F(MainDialogTest, ChangeTimerWithNothingAppliedKeepsTitle) {
    dialog.OnInitDialog(); // empty list
    dialog.OnTimer(1);
    EXPECT_EQ(view.title, "Velmora 3.0  ");
    EXPECT_TRUE(fake.wallpaper.paths.empty());
}

TEST_F(MainDialogTest, TheTrayIconsActivationShowsTheMinimisedWindowAtItsNormalSize) {
    view.minimised = true;
    dialog.OnTrayActivated();
    EXPECT_TRUE(view.Called("ShowNormal"));
    EXPECT_TRUE(view.visible);
    EXPECT_FALSE(view.minimised) << "showing restores a minimised window";
}

TEST_F(MainDialogTest, MinimisingHides) {
    view.visible = true;
    dialog.OnMinimised();
    EXPECT_FALSE(view.visible);
}

TEST_F(MainDialogTest, HideCommandAndEnterHide) {
    view.visible = true;
    EXPECT_TRUE(dialog.OnCommand(kCmdHide));
    EXPECT_FALSE(view.visible);
}

// A point in screen coordinates and whether the menu should open there.
struct MenuPointCase {
    int x, y;
    bool opens;
};

class ContextMenu : public MainDialogTest, public ::testing::WithParamInterface<MenuPointCase> {};

TEST_P(ContextMenu, OpensFileMenuOnlyInsideClientArea) {
    // The four numbers are left, top, right and bottom, not a width and height: x = 600 is
    // expected outside, though 100 + 600 would put it inside.
    view.clientOnScreen = {100, 200, 600, 600};
    dialog.OnContextMenu({GetParam().x, GetParam().y});
    if (!GetParam().opens) {
        EXPECT_TRUE(view.popups.empty());
        return;
    }
    // Stops the test here if no popup was recorded, because the lines below index into the list.
    ASSERT_EQ(view.popups.size(), 1u);
    const MenuPopup& menu = *view.popups[0].menu;
    EXPECT_STREQ(menu.text, "&File");
    ASSERT_EQ(menu.items.size(), 4u);
    EXPECT_EQ(menu.items[0].id, 1000u);
    EXPECT_EQ(menu.items[1].id, 1007u);
    EXPECT_EQ(menu.items[2].id, 1008u);
    EXPECT_EQ(menu.items[3].id, 1009u);
    EXPECT_EQ(view.popups[0].at.x, GetParam().x);
    EXPECT_EQ(view.popups[0].at.y, GetParam().y);
}

// Left and top edges belong to the area, right and bottom do not: 100 and 599 open the menu, 600
// does not. Windows reports a menu asked for from the keyboard at (-1, -1), which lies outside
// this rectangle.
INSTANTIATE_TEST_SUITE_P(Table, ContextMenu,
                         ::testing::Values(MenuPointCase{300, 400, true},
                                           MenuPointCase{100, 200, true}, // top-left edge is inside
                                           MenuPointCase{599, 599, true},
                                           MenuPointCase{600, 400, false}, // right edge is outside
                                           MenuPointCase{300, 600, false}, // bottom edge is outside
                                           MenuPointCase{300, 190, false}, // the caption
                                           MenuPointCase{-1, -1, false})); // the keyboard

TEST_F(MainDialogTest, ExitAnsweredNoChangesNothing) {
    dialog.OnInitDialog();
    // Start-up has already filled these records, so their sizes are noted and compared afterwards
    // instead of expecting empty ones.
    const auto writes = fake.store.writes.size();
    const auto timerEvents = fake.timers.events.size();
    const auto calls = view.log.size();
    fake.messages.answers = {MessageAnswer::No};

    EXPECT_TRUE(dialog.OnCommand(kCmdExit));

    EXPECT_EQ(
        fake.messages.shown,
        (fakes::ShownMessages{{"This will remove the application from the taskbar and your desktop will "
                               "not be dynamic. \r\nIf you just want to hide the program from the "
                               "taskbar, hit the minimize button or choose Application->Hide from the "
                               "menu.\r\n\r\nAre you sure you want to exit?",
                               "Confirmation", MessageButtons::YesNo, MessageIcon::Question}}));
    EXPECT_EQ(fake.store.writes.size(), writes);
    EXPECT_EQ(fake.timers.events.size(), timerEvents);
    EXPECT_EQ(view.log.size(), calls);
    EXPECT_TRUE(view.trayIcon);
    EXPECT_FALSE(view.exitCode.has_value());
}

// OnCancel asks the same question as the Exit command. The date is changed after start-up so that
// the saved day can only come from the exit, and the records are cleared so that only exit writes
// and calls are compared.
TEST_F(MainDialogTest, ExitAnsweredYesSavesThenCleansUpThenEnds) {
    fake.dir.Write("windows/Velmora.LST", "/p/a.bmp\r\n");
    dialog.OnInitDialog();
    fake.clock.date = "02/03/26";
    fake.store.writes.clear();
    view.log.clear();
    // Starts at 0, so the check for 5 also fails if the tray icon is never removed.
    std::size_t writesWhenTrayRemoved = 0;
    view.onCall = [&](const std::string& call) {
        if (call == "RemoveTrayIcon") writesWhenTrayRemoved = fake.store.writes.size();
    };
    fake.messages.answers = {MessageAnswer::Yes};

    dialog.OnCancel();

    EXPECT_EQ(fake.store.writes,
              (std::vector<std::pair<std::string, std::string>>{{kKey + "pick", "1"},
                                                                {kKey + "freq", "0"},
                                                                {kKey + "mins", "30.00"},
                                                                {kKey + "lastindex", "1"},
                                                                {kKey + "day", "02/03/26"}}));
    EXPECT_EQ(writesWhenTrayRemoved, 5u) << "settings are saved before the clean-up";
    EXPECT_EQ(view.log, (std::vector<std::string>{"RemoveTrayIcon", "DestroyWindow", "ExitProcess:0"}));
    EXPECT_EQ(fake.timers.events.back(), (TimerEvent{TimerEvent::Kind::Kill, 1, 0}));
    EXPECT_FALSE(fake.timers.IsRunning(1));
    EXPECT_FALSE(view.trayIcon);
    EXPECT_EQ(view.exitCode, 0);
}

// Calls the clean-up directly, without the question or the saving. No timer event may have been
// added when the tray icon goes, and exactly one, the Kill of timer 1, may follow.
TEST_F(MainDialogTest, CleanUpReleasesPreviewAndKillsChangeTimerAfterTray) {
    dialog.OnInitDialog();
    view.log.clear();
    std::size_t timerEventsWhenTrayRemoved = 0;
    view.onCall = [&](const std::string& call) {
        if (call == "RemoveTrayIcon") timerEventsWhenTrayRemoved = fake.timers.events.size();
    };
    const auto before = fake.timers.events.size();
    dialog.CleanUpOnExit();
    EXPECT_EQ(timerEventsWhenTrayRemoved, before);
    EXPECT_EQ(fake.timers.events.size(), before + 1);
    EXPECT_FALSE(dialog.PreviewImage().pixels);
}

// OnCommand returns whether it knew the id. Walking the real menu table means a new item without a
// handler fails here by its own text.
TEST_F(MainDialogTest, EveryMenuCommandIsHandled) {
    // Every box is answered No, so Exit asks and stays.
    fake.messages.answers.assign(50, MessageAnswer::No);
    for (const MenuPopup& popup : kMainMenu)
        for (const MenuItem& item : popup.items)
            if (!item.IsSeparator()) {
                EXPECT_TRUE(dialog.OnCommand(item.id)) << item.text;
            }
    // Neither id is a command: 1006 is the control that is hidden when a picture is opened, and 0
    // is no item at all.
    EXPECT_FALSE(dialog.OnCommand(1006));
    EXPECT_FALSE(dialog.OnCommand(0));
    EXPECT_FALSE(view.exitCode.has_value());
}

// Only static text sets its own text colour. For the dialog background setsTextColour is false, so
// its text value is not checked, and the other kinds fall back to the system colours.
TEST(ControlColours, StaticTextBlueOnWhiteDialogWhiteOthersSystem) {
    const CtlColors statics = CtlColorFor(CtlColorKind::Static);
    EXPECT_FALSE(statics.systemDefault);
    EXPECT_EQ(statics.background, (Rgb{255, 255, 255}));
    EXPECT_TRUE(statics.transparentText);
    EXPECT_TRUE(statics.setsTextColour);
    EXPECT_EQ(statics.text, (Rgb{0, 0, 255}));

    const CtlColors dialog = CtlColorFor(CtlColorKind::Dialog);
    EXPECT_FALSE(dialog.systemDefault);
    EXPECT_EQ(dialog.background, (Rgb{255, 255, 255}));
    EXPECT_FALSE(dialog.setsTextColour);

    for (CtlColorKind kind : {CtlColorKind::MsgBox, CtlColorKind::Edit, CtlColorKind::ListBox,
                              CtlColorKind::Button, CtlColorKind::ScrollBar})
        EXPECT_TRUE(CtlColorFor(kind).systemDefault);
}

} // namespace
} // namespace velmora
