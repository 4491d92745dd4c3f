/*
 * Drives the main window's menu commands through CWallpaperDlg with fake services and a fake view
 * in place of the desktop. A test prepares the fake files, stored values or failures, issues a
 * command, and then reads what the fakes recorded: messages, shell calls, links, timers, applied
 * pictures and stored values. Where a command opens a dialog, the test gives the view a callback
 * that plays the user on the real dialog class. Stored values and list files meant to be seen at
 * startup must be in place before Start().
 */
#include "app/WallpaperDlg.h"

#include "dialogs/AboutDlg.h"
#include "dialogs/DisplayDlg.h"
#include "dialogs/ImageListDlg.h"
#include "dialogs/OptionsDlg.h"
#include "tests/app/FakeMainWindowView.h"
#include "tests/dialogs/FakeDialogViews.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using fakes::FakeMainWindowView;
using fakes::FakeServices;
using fakes::ShellCall;
using fakes::ShownMessages;

// Prefix of the stored values; tests append the value's name, such as "mins".
const std::string kKey = "Software\\Zavorovaz\\Velmora\\3.0\\";
const std::string kAlready = "Velmora is already configured to start automatically with Windows.";
const std::string kNow =
    "Velmora is now configured to start automatically with Windows. \r\nNext time you start "
    "Windows,Velmora will automatically update your wallpaper without any intervention.";

// The dialog works on the fixture's own fakes, so a test can change paths, failures or stored
// values after construction and the next command sees them.
class WindowCommandsTest : public ::testing::Test {
protected:
    // The folder name holds a space, so a path that is split or escaped on its way to the shell or
    // the link would show up in the comparisons.
    WindowCommandsTest() { fake.paths.programFile = fake.dir.File("my apps/velmora"); }

    // Runs the startup work and then drops what it recorded, so later checks see the command
    // alone. Only the log of writes is cleared: the stored values themselves stay, and tests go on
    // reading them.
    void Start() {
        dialog.OnInitDialog();
        fake.messages.shown.clear();
        fake.store.writes.clear();
        fake.wallpaper.paths.clear();
        view.log.clear();
    }

    // Declared before the dialog, which is built from both fakes: members are constructed in this
    // order and destroyed in reverse, so the fakes outlive the dialog.
    FakeServices fake;
    FakeMainWindowView view;
    CWallpaperDlg dialog{fake, view};
};

// ----------------------------------------------------------------- help

TEST_F(WindowCommandsTest, HelpTopicsAndF1OpenIndexPageInProgramDirectory) {
    // Neither help folder holds a page here, so the program's own folder is the expected fallback.
    // It is both part of the page's path and the directory passed along with it.
    const std::string directory = fake.dir.File("my apps/");
    EXPECT_TRUE(dialog.OnCommand(kCmdHelpTopics));
    EXPECT_TRUE(dialog.OnHelpInfo());
    const ShellCall expected{directory + "vmindex.htm", directory};
    EXPECT_EQ(fake.shell.opened, (std::vector<ShellCall>{expected, expected}));
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(WindowCommandsTest, HelpPagesOpenFromTheSharedFolderWhenNotBesideTheProgram) {
    // An installed velmora: the pages live in share/velmora, not in bin/.
    const std::string shared = fake.dir.File("share/velmora/");
    // Three calls run in turn against a changing set of files, and the shell's record is compared
    // once at the end, so the order of the steps is the order of the expected calls.
    fake.paths.sharedDataDirectory = shared;
    fake.dir.Write("share/velmora/vmindex.htm", "<html>");
    dialog.OnHelpTopics();
    // Pages beside the program (as velsetup installs them) come first.
    const std::string beside = fake.dir.File("my apps/");
    // The shared page still exists at this point, which is what makes the second call prove
    // precedence and not mere presence.
    fake.dir.Write("my apps/vmindex.htm", "<html>");
    dialog.OnHelpTopics();
    // Nowhere at all: the program's folder is tried and its failure told.
    fake.paths.sharedDataDirectory = fake.dir.File("elsewhere/");
    fake.paths.programFile = fake.dir.File("empty/velmora");
    dialog.OnHelpTopics();
    EXPECT_EQ(fake.shell.opened,
              (std::vector<ShellCall>{{shared + "vmindex.htm", shared},
                                      {beside + "vmindex.htm", beside},
                                      {fake.dir.File("empty/") + "vmindex.htm", fake.dir.File("empty/")}}));
}

TEST_F(WindowCommandsTest, HelpPageFailureReportsSystemError) {
    fake.shell.succeed = false;
    // The error number selects the text: 2 is looked up in the fake's table and comes back as the
    // message shown.
    fake.shell.failErrno = 2;
    fake.errors.texts[2] = "No such file or directory";
    dialog.OnHelpTopics();
    EXPECT_EQ(fake.messages.shown, (ShownMessages{{"No such file or directory", "velmora", MessageButtons::Ok,
                                                   MessageIcon::Exclamation}}));
}

TEST_F(WindowCommandsTest, AMissingHelpHelperIsNamedInsteadOfTheSystemError) {
    fake.shell.succeed = false;
    // With a failure text set, that text must win, although a text for error 2 is available as
    // well.
    fake.shell.failureText = "the helper xdg-open is not installed";
    fake.errors.texts[2] = "No such file or directory";
    dialog.OnHelpInfo();
    EXPECT_EQ(fake.messages.shown, (ShownMessages{{"the helper xdg-open is not installed", "velmora",
                                                   MessageButtons::Ok, MessageIcon::Exclamation}}));
}

// ----------------------------------------------------------- autostart

TEST_F(WindowCommandsTest, AutoLaunchCreatesLinkRecordsItAndSaysSo) {
    EXPECT_TRUE(dialog.OnCommand(kCmdAutoLaunch));
    ASSERT_EQ(fake.links.calls.size(), 1u);
    // The recorded call holds the program, the link's path, the program's folder with its trailing
    // slash, and the description.
    EXPECT_EQ(fake.links.calls[0], (fakes::LinkCall{fake.paths.programFile, fake.paths.startupLinkPath,
                                                    fake.dir.File("my apps/"), "Velmora 3.0 shortcut"}));
    EXPECT_EQ(fake.store.Get(kKey + "autolaunch"), "1");
    const fakes::ShownMessage now{kNow, "Velmora", MessageButtons::Ok, MessageIcon::Information};
    EXPECT_EQ(fake.messages.shown, ShownMessages{now});

    // Second use: the link is there.
    dialog.OnAutoLaunch();
    // Still one call: the link left by the first use is found, so the second use only shows the
    // other message.
    EXPECT_EQ(fake.links.calls.size(), 1u);
    EXPECT_EQ(fake.messages.shown,
              (ShownMessages{now, {kAlready, "Velmora", MessageButtons::Ok, MessageIcon::Information}}));
}

// Only the existence of the file counts, not its content. The command must then leave the file as
// it is, make no link and store no autolaunch value.
TEST_F(WindowCommandsTest, AnyFileAtLinkPathCountsAsConfigured) {
    fake.dir.Write("autostart/velmora.desktop", "whatever");
    ASSERT_EQ(fake.paths.startupLinkPath, fake.dir.File("autostart/velmora.desktop"));
    dialog.OnAutoLaunch();
    EXPECT_TRUE(fake.links.calls.empty());
    EXPECT_EQ(fake.messages.Texts(), std::vector<std::string>{kAlready});
    EXPECT_FALSE(fake.store.Get(kKey + "autolaunch").has_value());
    EXPECT_EQ(fakes::TempDir::ReadBytes(fake.paths.startupLinkPath), "whatever");
}

TEST_F(WindowCommandsTest, LinkRemovedByHandIsMadeAgain) {
    dialog.OnAutoLaunch();
    std::filesystem::remove(fake.paths.startupLinkPath);
    // Emptied so that the "1" read below can only come from the second call. The file on disk, not
    // the stored value, decides whether a link is made.
    fake.store.values.clear();
    dialog.OnAutoLaunch();
    EXPECT_EQ(fake.links.calls.size(), 2u);
    EXPECT_EQ(fake.store.Get(kKey + "autolaunch"), "1");
    EXPECT_EQ(fake.messages.Texts(), (std::vector<std::string>{kNow, kNow}));
}

TEST_F(WindowCommandsTest, FailedLinkIsReportedNotClaimed) {
    // The link cannot be saved and the system error is 13, so the text for 13 must be shown and
    // autolaunch must stay unset; storing it would claim a link that does not exist.
    fake.links.saves = false;
    fake.errors.code = 13;
    fake.errors.texts[13] = "Permission denied";
    dialog.OnAutoLaunch();
    EXPECT_EQ(
        fake.messages.shown,
        (ShownMessages{{"Permission denied", "velmora", MessageButtons::Ok, MessageIcon::Exclamation}}));
    EXPECT_FALSE(fake.store.Get(kKey + "autolaunch").has_value());
}

// ------------------------------------------------------------- options

TEST_F(WindowCommandsTest, OptionsOkTakesValuesSavesAndRestartsSchedule) {
    Start();
    // Stands in for running the dialog modally: it initialises the dialog, makes the user's clicks
    // and returns the result with which the dialog ended.
    view.runOptions = [](COptionsDlg& options) {
        fakes::FakeOptionsView controls;
        options.OnInitDialog(controls);
        // Nothing is stored in this test, so this is the default interval, shown with two
        // decimals.
        EXPECT_EQ(controls.text[kCtlMinutes], "30.00");
        controls.Click(options, kCtlRandom);
        controls.text[kCtlMinutes] = "2.5";
        controls.Click(options, kIdOk);
        // The click on OK must have ended the dialog, or there is no result to read here.
        return *controls.endResult;
    };
    EXPECT_TRUE(dialog.OnCommand(kCmdOptions));

    EXPECT_EQ(dialog.Settings().pick, PICK_RANDOM);
    EXPECT_EQ(dialog.Settings().freq, FREQ_MINUTES);
    EXPECT_FLOAT_EQ(dialog.Settings().mins, 2.5f);
    EXPECT_EQ(fake.store.Get(kKey + "pick"), "0");
    // The number typed as 2.5 is stored with two decimals.
    EXPECT_EQ(fake.store.Get(kKey + "mins"), "2.50");
    // The timer counts in milliseconds: 2.5 minutes x 60 x 1000 = 150000.
    EXPECT_EQ(fake.timers.Period(1), 150000u);
}

TEST_F(WindowCommandsTest, OptionsCancelInEachRunModeStillSavesAndAppliesNextPicture) {
    // Written before Start(), because the list is read during startup.
    fake.dir.Write("windows/Velmora.LST", "/p/one.bmp\r\n/p/two.bmp\r\n/p/three.bmp\r\n");
    fake.store.values[kKey + "freq"] = "2";
    fake.store.values[kKey + "mins"] = "7.00";
    fake.store.values[kKey + "pick"] = "1";
    Start();
    // The index counts from 1, so 2 stands for /p/two.bmp. The next picture is therefore the
    // third, which the command below must apply and record as 3.
    ASSERT_EQ(dialog.Settings().lastindex, 2);

    view.runOptions = [](COptionsDlg& options) {
        fakes::FakeOptionsView controls;
        options.OnInitDialog(controls);
        // Chosen only to be thrown away: after Cancel the frequency must still be the stored
        // each-run mode.
        controls.Click(options, kCtlRadioMinutes);
        controls.Click(options, kIdCancel);
        return *controls.endResult;
    };
    dialog.OnOptions();

    EXPECT_EQ(dialog.Settings().freq, FREQ_EACH_RUN);
    EXPECT_FLOAT_EQ(dialog.Settings().mins, 7.0f);
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{"/p/three.bmp"});
    // The settings are saved even though the user cancelled, and pick is the first value written.
    EXPECT_EQ(fake.store.writes.front(), (std::pair{kKey + "pick", std::string("1")}));
    EXPECT_EQ(fake.store.Get(kKey + "freq"), "2");
    EXPECT_EQ(fake.store.Get(kKey + "mins"), "7.00");
    EXPECT_EQ(fake.store.Get(kKey + "lastindex"), "3");
    EXPECT_EQ(fake.store.Get(kKey + "day"), "01/01/26");
}

// ---------------------------------------------------------- image list

TEST_F(WindowCommandsTest, ImageListDialogWorksOnTheListFile) {
    Start();
    // Written after Start(), so the main window has loaded an empty list. The dialog must read the
    // file itself, and its deletion must reach the file while the count in memory stays 0.
    fake.dir.Write("windows/Velmora.LST", "/p/a.bmp\r\n/p/b.bmp\r\n");
    view.runImageList = [](CImageListDlg& list) {
        fakes::FakeImageListView controls;
        list.OnInitDialog(controls);
        EXPECT_EQ(controls.items, (std::vector<std::string>{"/p/a.bmp", "/p/b.bmp"}));
        controls.selected = 0;
        controls.Click(list, kCtlDeleteSelection);
        controls.Click(list, kIdCancel);
        return *controls.endResult;
    };
    EXPECT_TRUE(dialog.OnCommand(kCmdImageList));
    EXPECT_EQ(fake.dir.Read("windows/Velmora.LST"), "/p/b.bmp\r\n");
    EXPECT_EQ(dialog.List().entryCount, 0) << "the count waits for the next schedule run";
}

// ------------------------------------------------------------- display

// OK stores both choices and applies the entry the schedule applied last
// again (not the next one); Cancel changes nothing.
struct DisplayCase {
    int button;
    std::vector<std::string> applied;
    const char* placement;
    Placement shown;
};

class DisplayCommand : public WindowCommandsTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayCommand, StoresAndAppliesTheCurrentEntryOnOkOnly) {
    const DisplayCase& c = GetParam();
    fake.dir.Write("windows/Velmora.LST", "/p/one.bmp\r\n/p/two.bmp\r\n/p/three.bmp\r\n");
    // With these values startup must leave the index at 2; the checks at the end rely on neither
    // startup nor the command moving it.
    fake.store.values[kKey + "freq"] = "0";
    fake.store.values[kKey + "mins"] = "5";
    fake.store.values[kKey + "lastindex"] = "2";
    fake.store.values[kKey + "placement"] = "tile";
    Start();
    view.runDisplay = [&](CDisplayDlg& display) {
        fakes::FakeDisplayView controls;
        display.OnInitDialog(controls);
        // Both choices are made in either case, so Cancel has real changes to discard and "tile"
        // must survive it.
        controls.Click(display, kCtlPlacementFill);
        controls.Click(display, kCtlMonitorsEach);
        controls.Click(display, c.button);
        return *controls.endResult;
    };
    EXPECT_TRUE(dialog.OnCommand(kCmdDisplay));

    EXPECT_EQ(fake.wallpaper.pictures, c.applied);
    EXPECT_EQ(fake.store.Get(kKey + "placement"), c.placement);
    // Read back through the program's own reader, which shows that the stored word is one it
    // understands.
    EXPECT_EQ(ReadDisplaySettings(fake).placement, c.shown);
    EXPECT_EQ(dialog.Settings().lastindex, 2);
    EXPECT_EQ(fake.store.Get(kKey + "lastindex"), "2");
    EXPECT_TRUE(fake.messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, DisplayCommand,
                         ::testing::Values(DisplayCase{kIdOk, {"/p/two.bmp"}, "fill", Placement::Fill},
                                           DisplayCase{kIdCancel, {}, "tile", Placement::Tile}),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) {
                             // Test names may hold only letters and digits here, hence plain words
                             // instead of the button's number.
                             return std::string(info.param.button == kIdOk ? "Ok" : "Cancel");
                         });

TEST_F(WindowCommandsTest, ChangedDisplaySettingsWithAnEmptyListApplyNothing) {
    Start();
    // Changed directly in the store after startup, as if a dialog had saved it. With no entry to
    // apply, the notification must neither set a wallpaper nor complain, and must leave the
    // setting alone.
    fake.store.values[kKey + "monitors"] = "span";
    dialog.OnDisplaySettingsChanged();
    EXPECT_TRUE(fake.wallpaper.paths.empty());
    EXPECT_EQ(ReadDisplaySettings(fake).monitors, MonitorMode::Span);
    EXPECT_TRUE(fake.messages.shown.empty());
}

// --------------------------------------------------------------- about

TEST_F(WindowCommandsTest, AboutShowsTitleAndNotice) {
    std::string title, notice;
    view.runAbout = [&](CAboutDlg& about) {
        // Copied inside the callback, while the dialog object is certain to exist; the checks run
        // after the command has returned.
        title = about.m_title;
        notice = about.m_notice;
        return kIdOk;
    };
    EXPECT_TRUE(dialog.OnCommand(kCmdAbout));
    // The two trailing spaces belong to the stored string and must arrive untrimmed.
    EXPECT_EQ(title, "Velmora 3.0  ");
    EXPECT_EQ(notice, std::string(LoadResString(kStrOwnershipNotice)));
    EXPECT_FALSE(notice.empty());
    EXPECT_EQ(notice.find('\n'), std::string::npos) << "a one-line notice";
}

} // namespace
} // namespace velmora
