// What `velmora OPTION` does, with and without a running velmora, against a
// stand-in for the system: what is asked of the running one, what is done
// here, what is printed where, and the exit code.
#include "control/CommandRunner.h"

#include "sources/FolderList.h"
#include "tests/support/FakeFolders.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::FakeServices;

// Ends in a backslash so that a setting's name can be appended directly, as in kKey + "placement".
const std::string kKey = "Software\\Zavorovaz\\Velmora\\3.0\\";

// Stands in for the system around RunCommandLine. Tests set runs, reply and ends to choose how a
// running velmora behaves, then read asked, finished, out and err. Work done without a running
// velmora lands in the fake services.
class FakeCommandPlatform final : public CommandPlatform {
public:
    bool InstanceRuns() override {
        // With {true, false} the first look finds an instance and every later one finds none. With
        // {true} the answer stays true, because the last entry is never removed.
        if (runs.empty()) return false;
        const bool now = runs.front();
        if (runs.size() > 1) runs.pop_front();
        return now;
    }
    std::optional<std::string> Ask(const ControlRequest& request, int) override {
        // The request is recorded even when the reply is empty or absent, so a test can tell an
        // unanswered request from one that was not sent.
        asked.push_back(request);
        return reply;
    }
    bool WaitUntilEnded(int) override { return ends; }
    Services& LocalServices(MessageBoxes& console) override {
        // Boxes raised through these services go to the caller's object. Only its address is kept,
        // so it must outlive their use.
        fake.services.messages = &console;
        return fake.services;
    }
    void FinishChanges() override { ++finished; }
    // Output is appended, so a test that runs several options clears out between them when it
    // wants to see one run's text.
    void Print(const std::string& text) override { out += text; }
    void PrintError(const std::string& text) override { err += text; }

    // Whether an instance runs, at each look (the last one stays).
    std::deque<bool> runs{false};
    // An empty string is an answer with nothing to print; nullopt means that no answer came.
    std::optional<std::string> reply = std::string();
    // Set to false, this makes the wait for the instance's end fail.
    bool ends = true;
    std::vector<ControlRequest> asked;
    int finished = 0;
    std::string out, err;
    FakeServices fake;
};

// Goes through the real parser, so usage errors take the same path as valid options. The platform
// keeps its state between calls.
int RunOptions(FakeCommandPlatform& platform, std::vector<std::string> arguments) {
    return RunCommandLine(ParseVelmoraArguments(arguments), platform);
}

// -------------------------------------------------- a velmora runs

struct RunningCase {
    const char* name;
    std::vector<std::string> arguments;
    ControlVerb verb;
    // Must not be null, as it is turned into the request's string for the comparison.
    const char* word;
    // What the running velmora answers, with nullopt for silence.
    std::optional<std::string> reply;
    int code;
    std::string out;
    std::string err;
};

class WithARunningVelmora : public ::testing::TestWithParam<RunningCase> {};

// Each option must lead to one request, with the answer's text printed as it came.
TEST_P(WithARunningVelmora, TheCommandGoesToItAndNothingIsDoneHere) {
    const RunningCase& c = GetParam();
    FakeCommandPlatform platform;
    platform.runs = {true};
    platform.reply = c.reply;
    EXPECT_EQ(RunOptions(platform, c.arguments), c.code);
    // Comparing the whole list also rules out a second request.
    EXPECT_EQ(platform.asked, (std::vector<ControlRequest>{{c.verb, c.word}}));
    EXPECT_EQ(platform.out, c.out);
    EXPECT_EQ(platform.err, c.err);
    // A write here as well would mean that two processes change the same settings.
    EXPECT_TRUE(platform.fake.store.writes.empty()) << "the running velmora stores, not the command line";
    EXPECT_TRUE(platform.fake.wallpaper.paths.empty());
}

// Status shows a reply passed on to the output unchanged. In NoAnswer the instance is still found
// running after the silence, so the command fails with 1 and does not do the work itself.
INSTANTIATE_TEST_SUITE_P(
    Commands, WithARunningVelmora,
    ::testing::Values(
        RunningCase{"Next", {"--next"}, ControlVerb::Next, "", "", 0, "", ""},
        RunningCase{"Pause", {"--pause"}, ControlVerb::Pause, "", "", 0, "", ""},
        RunningCase{"Status",
                    {"--status"},
                    ControlVerb::Status,
                    "",
                    "velmora is running\n",
                    0,
                    "velmora is running\n",
                    ""},
        RunningCase{
            "Placement", {"--placement", "stretch"}, ControlVerb::Placement, "stretch", "", 0, "", ""},
        RunningCase{"Monitors", {"--monitors", "each"}, ControlVerb::Monitors, "each", "", 0, "", ""},
        RunningCase{"NoAnswer",
                    {"--show"},
                    ControlVerb::Show,
                    "",
                    std::nullopt,
                    1,
                    "",
                    "velmora: the running velmora did not answer\n"}),
    [](const ::testing::TestParamInfo<RunningCase>& info) { return std::string(info.param.name); });

// An answer to --quit is not enough for success: the exit code also depends on the wait for the
// end.
TEST(CommandRunner, QuitWaitsForTheRunningVelmoraToEnd) {
    FakeCommandPlatform platform;
    platform.runs = {true};
    EXPECT_EQ(RunOptions(platform, {"--quit"}), 0);
    platform.ends = false;
    EXPECT_EQ(RunOptions(platform, {"--quit"}), 1);
    // Covers both runs, so it also shows that the first one printed no error.
    EXPECT_EQ(platform.err, "velmora: the running velmora has not ended yet\n");
}

TEST(CommandRunner, ARunningVelmoraThatEndedBeforeAnsweringLeavesTheWorkHere) {
    FakeCommandPlatform platform;
    // The first look finds an instance, the request gets no answer, and the next look finds none.
    // The option is then carried out here, so the placement is stored and the exit code is 0.
    platform.runs = {true, false};
    platform.reply = std::nullopt;
    EXPECT_EQ(RunOptions(platform, {"--placement", "centre"}), 0);
    EXPECT_EQ(platform.fake.store.Get(kKey + "placement"), "centre");
    EXPECT_EQ(platform.err, "");
}

// ------------------------------------------------------ none runs

TEST(CommandRunner, WithoutARunningVelmoraTheDisplayOptionsOnlyStore) {
    FakeCommandPlatform platform;
    EXPECT_EQ(RunOptions(platform, {"--placement", "fill"}), 0);
    EXPECT_EQ(RunOptions(platform, {"--monitors", "span"}), 0);
    // The full list of writes, in order, shows that nothing else was stored on the way.
    EXPECT_EQ(platform.fake.store.writes, (std::vector<std::pair<std::string, std::string>>{
                                              {kKey + "placement", "fill"}, {kKey + "monitors", "span"}}));
    EXPECT_TRUE(platform.fake.wallpaper.paths.empty());
    EXPECT_TRUE(platform.asked.empty());
    EXPECT_EQ(platform.out + platform.err, "");
}

// Going back to `off` needs no running velmora: what the lock screen showed
// is put back at once; `same` only stores (the next change shows it).
TEST(CommandRunner, WithoutARunningVelmoraLockScreenOffPutsBackAtOnce) {
    FakeCommandPlatform platform;
    EXPECT_EQ(RunOptions(platform, {"--lockscreen", "same"}), 0);
    EXPECT_EQ(platform.fake.lockScreen.restores, 0);
    EXPECT_TRUE(platform.fake.lockScreen.shown.empty());
    EXPECT_EQ(RunOptions(platform, {"--lockscreen", "off"}), 0);
    EXPECT_EQ(platform.fake.lockScreen.restores, 1);
    // Both choices are stored, so putting the lock screen back comes in addition to the write.
    EXPECT_EQ(platform.fake.store.writes, (std::vector<std::pair<std::string, std::string>>{
                                              {kKey + "lockscreen", "same"}, {kKey + "lockscreen", "off"}}));
    EXPECT_EQ(platform.out + platform.err, "");
}

TEST(CommandRunner, ABadModeStoresNothingAndEndsWithTheUsageLine) {
    // The outcome must be the same either way, because the bad value is found while parsing.
    for (const bool running : {false, true}) {
        FakeCommandPlatform platform;
        platform.runs = {running};
        EXPECT_EQ(RunOptions(platform, {"--placement", "zoom"}), kUsageExitCode);
        EXPECT_EQ(platform.err,
                  "velmora: unknown placement 'zoom' (desktop, centre, tile, stretch, fit, fill or blur)\n" +
                      VelmoraUsageLine() + "\n");
        EXPECT_TRUE(platform.fake.store.writes.empty());
        EXPECT_TRUE(platform.asked.empty());
    }
}

TEST(CommandRunner, StatusPrintsTheStoredStateWithTheDisplaySettings) {
    FakeCommandPlatform platform;
    // Put straight into the values, so that the check for writes below sees only what --status
    // itself does.
    platform.fake.store.values[kKey + "monitors"] = "each";
    EXPECT_EQ(RunOptions(platform, {"--status"}), 0);
    EXPECT_EQ(platform.out.rfind("velmora is not running\n", 0), 0u) << platform.out;
    // No placement was stored, so it is reported as "desktop", while the stored monitors mode is
    // shown as it is.
    EXPECT_NE(platform.out.find("\nplacement: desktop\nmonitors: each\n"), std::string::npos) << platform.out;
    EXPECT_TRUE(platform.fake.store.writes.empty());
}

TEST(CommandRunner, NextChangesHereAndWaitsForTheChange) {
    FakeCommandPlatform platform;
    // The list file alone is enough; the test creates neither picture. With nothing stored about
    // the current one, --next moves on to the second entry.
    platform.fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n/p/2.bmp\r\n");
    EXPECT_EQ(RunOptions(platform, {"--next"}), 0);
    EXPECT_EQ(platform.fake.wallpaper.paths, std::vector<std::string>{"/p/2.bmp"});
    // FinishChanges has to be called once for the change, before the command returns.
    EXPECT_EQ(platform.finished, 1);

    // A new platform has no list file, so there is nothing to apply, and the command fails with 1
    // and a reason.
    FakeCommandPlatform empty;
    EXPECT_EQ(RunOptions(empty, {"--next"}), 1);
    EXPECT_EQ(empty.err, "velmora: nothing was changed: the image list has no picture to apply\n");
}

// The choice is kept as "1" or "0" under the key, and neither option prints anything.
TEST(CommandRunner, PauseAndResumeWithoutAVelmoraStoreTheChoice) {
    FakeCommandPlatform platform;
    EXPECT_EQ(RunOptions(platform, {"--pause"}), 0);
    EXPECT_EQ(platform.fake.store.Get(kKey + "paused"), "1");
    EXPECT_EQ(RunOptions(platform, {"--resume"}), 0);
    EXPECT_EQ(platform.fake.store.Get(kKey + "paused"), "0");
    EXPECT_EQ(platform.out, "");
    EXPECT_EQ(platform.err, "");
    EXPECT_TRUE(platform.asked.empty());
}

// These two make sense only for an existing instance. Unlike --next or --pause there is no work to
// do here instead, so they fail with 1 and store nothing.
TEST(CommandRunner, TheCommandsForARunningVelmoraFailWithoutOne) {
    for (const char* option : {"--show", "--quit"}) {
        FakeCommandPlatform platform;
        EXPECT_EQ(RunOptions(platform, {option}), 1) << option;
        EXPECT_EQ(platform.err, "velmora is not running\n") << option;
        EXPECT_TRUE(platform.fake.store.writes.empty()) << option;
    }
}

TEST(CommandRunner, HelpVersionAndUsageNeedNoVelmora) {
    FakeCommandPlatform platform;
    // An instance is present on purpose, so the empty list of requests at the end shows that it
    // was left alone.
    platform.runs = {true};
    EXPECT_EQ(RunOptions(platform, {"--help"}), 0);
    EXPECT_EQ(platform.out, VelmoraHelpText());
    platform.out.clear();
    EXPECT_EQ(RunOptions(platform, {"--version"}), 0);
    EXPECT_EQ(platform.out, "velmora 3.0\n");
    // Two commands together are refused by the parser, so neither the change nor the quit is asked
    // for.
    EXPECT_EQ(RunOptions(platform, {"--next", "--quit"}), kUsageExitCode);
    EXPECT_EQ(platform.err, "velmora: only one option at a time\n" + VelmoraUsageLine() + "\n");
    EXPECT_TRUE(platform.asked.empty());
}

// ---------------------------------------------------------- folders

class FolderOptions : public ::testing::Test {
protected:
    FolderOptions() {
        // The services point to the fixture's own reader, which supplies the pictures that get
        // counted.
        platform_.fake.services.folders = &reader_;
        platform_.fake.dir.Write("pics/a.jpg", "x");
        // A plain file, for the case where a path exists but is not a folder.
        platform_.fake.dir.Write("a-file", "x");
        reader_.AddFile(platform_.fake.dir.File("pics/a.jpg"));
        // This picture is given to the reader without being written here, which lets the count of
        // a folder include its subfolders.
        reader_.AddFile(platform_.fake.dir.File("pics/sub/b.png"));
        pics_ = platform_.fake.dir.File("pics");
    }
    std::string StoredList() { return platform_.fake.dir.Read("windows/Velmora.folders"); }

    FakeCommandPlatform platform_;
    fakes::FakeFolderReader reader_;
    std::string pics_;
};

TEST_F(FolderOptions, WithoutARunningVelmoraTheListIsStoredAndCounted) {
    // The trailing slash is dropped before storing, so adding the same folder without it next is
    // recognised as a duplicate. That still ends with 0.
    EXPECT_EQ(RunOptions(platform_, {"--add-folder", pics_ + "/"}), 0);
    EXPECT_EQ(platform_.out, "Added the folder " + pics_ + ".\n");
    // The file has a header line and then one line per folder: a mark, a tab and the path, with
    // "-" for no mark.
    EXPECT_EQ(StoredList(), "velmora folders 1\n-\t" + pics_ + "\n");
    platform_.out.clear();
    EXPECT_EQ(RunOptions(platform_, {"--add-folder", pics_}), 0);
    EXPECT_EQ(platform_.out, "The folder " + pics_ + " is already on the list; nothing was added.\n");
    platform_.out.clear();
    EXPECT_EQ(RunOptions(platform_, {"--folders"}), 0);
    // The count comes first: a.jpg and sub/b.png make 2.
    EXPECT_EQ(platform_.out, "2\t" + pics_ + "\n");
    platform_.out.clear();
    EXPECT_EQ(RunOptions(platform_, {"--remove-folder", pics_}), 0);
    EXPECT_EQ(platform_.out, "Removed the folder " + pics_ + ".\n");
    // Removing the last folder leaves the header in place.
    EXPECT_EQ(StoredList(), "velmora folders 1\n");
    EXPECT_EQ(platform_.err, "");
    EXPECT_TRUE(platform_.asked.empty());
}

TEST_F(FolderOptions, DarkMarksAreStoredListedAndChangedWithoutARunningVelmora) {
    platform_.fake.dir.Write("night/n.png", "x");
    reader_.AddFile(platform_.fake.dir.File("night/n.png"));
    const std::string night = platform_.fake.dir.File("night");
    // The steps share one list, so their order matters. Adding a folder that is already listed
    // changes its mark when the mark differs, in both directions.
    const std::vector<std::pair<std::vector<std::string>, std::string>> steps = {
        {{"--add-folder", pics_}, "Added the folder " + pics_ + ".\n"},
        {{"--add-folder", night, "--dark"}, "Added the folder " + night + " for dark mode.\n"},
        {{"--folders"}, "2\t" + pics_ + "\n1\t" + night + "\tdark\n"},
        {{"--dark", "--add-folder", pics_}, "The folder " + pics_ + " is now marked for dark mode.\n"},
        {{"--add-folder", night}, "The folder " + night + " is no longer marked for dark mode.\n"},
        {{"--folders"}, "2\t" + pics_ + "\tdark\n1\t" + night + "\n"},
    };
    for (const auto& [arguments, out] : steps) {
        platform_.out.clear();
        EXPECT_EQ(RunOptions(platform_, arguments), 0) << arguments[0];
        EXPECT_EQ(platform_.out, out);
    }
    // Changing a mark keeps the folder's place in the list.
    EXPECT_EQ(StoredList(), "velmora folders 1\ndark\t" + pics_ + "\n-\t" + night + "\n");
    EXPECT_EQ(platform_.err, "");
}

TEST_F(FolderOptions, ARunningVelmoraIsAskedToAddADarkFolder) {
    platform_.runs = {true};
    platform_.reply = "Added the folder " + pics_ + " for dark mode.\n";
    EXPECT_EQ(RunOptions(platform_, {"--add-folder", pics_, "--dark"}), 0);
    EXPECT_EQ(platform_.asked, (std::vector<ControlRequest>{{ControlVerb::AddDarkFolder, pics_}}));
    // A dark folder that does not exist is refused here, as any other.
    EXPECT_EQ(RunOptions(platform_, {"--add-folder", pics_ + "/none", "--dark"}), 2);
    // Still the one request from the first call, so the missing folder was never sent.
    EXPECT_EQ(platform_.asked.size(), 1u);
}

TEST_F(FolderOptions, AFolderThatCannotBeAddedEndsWithTwoWhetherOrNotVelmoraRuns) {
    const std::string missing = platform_.fake.dir.File("missing");
    const std::string file = platform_.fake.dir.File("a-file");
    for (const bool running : {false, true}) {
        // The third pair fails because the new platform has no stored list, although the folder
        // itself exists.
        for (const auto& [arguments, err] : std::vector<std::pair<std::vector<std::string>, std::string>>{
                 {{"--add-folder", missing},
                  "velmora: The folder " + missing + " does not exist; nothing was added.\n"},
                 {{"--add-folder", file}, "velmora: " + file + " is not a folder; nothing was added.\n"},
                 {{"--remove-folder", pics_},
                  "velmora: The folder " + pics_ + " is not on the list; nothing was removed.\n"},
             }) {
            FakeCommandPlatform platform;
            platform.fake.services.folders = &reader_;
            platform.runs = {running};
            EXPECT_EQ(RunOptions(platform, arguments), 2) << arguments[1];
            EXPECT_EQ(platform.err, err);
            EXPECT_TRUE(platform.asked.empty()) << "nothing is asked of a running velmora";
            // A refused change must not leave even an empty list file behind.
            EXPECT_FALSE(platform.fake.dir.Exists("windows/Velmora.folders"));
        }
    }
}

TEST_F(FolderOptions, ARunningVelmoraIsAskedWithTheFolderMadeAbsolute) {
    platform_.runs = {true};
    platform_.reply = "Added the folder " + pics_ + ".\n";
    // The path is reduced before it is sent: "/./" drops out and "sub/.." cancels, which leaves
    // pics_. A relative path would mean something else in a process with another working
    // directory.
    EXPECT_EQ(RunOptions(platform_, {"--add-folder", pics_ + "/./sub/.."}), 0);
    EXPECT_EQ(platform_.asked, (std::vector<ControlRequest>{{ControlVerb::AddFolder, pics_}}));
    EXPECT_EQ(platform_.out, *platform_.reply);
    EXPECT_FALSE(platform_.fake.dir.Exists("windows/Velmora.folders")) << "the running velmora stores it";
}

} // namespace
} // namespace velmora
