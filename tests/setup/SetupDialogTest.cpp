/*
 * Runs SetupDialog against fakes for the window, sleeper, drives and services, and copies real
 * files inside a temporary folder. A test arranges the fixture, builds the dialog, queues the
 * answers and picks it will be given, calls a command such as OnInstall, and then compares the
 * recorded messages, status lines, links and starts with exact expected values. The fake sleeper
 * is the window into a running installation: its callback fires at each pause, so a test can
 * inspect the disk or send commands halfway through. Two shared checks describe the finished and
 * unfinished end states. The last tests cover the uninstall entry and the placeholder formatter
 * without a dialog.
 */
#include "setup/SetupDialog.h"

#include "tests/setup/FakeSetupView.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using fakes::FakeServices;
using fakes::FakeSetupView;
using fakes::FakeSleeper;
using fakes::ShownMessage;
using fakes::ShownMessages;

const std::string kComplete = "Setup Complete. Press Finish to exit.";
// Built from kComplete, so it has to stay below it: namespace-scope strings in one source are
// initialised in the order they are defined.
const ShownMessage kCompleteNote{kComplete, "Setup Complete", MessageButtons::Ok, MessageIcon::Information};
const ShownMessage kRunQuestion{"Do you want to now run the application you just installed?", "Setup",
                                MessageButtons::YesNo, MessageIcon::Question};

// Gives the whole message, buttons and icon included, because the tests compare complete
// ShownMessage values rather than the text alone.
ShownMessage ConfirmTarget(const std::string& target) {
    return {"Files will be installed in " + target + "\r\nDo you want to continue?", "Confirm",
            MessageButtons::YesNo, MessageIcon::Question};
}

// Puts the file's own name into its bytes, so a copy that landed under the wrong name would fail
// the content checks.
std::string ContentOf(std::string_view name) { return "content of " + std::string(name) + "\n"; }

// Lays out a source folder holding the whole file table and a target whose parent exists but which
// does not exist itself. A test may change places, drives or the source files first and then call
// Dialog(), since the dialog reads its starting target and the drives while it is being set up.
class SetupDialogTest : public ::testing::Test {
protected:
    SetupDialogTest() : services("velsetup") {
        sourceDir = services.dir.File("dist");
        target = services.dir.File("home/.local/share/Velmora3");
        // Creates just the parent. Setup makes the last folder itself and does not make missing
        // parents, as the test with "no/such/parent" shows.
        fs::create_directories(fs::path(target).parent_path());
        // The dialog is never handed sourceDir; the path of the running program is what leads it
        // to the files in dist. The setup program itself is not written there, so a test that
        // needs it copied has to add it.
        services.paths.programFile = sourceDir + fakes::NativePath("/") + std::string(kSetupProgramFileName);
        for (const SetupFileEntry& entry : kSetupFiles)
            services.dir.Write("dist/" + std::string(entry.fileName), ContentOf(entry.fileName));
        // Grants the execute bit that the install test later looks for on the copied program.
        fs::permissions(sourceDir + "/" + std::string(kProgramFileName), fs::perms::owner_all);
        places.defaultTarget = target;
        places.programsFolder = services.dir.File("applications/");
        places.startupFolder = services.dir.File("autostart/");
    }

    // Constructs the dialog in place and runs OnInitDialog, which fills the view with the starting
    // texts, bar range and drive lines. Calling it again would destroy the first dialog and leave
    // earlier references dangling.
    SetupDialog& Dialog(std::span<const SetupShortcutEntry> shortcuts = kSetupShortcuts) {
        dialog.emplace(services, view, sleeper, drives, places, shortcuts);
        dialog->OnInitDialog();
        return *dialog;
    }

    std::string Target(std::string_view name) const {
        return target + fakes::NativePath("/") + std::string(name);
    }

    // The error names the source by its bare file name and the destination by its full path. It is
    // built from target, so a test that moves the target has to change that field as well as
    // places.defaultTarget.
    ShownMessage CopyError(const std::string& file) const {
        return {"Error in copying " + file + " to " + Target(file) +
                    ".\r\nPress OK to continue with installation. Cancel to abort.",
                "Error", MessageButtons::OkCancel, MessageIcon::None};
    }

    // Checks the end state of a successful run, whichever extra steps it took. It needs a dialog
    // in place, and it returns void because gtest's ASSERT macros require that; a failed ASSERT
    // leaves this helper, not the calling test.
    void ExpectFinished() {
        const SetupDialog& d = *dialog;
        EXPECT_EQ(d.State(), SetupState::Finished);
        EXPECT_EQ(d.ExitCode(), 0);
        EXPECT_EQ(view.caption, kComplete);
        EXPECT_EQ(view.Status(), kComplete);
        EXPECT_EQ(view.cancelText, "Finish");
        EXPECT_FALSE(view.installVisible);
        EXPECT_EQ(view.beeps, 1);
        // back() on an empty vector is undefined, so an empty list has to end the check here.
        ASSERT_FALSE(services.messages.shown.empty());
        EXPECT_EQ(services.messages.shown.back(), kCompleteNote);
        // The status line passes through the end of the copy and the
        // shortcut step just before the finished text.
        ASSERT_GE(view.statuses.size(), 3u);
        // With three entries or more, size() - 3 cannot wrap around. For 16 status lines these two
        // checks read indexes 13 and 14, and index 15 is the finished text checked above.
        EXPECT_EQ(view.statuses[view.statuses.size() - 3], "Done installing files.");
        EXPECT_EQ(view.statuses[view.statuses.size() - 2], "Creating shortcut(s)...");
    }

    FakeServices services;
    FakeSetupView view;
    FakeSleeper sleeper;
    fakes::FakeDriveSurveyor drives;
    SetupPlaces places;
    // Optional so that construction can wait until the test has adjusted the fakes. It is declared
    // after the services, view, sleeper, drives and places it is given, so it is destroyed before
    // them.
    std::optional<SetupDialog> dialog;
    std::string sourceDir;
    // The folder the tests expect, used by Target() and the message builders. It has to match
    // places.defaultTarget unless the test picks another folder.
    std::string target;
};

TEST_F(SetupDialogTest, StartsWaitingWithDefaultTargetAndHiddenDriveList) {
    // The second drive has no free-space figure, and its line is then expected to leave out the
    // "Free Space" part instead of showing zero.
    drives.drives = {{"/", DriveKind::Fixed, 512}, {"/media/u/STICK", DriveKind::Removable, std::nullopt}};
    dialog.emplace(services, view, sleeper, drives, places);
    dialog->OnInitDialog();

    EXPECT_EQ(view.caption, "Setup Program");
    EXPECT_EQ(view.productLine, "This will install 'Velmora 3.0' on your computer.");
    EXPECT_EQ(view.targetText, target);
    EXPECT_EQ(dialog->TargetDir(), target);
    EXPECT_EQ(view.Status(), "Status: waiting for user");
    EXPECT_EQ(view.cancelText, "Cancel");
    EXPECT_EQ(view.rangeLow, 1);
    // The bar starts at 1 and gets one step for each row of the table: 1 + 13 = 14.
    EXPECT_EQ(view.rangeHigh, 14);
    EXPECT_EQ(view.progress, 1);
    EXPECT_FALSE(view.progressShown);
    EXPECT_EQ(view.driveLines,
              (std::vector<std::string>{"/ [Fixed] Free Space=512 bytes", "/media/u/STICK [Removable]"}));
    EXPECT_FALSE(view.driveListShown);
    // Called twice to show that the button does not toggle: the list stays visible after the
    // second click.
    dialog->OnCheckDrives();
    dialog->OnCheckDrives();
    EXPECT_TRUE(view.driveListShown);
    // Showing the list surveys nothing again.
    EXPECT_EQ(view.driveLines.size(), 2u);
    EXPECT_EQ(drives.surveys, 1);
    EXPECT_TRUE(services.messages.shown.empty());
}

TEST_F(SetupDialogTest, InstallCopiesEveryFileInTableOrderAndFinishes) {
    SetupDialog& d = Dialog();
    // At the pause of each row, exactly the rows before it are in place.
    std::size_t pause = 0;
    sleeper.during = [&] {
        if (pause > 0) {
            // At pause 3, rows 1 and 2 are on disk and row 3 is only announced: for row index 1
            // the test is 2 < 3, true, and for index 2 it is 3 < 3, false. The bar then stands at
            // 3.
            for (std::size_t row = 0; row < kSetupFiles.size(); ++row)
                EXPECT_EQ(fs::exists(Target(kSetupFiles[row].fileName)), row + 1 < pause)
                    << "pause " << pause << " row " << row + 1;
            EXPECT_EQ(view.progress, static_cast<int>(pause));
            EXPECT_EQ(view.Status(), "Copying " + std::string(kSetupFiles[pause - 1].fileName) + "...\t[" +
                                         std::string(kSetupFiles[pause - 1].description) + "]");
        } else {
            EXPECT_TRUE(fs::is_directory(target));
            EXPECT_TRUE(view.progressShown);
        }
        ++pause;
    };
    d.OnInstall();

    // One pause after the folder is made and one before each of the 13 rows.
    EXPECT_EQ(sleeper.pauses, std::vector<std::uint32_t>(14, 200));
    for (const SetupFileEntry& entry : kSetupFiles)
        EXPECT_EQ(fakes::TempDir::ReadBytes(Target(entry.fileName)), ContentOf(entry.fileName))
            << entry.fileName;
    // The last pause saw 13, so the bar takes its final step after the last copy.
    EXPECT_EQ(view.progress, 14);
    // Index 0 is the waiting text that OnInitDialog set; the first row's line comes directly after
    // it.
    EXPECT_EQ(view.statuses[1], "Copying " + std::string(kProgramFileName) + "...\t[Velmora 3.0 executable]");
    ExpectFinished();
    EXPECT_EQ(services.messages.shown, (ShownMessages{ConfirmTarget(target), kCompleteNote}));
    // The program stays runnable, and nothing but the product is left.
    EXPECT_NE(fs::status(Target("velmora")).permissions() & fs::perms::owner_exec, fs::perms::none);
    // Equals the number of table rows, so no temporary file may stay behind in the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 13);
    EXPECT_TRUE(services.links.calls.empty());
    EXPECT_TRUE(services.shell.opened.empty());
}

TEST_F(SetupDialogTest, InstallOverAnEarlierInstallationReplacesEveryFile) {
    fs::create_directories(target);
    for (const SetupFileEntry& entry : kSetupFiles) {
        fakes::TempDir::WriteBytes(Target(entry.fileName), "old");
        // Read-only old files make the test stricter: for an ordinary user, simply opening them
        // for writing would fail, yet setup is expected to replace them without a copy error.
        fs::permissions(Target(entry.fileName), fs::perms::owner_read);
    }
    Dialog().OnInstall();
    for (const SetupFileEntry& entry : kSetupFiles)
        EXPECT_EQ(fakes::TempDir::ReadBytes(Target(entry.fileName)), ContentOf(entry.fileName));
    EXPECT_EQ(services.messages.shown.size(), 2u); // confirmation and completion only
}

TEST_F(SetupDialogTest, NoAtTheConfirmationChangesNothing) {
    SetupDialog& d = Dialog();
    // Answers are used up in the order the questions appear. Only one is queued, so the second
    // OnInstall below relies on the fake's default answer to go through.
    services.messages.answers = {MessageAnswer::No};
    d.OnInstall();

    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(view.progressShown);
    // The bar still stands at its starting position, since a refused confirmation returns before
    // the folder is made or a pause is taken.
    EXPECT_EQ(view.progress, 1);
    EXPECT_EQ(view.Status(), "Status: waiting for user");
    EXPECT_EQ(view.cancelText, "Cancel");
    EXPECT_TRUE(view.installVisible);
    EXPECT_TRUE(sleeper.pauses.empty());
    EXPECT_EQ(d.State(), SetupState::Waiting);
    EXPECT_EQ(services.messages.shown, ShownMessages{ConfirmTarget(target)});

    // Install asks again and can then go through.
    d.OnInstall();
    EXPECT_EQ(services.messages.shown,
              (ShownMessages{ConfirmTarget(target), ConfirmTarget(target), kCompleteNote}));
    EXPECT_TRUE(fs::exists(Target("vazorez.gif")));
    ExpectFinished();
}

// An installation that did not finish: its dialog says so, offers nothing to
// start, and its exit code is 1.
void ExpectNotFinished(SetupDialog& d, FakeSetupView& view, FakeServices& services) {
    EXPECT_EQ(d.State(), SetupState::NotFinished);
    EXPECT_EQ(d.ExitCode(), 1);
    EXPECT_EQ(view.caption, "Setup did not finish. Press Close to exit.");
    EXPECT_EQ(view.Status(), "Setup did not finish. Press Close to exit.");
    EXPECT_EQ(view.cancelText, "Close");
    EXPECT_FALSE(view.installVisible);
    for (const std::string& status : view.statuses) {
        EXPECT_NE(status, "Done installing files.");
        EXPECT_NE(status, kComplete);
    }
    EXPECT_TRUE(services.links.calls.empty());
    // Close asks nothing and starts nothing; Install cannot run again.
    const std::size_t shown = services.messages.shown.size();
    // Control 2 is the cancel button, which now reads "Close", and 1001 is Install. The single
    // close counted below belongs to this click, which also shows that the dialog had not closed
    // by itself.
    d.OnCommand(2, ControlEvent::Clicked);
    d.OnCommand(1001, ControlEvent::Clicked);
    EXPECT_EQ(services.messages.shown.size(), shown);
    EXPECT_TRUE(services.shell.started.empty());
    EXPECT_EQ(view.closes, 1);
}

ShownMessage NotFinishedNote(const std::string& text) {
    return {text, "Setup Not Finished", MessageButtons::Ok, MessageIcon::Exclamation};
}

// Ends in a line break. The parameter table cuts those two characters off because the test adds
// its own blank line, while the test over an earlier installation uses the text whole.
const std::string kStopped = "Setup was stopped before every file was copied: Velmora is not installed.\r\n";

// One failing row and the reply to its copy error. Ok goes on with the remaining rows and ends the
// bar at 14; Cancel stops with the bar on the failing row, so finalPosition then equals
// missingRow.
struct MissingCase {
    std::string name;
    std::size_t missingRow; // 1-based
    MessageAnswer answer;
    int finalPosition;
    std::string why; // the first line of the closing message
};

class SetupMissingFileTest : public SetupDialogTest, public ::testing::WithParamInterface<MissingCase> {};

// The files copied before and after the failure are taken back with the
// folder the installation made, and the message names each of them.
TEST_P(SetupMissingFileTest, AFailedCopyEndsTheInstallationUnfinishedAndTakesBackItsFiles) {
    const MissingCase& c = GetParam();
    const std::string missing(kSetupFiles[c.missingRow - 1].fileName);
    fs::remove(sourceDir + "/" + missing);
    SetupDialog& d = Dialog();
    // The first answer is for the confirmation, the second for the copy error of the one missing
    // file.
    services.messages.answers = {MessageAnswer::Yes, c.answer};
    std::vector<std::string> copiedBeforeTheEnd;
    sleeper.during = [&] {
        // Starts afresh at each pause, so what remains after the run is the state at the last
        // pause reached. On Cancel at row 3 that is rows 1 and 2.
        copiedBeforeTheEnd.clear();
        for (const SetupFileEntry& entry : kSetupFiles)
            if (fs::exists(Target(entry.fileName))) copiedBeforeTheEnd.push_back(Target(entry.fileName));
    };
    d.OnInstall();
    // What was there at the last pause, and whatever the last row added.
    std::vector<std::string> copied = copiedBeforeTheEnd;
    // The last row is copied after the last pause, so the snapshot cannot contain it. With row 3
    // missing and Ok, the snapshot holds rows 1, 2 and 4 to 12, and row 13 is added here. If row
    // 13 is the missing one there is nothing to add.
    if (c.answer == MessageAnswer::Ok && c.missingRow != kSetupFiles.size())
        copied.push_back(Target(kSetupFiles.back().fileName));
    // The folder comes last in the message, after the files inside it. When row 1 fails and the
    // run is cancelled, it is the only path listed.
    copied.push_back(target);

    std::string text = c.why + "\r\n\r\nRemoved what it had copied:";
    for (const std::string& path : copied) text += "\r\n" + path;
    EXPECT_EQ(services.messages.shown,
              (ShownMessages{ConfirmTarget(target), CopyError(missing), NotFinishedNote(text)}));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(view.progress, c.finalPosition);
    ExpectNotFinished(d, view, services);
}

// The lambda turns each case's name into the test's suffix, so names must be unique and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, SetupMissingFileTest,
    ::testing::Values(MissingCase{"HelpPageOkGoesOn", 3, MessageAnswer::Ok, 14,
                                  "Setup could not copy vmindex.htm: Velmora is not installed."},
                      MissingCase{"HelpPageCancelStops", 3, MessageAnswer::Cancel, 3,
                                  kStopped.substr(0, kStopped.size() - 2)},
                      MissingCase{"ProgramCancelStops", 1, MessageAnswer::Cancel, 1,
                                  kStopped.substr(0, kStopped.size() - 2)},
                      MissingCase{"LastRowCancelStops", 13, MessageAnswer::Cancel, 13,
                                  kStopped.substr(0, kStopped.size() - 2)},
                      MissingCase{"LastRowOkGoesOn", 13, MessageAnswer::Ok, 14,
                                  "Setup could not copy vazorez.gif: Velmora is not installed."}),
    [](const auto& info) { return info.param.name; });

TEST_F(SetupDialogTest, TargetThatCannotBeCreatedFailsEveryCopyAndSaysNothingWasCopied) {
    // Both are changed together: the dialog starts from defaultTarget, while the expected messages
    // are built from target.
    places.defaultTarget = target = services.dir.File("no/such/parent/Velmora3");
    SetupDialog& d = Dialog();
    d.OnInstall();
    EXPECT_FALSE(fs::exists(target));
    // Expects 15 messages: the confirmation, one copy error for each of the 13 rows, and the
    // closing note that lists all the names. No answers are queued, so the fake's default has to
    // continue after each error.
    ShownMessages expected{ConfirmTarget(target)};
    std::string names;
    for (const SetupFileEntry& entry : kSetupFiles) {
        expected.push_back(CopyError(std::string(entry.fileName)));
        names += (names.empty() ? "" : ", ") + std::string(entry.fileName);
    }
    expected.push_back(NotFinishedNote("Setup could not copy " + names +
                                       ": Velmora is not installed.\r\n\r\nIt had copied nothing."));
    EXPECT_EQ(services.messages.shown, expected);
    EXPECT_EQ(view.progress, 14);
    ExpectNotFinished(d, view, services);
}

// Over an earlier installation, a stopped run cannot bring back the files it
// replaced: it keeps them and the folder, says so, and leaves the rest of the
// earlier files alone.
TEST_F(SetupDialogTest, AStoppedRunOverAnEarlierInstallationKeepsWhatItReplaced) {
    fs::create_directories(target);
    fakes::TempDir::WriteBytes(Target(kProgramFileName), "old");
    fakes::TempDir::WriteBytes(Target("vmfaq.htm"), "old");
    // Row 3 is missing and the run is cancelled there. By then row 1, the program, has replaced an
    // old file and row 2, readme.txt, is new, while vmfaq.htm comes later in the table and is
    // never reached. That gives one kept file, one removed file and one untouched file.
    fs::remove(sourceDir + "/vmindex.htm");
    SetupDialog& d = Dialog();
    services.messages.answers = {MessageAnswer::Yes, MessageAnswer::Cancel};
    d.OnInstall();

    EXPECT_EQ(services.messages.shown.back(),
              NotFinishedNote(kStopped + "\r\nRemoved what it had copied:\r\n" + Target("readme.txt") +
                              "\r\nKept, since they replaced files of an earlier installation:\r\n" +
                              Target(kProgramFileName)));
    EXPECT_EQ(fakes::TempDir::ReadBytes(Target(kProgramFileName)), ContentOf(kProgramFileName));
    EXPECT_EQ(fakes::TempDir::ReadBytes(Target("vmfaq.htm")), "old");
    EXPECT_FALSE(fs::exists(Target("readme.txt")));
    ExpectNotFinished(d, view, services);
}

// The front ends forward every control event; only the four buttons act.
TEST_F(SetupDialogTest, OnCommandActsOnTheFourButtonClicksOnly) {
    SetupDialog& d = Dialog();
    EXPECT_FALSE(d.OnCommand(1, ControlEvent::Clicked));    // OK, from Enter
    EXPECT_FALSE(d.OnCommand(1002, ControlEvent::Clicked)); // hidden Create Shortcuts
    EXPECT_FALSE(d.OnCommand(1000, ControlEvent::DoubleClicked));
    EXPECT_FALSE(d.OnCommand(1000, ControlEvent::SelectionChanged));
    EXPECT_FALSE(d.OnCommand(1001, ControlEvent::DoubleClicked));
    EXPECT_TRUE(services.messages.shown.empty());
    EXPECT_FALSE(view.driveListShown);

    EXPECT_TRUE(d.OnCommand(1009, ControlEvent::Clicked));
    EXPECT_TRUE(view.driveListShown);
    view.picks = {fakes::NativePath("/a")};
    EXPECT_TRUE(d.OnCommand(1006, ControlEvent::Clicked));
    EXPECT_EQ(d.TargetDir(), fakes::NativePath("/a/Velmora3"));
    services.messages.answers = {MessageAnswer::No};
    EXPECT_TRUE(d.OnCommand(1001, ControlEvent::Clicked));
    EXPECT_EQ(services.messages.shown.back().caption, "Confirm");
    services.messages.answers = {MessageAnswer::No};
    // Closing before any installation still asks about running the program, and the exit code is
    // 0; only an unfinished run gives 1.
    EXPECT_TRUE(d.OnCommand(2, ControlEvent::Clicked));
    EXPECT_EQ(services.messages.shown.back(), kRunQuestion);
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(d.ExitCode(), 0);
}

TEST_F(SetupDialogTest, CommandsDuringTheInstallationAreIgnored) {
    SetupDialog& d = Dialog();
    // Runs inside OnInstall at each pause, as clicks would if the window handled events while
    // copying. Without the busy check the nested OnInstall would ask for confirmation again and
    // start a second copy within the first.
    sleeper.during = [&] {
        EXPECT_TRUE(d.IsBusy());
        d.OnInstall();
        d.OnCancel();
        d.OnChooseDirectory();
    };
    d.OnInstall();
    EXPECT_FALSE(d.IsBusy());
    // Just the confirmation and the completion note, so none of the nested commands got as far as
    // showing a message.
    EXPECT_EQ(services.messages.shown.size(), 2u);
    EXPECT_EQ(view.closes, 0);
    EXPECT_TRUE(view.pickerTitles.empty());
    // After the end a second installation cannot start.
    d.OnInstall();
    EXPECT_EQ(services.messages.shown.size(), 2u);
}

struct PickCase {
    std::string name;
    std::optional<std::string> pick;
    std::string expected; // empty: target unchanged
};

class SetupPickTest : public SetupDialogTest, public ::testing::WithParamInterface<PickCase> {};

// The product folder is added with exactly one separator, whether or not the pick already ends in
// one, and even when the pick itself is named Velmora3. A cancelled or overlong pick leaves both
// the target and its displayed text as they were, without a message.
TEST_P(SetupPickTest, PickedFolderGetsTheProductFolderAppended) {
    const PickCase& c = GetParam();
    SetupDialog& d = Dialog();
    view.picks = {c.pick ? std::optional<std::string>(fakes::NativePath(*c.pick)) : std::nullopt};
    d.OnChooseDirectory();
    const std::string expected = c.expected.empty() ? target : fakes::NativePath(c.expected);
    EXPECT_EQ(d.TargetDir(), expected);
    EXPECT_EQ(view.targetText, expected);
    EXPECT_EQ(view.pickerTitles, std::vector<std::string>{"Choose a Folder or directory"});
    EXPECT_TRUE(services.messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Picks, SetupPickTest,
    ::testing::Values(PickCase{"Root", "/", "/Velmora3"},
                      PickCase{"Folder", "/home/u/Apps", "/home/u/Apps/Velmora3"},
                      PickCase{"TrailingSeparator", "/mnt/data/", "/mnt/data/Velmora3"},
                      PickCase{"BlanksKept", "/home/u/My Apps", "/home/u/My Apps/Velmora3"},
                      PickCase{"SuffixOnEveryPick", "/opt/Velmora3", "/opt/Velmora3/Velmora3"},
                      PickCase{"Cancelled", std::nullopt, ""},
                      PickCase{"TooLong", "/" + std::string(5000, 'a'), ""}),
    [](const auto& info) { return info.param.name; });

// Each pick starts from the chosen folder and not from the previous target, so "/a" then "/b"
// gives "/b/Velmora3". The confirmation must name the newest target too.
TEST_F(SetupDialogTest, EveryPickReplacesTheTarget) {
    SetupDialog& d = Dialog();
    view.picks = {fakes::NativePath("/a"), fakes::NativePath("/b")};
    d.OnChooseDirectory();
    d.OnChooseDirectory();
    EXPECT_EQ(d.TargetDir(), fakes::NativePath("/b/Velmora3"));
    services.messages.answers = {MessageAnswer::No};
    d.OnInstall();
    EXPECT_EQ(services.messages.shown, ShownMessages{ConfirmTarget(fakes::NativePath("/b/Velmora3"))});
}

TEST_F(SetupDialogTest, CloseAsksAndYesStartsTheInstalledProgram) {
    SetupDialog& d = Dialog();
    d.OnInstall();
    // Queued after the installation has ended; set earlier, this answer would have gone to the
    // confirmation.
    services.messages.answers = {MessageAnswer::Yes};
    d.OnCancel();
    EXPECT_EQ(services.messages.shown.back(), kRunQuestion);
    EXPECT_EQ(services.shell.started, (std::vector<fakes::ShellCall>{{Target(kProgramFileName), target}}));
    EXPECT_EQ(view.closes, 1);
}

TEST_F(SetupDialogTest, CloseWithNoStartsNothing) {
    SetupDialog& d = Dialog();
    services.messages.answers = {MessageAnswer::No};
    d.OnCancel();
    EXPECT_TRUE(services.shell.started.empty());
    EXPECT_EQ(services.messages.shown, ShownMessages{kRunQuestion});
    EXPECT_EQ(view.closes, 1);
}

TEST_F(SetupDialogTest, FailedStartShowsTheSystemTextThenCloses) {
    SetupDialog& d = Dialog();
    services.shell.succeed = false;
    // Code 2 means "file not found" on both POSIX systems and Windows. The text stored for it is
    // what the error box must show, under the program name the services were created with.
    services.errors.texts[2] = "No such file or directory";
    services.messages.answers = {MessageAnswer::Yes};
    d.OnCancel(); // before anything was installed
    EXPECT_EQ(services.messages.shown, (ShownMessages{kRunQuestion,
                                                      {"No such file or directory", "velsetup",
                                                       MessageButtons::Ok, MessageIcon::Exclamation}}));
    EXPECT_EQ(view.closes, 1);
}

// Three records but two links: the blank one is skipped and adds no step, so the bar's range is 14
// + 2 = 16. The record ending in 0 goes to the product's menu group and the one ending in 1 to the
// startup folder.
TEST_F(SetupDialogTest, ShortcutRecordsMakeLinksAndMoveTheBar) {
    static constexpr SetupShortcutEntry kShortcuts[] = {
        {"velmora", "/Velmora.desktop", 0},
        {"", "", 0},
        {"velmora", "velmora.desktop", 1},
    };
    SetupDialog& d = Dialog(kShortcuts);
    EXPECT_EQ(view.rangeHigh, 16);
    d.OnInstall();

    // The group path has no trailing separator, so the group record's name begins with "/".
    // startupFolder already ends in one, so the other record's name does not.
    const std::string group = places.programsFolder + "Velmora3";
    EXPECT_EQ(services.links.calls,
              (std::vector<fakes::LinkCall>{
                  {Target("velmora"), group + "/Velmora.desktop", target, "a shortcut"},
                  {Target("velmora"), places.startupFolder + "velmora.desktop", target, "a shortcut"}}));
    EXPECT_TRUE(fs::is_directory(group));
    EXPECT_TRUE(fs::is_directory(places.startupFolder));
    // The group folder is opened once, not once for each link.
    EXPECT_EQ(services.shell.opened, (std::vector<fakes::ShellCall>{{group, ""}}));
    EXPECT_EQ(view.progress, 16);
    EXPECT_FALSE(view.waitCursor);
    ExpectFinished();
}

// A finished installation makes the menu entry, puts velsetup beside the
// product as its uninstaller and records the uninstall entry that runs it.
TEST_F(SetupDialogTest, AFinishedInstallationRegistersItselfForTheMenuAndForRemoval) {
    services.dir.Write("dist/" + std::string(kSetupProgramFileName), "the installer\n");
    places.menuEntry = services.dir.File(fakes::NativePath("menu/Programs/Velmora.lnk"));
    fakes::FakeSetupRegistry registry;
    SetupDialog& d = Dialog();
    // The registry has to be attached before OnInstall, because the entry is recorded during that
    // call.
    d.RecordWith(&registry);
    d.OnInstall();

    ExpectFinished();
    EXPECT_EQ(services.links.calls,
              (std::vector<fakes::LinkCall>{
                  {Target(kProgramFileName), places.menuEntry, target, "Changes the desktop wallpaper"}}));
    // The menu folders did not exist beforehand; setup creates them, unlike missing parents of the
    // target.
    EXPECT_TRUE(fs::is_directory(fs::path(places.menuEntry).parent_path()));
    EXPECT_EQ(fakes::TempDir::ReadBytes(Target(kSetupProgramFileName)), "the installer\n");
    EXPECT_EQ(registry.registered, std::vector<UninstallEntry>{UninstallEntryFor(target)});
    EXPECT_EQ(view.progress, 14); // the bar's range is the file table's
}

// The installation still counts as finished when the setup program cannot be put beside the
// product; only the uninstall entry is left out, since its command would have nothing to run.
TEST_F(SetupDialogTest, NoUninstallEntryPointsAtAnUninstallerThatIsNotThere) {
    fakes::FakeSetupRegistry registry;
    SetupDialog& d = Dialog(); // dist/ holds no velsetup
    d.RecordWith(&registry);
    d.OnInstall();
    ExpectFinished();
    EXPECT_TRUE(registry.registered.empty());
}

TEST_F(SetupDialogTest, AnInstallationThatDidNotFinishRegistersNothing) {
    services.dir.Write("dist/" + std::string(kSetupProgramFileName), "the installer\n");
    places.menuEntry = services.dir.File("Velmora.lnk");
    fs::remove(sourceDir + "/readme.txt");
    fakes::FakeSetupRegistry registry;
    SetupDialog& d = Dialog();
    d.RecordWith(&registry);
    // Ok lets the rows after readme.txt be copied, yet one failed row is enough to end unfinished,
    // with no menu link, no registration and the new folder removed.
    services.messages.answers = {MessageAnswer::Yes, MessageAnswer::Ok};
    d.OnInstall();
    EXPECT_EQ(d.State(), SetupState::NotFinished);
    EXPECT_TRUE(registry.registered.empty());
    EXPECT_TRUE(services.links.calls.empty());
    EXPECT_FALSE(fs::exists(target));
}

// The example paths contain a blank, which is why the uninstall command puts its program in
// quotes; the separate program path stays unquoted. The switch follows the platform: /uninstall on
// Windows, --uninstall elsewhere.
TEST(UninstallEntryTest, NamesTheProductAndQuotesTheInstalledUninstaller) {
#ifdef _WIN32
    const UninstallEntry expected{"Velmora 3.0",
                                  "3.0",
                                  "Zavorovaz",
                                  "C:\\Program Files\\Velmora3",
                                  "C:\\Program Files\\Velmora3\\velmora.exe",
                                  "\"C:\\Program Files\\Velmora3\\velsetup.exe\" /uninstall"};
    EXPECT_EQ(UninstallEntryFor("C:\\Program Files\\Velmora3"), expected);
#else
    const UninstallEntry expected{"Velmora 3.0",
                                  "3.0",
                                  "Zavorovaz",
                                  "/home/u/My Apps/Velmora3",
                                  "/home/u/My Apps/Velmora3/velmora",
                                  "\"/home/u/My Apps/Velmora3/velsetup\" --uninstall"};
    EXPECT_EQ(UninstallEntryFor("/home/u/My Apps/Velmora3"), expected);
#endif
}

// Placeholders without a value stay as they are, surplus values are dropped, and a lone percent
// sign is ordinary text. Inserted values are not scanned again, so a file name that contains "%s"
// cannot swallow the next value.
TEST(FillFormatTest, ReplacesPlaceholdersInOrder) {
    EXPECT_EQ(FillFormat("Copying %s...\t[%s]", {"a", "b"}), "Copying a...\t[b]");
    EXPECT_EQ(FillFormat("%s and %s", {"x"}), "x and %s");
    EXPECT_EQ(FillFormat("100%", {"x"}), "100%");
    EXPECT_EQ(FillFormat("%s", {"%s"}), "%s");
}

} // namespace
} // namespace velmora
