// The main window's control commands: the next picture now, pausing and
// resuming timed changes, and the exit without confirmation.
#include "app/WallpaperDlg.h"

#include "tests/app/FakeMainWindowView.h"
#include "uidata/TrayMenu.h"
#include "tests/support/FakeFolders.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

using fakes::FakeMainWindowView;
using fakes::FakeServices;
using fakes::TimerEvent;

// Ends in a backslash, so a setting's name can be appended directly.
const std::string kKey = "Software\\Zavorovaz\\Velmora\\3.0\\";

// Runs the dialog logic against fake services and a fake window. A test calls Start once, acts as
// the user or the timer would, then reads what the fakes recorded.
class ControlCommandsTest : public ::testing::Test {
protected:
    // Three pictures, the first applied last, in the given mode.
    void Start(const std::string& freq, bool enablePause = true, const char* storedPause = nullptr) {
        fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n/p/2.bmp\r\n/p/3.bmp\r\n");
        // The mode: these tests use "0" for a change every `mins` minutes and "2" for a change at
        // each start.
        fake.store.values[kKey + "freq"] = freq;
        fake.store.values[kKey + "mins"] = "2.00";
        // "1" goes through the list in order; the random test stores "0" instead.
        fake.store.values[kKey + "pick"] = "1";
        fake.store.values[kKey + "lastindex"] = "1";
        fake.store.values[kKey + "day"] = "01/01/26";
        if (storedPause) fake.store.values[kKey + "paused"] = storedPause;
        // Comes before OnInitDialog so that a stored pause already holds the schedule while it
        // starts up.
        if (enablePause) dialog.EnablePause();
        dialog.OnInitDialog();
        // Start-up starts timers, writes settings and may apply a picture. Clearing those records
        // leaves each test only what it caused itself; the stored values stay, so a test that asks
        // what start-up did has to look there.
        fake.timers.events.clear();
        fake.store.writes.clear();
        fake.wallpaper.paths.clear();
        view.log.clear();
    }

    FakeServices fake;
    FakeMainWindowView view;
    // Declared after `fake` and `view` because it is built from both; members are constructed in
    // this order and destroyed in reverse.
    CWallpaperDlg dialog{fake, view};
};

TEST_F(ControlCommandsTest, NextPictureIsATimedChangeAndRestartsTheChangeTimer) {
    Start("0");
    // A day later than the one Start stored, so the write of "day" below shows that the change
    // took the clock's date.
    fake.clock.date = "01/02/26";
    dialog.OnNextPicture();
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{"/p/2.bmp"});
    EXPECT_EQ(view.title, "/p/2.bmp");
    // The whole list of writes is compared, in order: the index moves from 1 to 2, then the day
    // follows, and nothing else is saved.
    EXPECT_EQ(fake.store.writes, (std::vector<std::pair<std::string, std::string>>{
                                     {kKey + "lastindex", "2"}, {kKey + "day", "01/02/26"}}));
    // The stored 2.00 minutes are 2 * 60 * 1000 = 120000 milliseconds. A fresh start gives the new
    // picture its full time.
    EXPECT_EQ(fake.timers.events, (std::vector<TimerEvent>{{TimerEvent::Kind::Start, 1, 120000}}));

    // The timer's own change continues from there.
    dialog.OnTimer(kChangeTimerId);
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{"/p/2.bmp", "/p/3.bmp"}));
}

TEST_F(ControlCommandsTest, NextPictureOutsideTheMinutesModeStartsNoTimer) {
    Start("2");
    dialog.OnNextPicture();
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{"/p/3.bmp"}); // start-up applied 2
    // Start cleared the events, so an empty list means that the explicit change itself started no
    // timer.
    EXPECT_TRUE(fake.timers.events.empty());
}

TEST_F(ControlCommandsTest, NextPictureSeesEntriesAddedDuringTheRunWhileTimedChangesKeepTheirCount) {
    Start("0");
    // Written after start-up, when the schedule had already counted three entries.
    fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n/p/2.bmp\r\n/p/3.bmp\r\n/p/4.bmp\r\n");
    // Alters only the stored index. The first change below still shows entry 2, not 4, so the
    // running schedule goes on from the index 1 it took at start-up.
    fake.store.values[kKey + "lastindex"] = "3";
    dialog.OnNextPicture(); // 2
    dialog.OnNextPicture(); // 3
    dialog.OnNextPicture(); // 4: counted afresh, no wrap at the start-up count of 3
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{"/p/2.bmp", "/p/3.bmp", "/p/4.bmp"}));
    // The timed change wraps at the count the schedule took.
    dialog.OnTimer(kChangeTimerId);
    // The schedule stands at entry 4, past its own count of 3, so the timed change goes back to
    // the first entry rather than looking for a fifth.
    EXPECT_EQ(fake.wallpaper.paths.back(), "/p/1.bmp");
}

// With three entries the draw is made among the two others, and a result at or past the current
// entry moves up by one. With entry 2 current, draw 0 gives entry 1, while draw 1 would give entry
// 2 and so gives 3. With entry 3 current, draw 1 stays at entry 2.
TEST_F(ControlCommandsTest, NextPictureAtRandomNeverShowsTheCurrentOneAgain) {
    const struct {
        std::int32_t current;
        std::int32_t draw;
        const char* shown;
    } cases[] = {
        {2, 0, "/p/1.bmp"}, {2, 1, "/p/3.bmp"}, {1, 0, "/p/2.bmp"},
        {3, 1, "/p/2.bmp"}, {0, 1, "/p/2.bmp"}, // 0 is the last entry, as the list reads it
    };
    Start("0");
    fake.store.values[kKey + "pick"] = "0";
    for (const auto& c : cases) {
        // A new dialog for each case, because the index is taken over at start-up and a later
        // change of the stored value would not reach it.
        CWallpaperDlg logic{fake, view};
        fake.store.values[kKey + "lastindex"] = std::to_string(c.current);
        logic.OnInitDialog();
        std::vector<std::int32_t> counts;
        // Replaces chance with the case's draw and notes the range asked for, so both the range
        // and the way a draw becomes an entry can be checked.
        logic.GetSchedule().SetRandomSource([&](std::int32_t count) {
            counts.push_back(count);
            return c.draw;
        });
        fake.wallpaper.paths.clear();
        logic.OnNextPicture();
        // Asked exactly once, for 3 - 1 = 2 choices: the current entry is left out beforehand, not
        // drawn again until it differs.
        EXPECT_EQ(counts, std::vector<std::int32_t>{2}) << c.current;
        EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{c.shown}) << c.current << " " << c.draw;
    }
    // One entry: it is shown again.
    fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n");
    fake.wallpaper.paths.clear();
    dialog.OnNextPicture();
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{"/p/1.bmp"});
}

TEST_F(ControlCommandsTest, PausedTimedChangesWaitForResumeWhileNextStillWorks) {
    Start("0");
    dialog.SetPaused(true);
    EXPECT_TRUE(dialog.Paused());
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));
    EXPECT_EQ(fake.store.Get(kKey + "paused"), "1");
    EXPECT_EQ(view.pausedShown, true);

    // A timer event already on its way changes nothing.
    dialog.OnTimer(kChangeTimerId);
    // Calls the handler directly although the timer is stopped, as an event queued before the
    // pause would. The handler therefore has to check the pause itself; stopping the timer is not
    // enough.
    EXPECT_TRUE(fake.wallpaper.paths.empty());
    // An explicit change does, and leaves the timer stopped.
    dialog.OnNextPicture();
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{"/p/2.bmp"});
    // Outside a pause the same command restarts the timer, so this guards against an explicit
    // change quietly ending the pause.
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));

    dialog.SetPaused(false);
    // Resuming starts a whole period of 120000 milliseconds again, not the part that was left when
    // the pause began.
    EXPECT_EQ(fake.timers.Period(kChangeTimerId), 120000u);
    EXPECT_EQ(fake.store.Get(kKey + "paused"), "0");
    EXPECT_EQ(view.pausedShown, false);
    dialog.OnTimer(kChangeTimerId);
    // The timed change follows on from picture 2, which was shown during the pause, so both kinds
    // of change move the same index.
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{"/p/2.bmp", "/p/3.bmp"}));
}

TEST_F(ControlCommandsTest, AStoredPauseHoldsTheScheduleFromStartUp) {
    // Mode "2" normally applies the next entry at start-up and moves the index to 2, which makes a
    // held schedule visible in the stored index. The wallpaper record cannot tell, as Start clears
    // it.
    Start("2", true, "1");
    EXPECT_TRUE(dialog.Paused());
    EXPECT_EQ(view.pausedShown, true);
    EXPECT_EQ(fake.store.Get(kKey + "lastindex"), "1"); // the each-run start applied nothing
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));
}

TEST_F(ControlCommandsTest, WithoutPausingOfferedTheStoredPauseIsIgnoredAndNothingPauses) {
    Start("0", false, "1");
    EXPECT_FALSE(dialog.Paused());
    EXPECT_TRUE(fake.timers.IsRunning(kChangeTimerId));
    dialog.SetPaused(true);
    EXPECT_FALSE(dialog.Paused());
    EXPECT_TRUE(fake.timers.IsRunning(kChangeTimerId));
    // The pause stored before the start is still there: ignoring it does not wipe it.
    EXPECT_EQ(fake.store.Get(kKey + "paused"), "1");
    // No value at all means that ShowPaused was never called, which is stricter than a last call
    // with false.
    EXPECT_FALSE(view.pausedShown.has_value());
}

// The tray menu as the logic asks for it: its texts, in order.
std::vector<std::string> Texts(const MenuPopup& popup) {
    std::vector<std::string> texts;
    // A separator is written as "-", so its place in the order is compared along with the texts.
    for (const MenuItem& item : popup.items) texts.push_back(item.IsSeparator() ? "-" : item.text);
    return texts;
}

TEST_F(ControlCommandsTest, TheTrayMenuReadsAsTheScheduleStandsWhereItWasAskedFor) {
    Start("0");
    dialog.OnTrayMenu({790, 590});
    dialog.SetPaused(true);
    dialog.OnTrayMenu({10, 20});
    ASSERT_EQ(view.popups.size(), 2u);
    // The fake keeps pointers to the menus, and both are read only after the second request. The
    // first must still say "Pause changes" then, so the two states need a menu each rather than
    // one that is rewritten.
    EXPECT_EQ(
        Texts(*view.popups[0].menu),
        (std::vector<std::string>{"Show Velmora", "Next picture", "Previous picture", "Add to favourites",
                                  "Never show this picture again", "Pause changes", "-", "Exit"}));
    EXPECT_EQ(
        Texts(*view.popups[1].menu),
        (std::vector<std::string>{"Show Velmora", "Next picture", "Previous picture", "Add to favourites",
                                  "Never show this picture again", "Resume changes", "-", "Exit"}));
    // Compares addresses, not texts: the menu handed out is the very object the window was given.
    EXPECT_EQ(&dialog.TrayMenuNow(), view.popups[1].menu) << "one list for every front end";
    EXPECT_EQ(view.popups[0].at.x, 790);
    EXPECT_EQ(view.popups[1].at.y, 20);
}

TEST_F(ControlCommandsTest, TheTrayMenusItemsAct) {
    Start("0");
    // Makes the command undo the minimising as well as show the window.
    view.minimised = true;
    EXPECT_TRUE(dialog.OnCommand(kCmdTrayShow));
    EXPECT_TRUE(view.visible && !view.minimised);

    EXPECT_TRUE(dialog.OnCommand(kCmdTrayNext));
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{"/p/2.bmp"});

    EXPECT_TRUE(dialog.OnCommand(kCmdTrayPause));
    EXPECT_TRUE(dialog.Paused());
    EXPECT_EQ(fake.store.Get(kKey + "paused"), "1");
    // The same command both pauses and resumes, depending on the state it finds.
    EXPECT_TRUE(dialog.OnCommand(kCmdTrayPause));
    EXPECT_FALSE(dialog.Paused());
    EXPECT_EQ(fake.store.Get(kKey + "paused"), "0");

    // Exit is the window's own: it asks first.
    fake.messages.answers = {MessageAnswer::No, MessageAnswer::Yes};
    // Exit is the last item of the menu, so its id is taken from there. The first answer is No:
    // one question is shown and the window stays.
    EXPECT_TRUE(dialog.OnCommand(kTrayMenu.items.back().id));
    EXPECT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_FALSE(view.exitCode.has_value());
    // The second request takes the next answer, Yes, and only then is an exit code recorded.
    dialog.OnCommand(kTrayMenu.items.back().id);
    EXPECT_EQ(view.exitCode, 0);
}

// Adds pictures that exist on disk and a folder reader, which the favourite and ban commands are
// tried with: one copies a file, the other must leave it in place.
class TrayPictureItemsTest : public ControlCommandsTest {
protected:
    TrayPictureItemsTest() {
        // The dialog, a member of the base class, already exists here, so the reader is set in
        // time for OnInitDialog, not for the dialog's construction.
        fake.services.folders = &reader;
        // Two bytes will do as content, since the test looks at paths and at whether a file
        // exists, not at pixels.
        for (const char* name : {"p/1.bmp", "p/2.bmp", "p/3.bmp"}) fake.dir.Write(name, "BM");
    }
    // Start's counterpart for listed files that exist. It does not offer pausing, and it also
    // clears the messages, so that the texts compared later come from the commands alone.
    void StartOnDisk() {
        fake.dir.Write("windows/Velmora.LST", fake.dir.File("p/1.bmp") + "\r\n" + fake.dir.File("p/2.bmp") +
                                                  "\r\n" + fake.dir.File("p/3.bmp") + "\r\n");
        fake.store.values[kKey + "freq"] = "0";
        fake.store.values[kKey + "mins"] = "2.00";
        fake.store.values[kKey + "pick"] = "1";
        fake.store.values[kKey + "lastindex"] = "1";
        dialog.OnInitDialog();
        fake.wallpaper.paths.clear();
        fake.messages.shown.clear();
    }
    fakes::FakeFolderReader reader;
};

TEST_F(TrayPictureItemsTest, PreviousFavouriteAndBanActAndSayWhatTheyDid) {
    StartOnDisk();
    const std::string one = fake.dir.File("p/1.bmp"), two = fake.dir.File("p/2.bmp"),
                      three = fake.dir.File("p/3.bmp");
    // A stored last index of 1 is no history: until this run has changed a picture there is
    // nothing to go back to.
    EXPECT_TRUE(dialog.OnCommand(kCmdTrayPrevious));
    EXPECT_EQ(fake.messages.Texts(), std::vector<std::string>{"There is no earlier picture to go back to."});
    EXPECT_TRUE(fake.wallpaper.paths.empty());

    dialog.OnCommand(kCmdTrayNext);
    dialog.OnCommand(kCmdTrayNext);
    fake.messages.shown.clear();
    EXPECT_TRUE(dialog.OnCommand(kCmdTrayPrevious));
    // The two changes show entries 2 and 3, and going back shows 2 again, which makes `two` the
    // current picture for the commands that follow.
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{two, three, two}));
    EXPECT_TRUE(fake.messages.shown.empty()) << "going back says nothing when it can";

    // Without a Pictures folder the refusal reads as a sentence of its own.
    EXPECT_TRUE(dialog.OnCommand(kCmdTrayFavourite));
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, "There is no Pictures folder to keep favourites in");
    EXPECT_EQ(fake.messages.shown[0].caption, "Velmora");
    EXPECT_EQ(fake.messages.shown[0].icon, MessageIcon::Exclamation);
    // Set long after start-up, so the Pictures folder has to be looked up when the command runs.
    fake.paths.picturesDirectory = fake.dir.File("Pictures");
    fake.messages.shown.clear();
    dialog.OnCommand(kCmdTrayFavourite);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, "Copied " + two + " to " + fake.dir.File("Pictures") +
                                               fakes::NativePath("/Velmora Favourites/2.bmp"));
    EXPECT_EQ(fake.messages.shown[0].icon, MessageIcon::Information);

    fake.messages.shown.clear();
    fake.wallpaper.paths.clear();
    EXPECT_TRUE(dialog.OnCommand(kCmdTrayBan));
    EXPECT_EQ(fake.messages.Texts(),
              std::vector<std::string>{"Banned " + two + ": it will not be shown again."});
    ASSERT_EQ(fake.wallpaper.paths.size(), 1u) << "a ban changes at once";
    // Leaves open which picture follows; it only must not be the banned one.
    EXPECT_NE(fake.wallpaper.paths[0], two);
    EXPECT_TRUE(std::filesystem::exists(two)) << "the file itself is left alone";
}

// Unlike the menu's Exit, this path shows no question, yet still removes the tray icon, stops the
// change timer and ends with code 0.
TEST_F(ControlCommandsTest, ExitNowSavesCleansUpAndEndsWithoutAsking) {
    Start("0");
    dialog.ExitNow();
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_EQ(fake.store.Get(kKey + "freq"), "0");
    EXPECT_EQ(fake.store.Get(kKey + "mins"), "2.00");
    EXPECT_FALSE(view.trayIcon);
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));
    EXPECT_EQ(view.exitCode, 0);
}

} // namespace
} // namespace velmora
