// swaybg per output on a wlroots compositor: a stand-in swaybg shows the
// order of starting and ending and the record of an earlier run; a
// headless sway shows the pictures themselves (grim reads each output).
#include "tests/platform/linux/HeadlessSway.h"

#include "platform/linux/SwaybgProcesses.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace velmora {
namespace {

using fakes::TempDir;
using linux_desktop::SwaybgPicture;
using linux_desktop::SwaybgProcesses;
using linux_desktop::WallpaperProblem;
using linux_desktop::WallpaperProblemText;
using namespace std::chrono_literals;

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0; }

// A swaybg that writes "start ARGS" when it starts and "end" when it is
// ended to `log`, or that ends at once with status 1 (as swaybg does
// without a compositor), first in PATH.
class StandInSwaybg {
public:
    explicit StandInSwaybg(bool endsAtOnce = false) {
        const std::string log = dir.File("log");
        const std::string script = endsAtOnce ? "#!/bin/sh\nexit 1\n"
                                              : "#!/bin/sh\n"
                                                "trap 'echo \"end $2\" >> \"" +
                                                    log +
                                                    "\"; kill $!; exit 0' TERM\n"
                                                    "echo \"start $*\" >> '" +
                                                    log +
                                                    "'\n"
                                                    "sleep 100 & wait\n";
        dir.Write("bin/swaybg", script);
        ::chmod(dir.File("bin/swaybg").c_str(), 0755);
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (dir.File("bin") + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
        dir.Write("a.bmp", fixtures::SolidBmp(4, 4, 255, 0, 0));
        dir.Write("b.bmp", fixtures::SolidBmp(4, 4, 0, 0, 255));
    }
    std::string Log() const { return dir.Read("log"); }
    std::string Record() const { return dir.File("swaybg.pids"); }

    TempDir dir;
};

TEST(SwaybgProcessesTest, StartsTheNewOneBeforeEndingTheOldAndEndsItsOwnAtExit) {
    StandInSwaybg swaybg;
    pid_t second = -1;
    {
        // Long enough for a shell to start under load: the log's order is
        // the order of starting and ending.
        SwaybgProcesses processes(swaybg.Record(), 300ms);
        ASSERT_EQ(processes.Show({{"*", swaybg.dir.File("a.bmp"), "fill"}}), std::nullopt);
        const pid_t first = processes.Running().at(0);
        ASSERT_EQ(processes.Show({{"HEADLESS-1", swaybg.dir.File("b.bmp"), "fit"},
                                  {"HEADLESS-2", swaybg.dir.File("a.bmp"), "center"}}),
                  std::nullopt);
        EXPECT_FALSE(Alive(first));
        ASSERT_EQ(processes.Running().size(), 2u);
        second = processes.Running().at(0);
        EXPECT_TRUE(Alive(second));
        // The two new ones start side by side, in either order; both
        // before the old one ends.
        std::vector<std::string> lines;
        std::istringstream log(swaybg.Log());
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), 4u) << swaybg.Log();
        std::sort(lines.begin() + 1, lines.begin() + 3);
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "start -o * -i " + swaybg.dir.File("a.bmp") + " -m fill",
                             "start -o HEADLESS-1 -i " + swaybg.dir.File("b.bmp") + " -m fit",
                             "start -o HEADLESS-2 -i " + swaybg.dir.File("a.bmp") + " -m center", "end *"}));
    }
    EXPECT_FALSE(Alive(second));
    EXPECT_FALSE(swaybg.dir.Exists("swaybg.pids"));
}

TEST(SwaybgProcessesTest, AFailedChangeKeepsWhatIsShownAndSaysWhy) {
    StandInSwaybg swaybg;
    SwaybgProcesses processes(swaybg.Record(), 50ms);
    ASSERT_EQ(processes.Show({{"*", swaybg.dir.File("a.bmp"), "fill"}}), std::nullopt);
    const pid_t shown = processes.Running().at(0);

    const std::optional<WallpaperProblem> unreadable =
        processes.Show({{"*", swaybg.dir.File("missing.bmp"), "fill"}});
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->kind, WallpaperProblem::Kind::PictureUnreadable);
    EXPECT_NE(WallpaperProblemText(*unreadable).find(swaybg.dir.File("missing.bmp")), std::string::npos);

    {
        StandInSwaybg endsAtOnce(true); // first in PATH now
        const std::optional<WallpaperProblem> ended =
            processes.Show({{"*", swaybg.dir.File("b.bmp"), "fill"}});
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->kind, WallpaperProblem::Kind::ToolFailed);
        EXPECT_EQ(ended->exitStatus, 1);
    }
    // A plan whose outputs have no names gives nothing to show.
    EXPECT_EQ(processes.Show({}), std::nullopt);
    EXPECT_EQ(processes.Running(), std::vector<pid_t>{shown});
    EXPECT_TRUE(Alive(shown));
}

TEST(SwaybgProcessesTest, AMissingSwaybgNamesItsPackage) {
    TempDir dir;
    dir.Write("a.bmp", fixtures::SolidBmp(4, 4, 255, 0, 0));
    ::setenv("PATH", dir.File("empty").c_str(), 1);
    SwaybgProcesses processes(dir.File("swaybg.pids"), 50ms);
    const std::optional<WallpaperProblem> problem = processes.Show({{"*", dir.File("a.bmp"), "fill"}});
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, WallpaperProblem::Kind::ToolMissing);
    EXPECT_NE(WallpaperProblemText(*problem).find("sudo apt install swaybg"), std::string::npos);
}

// A one-off change from the command line leaves its swaybg running; the
// next run ends it once its own has drawn, and never a process that only
// got the same id.
TEST(SwaybgProcessesTest, TheNextRunEndsWhatAnEarlierRunLeftRunning) {
    StandInSwaybg swaybg;
    pid_t left = -1;
    {
        SwaybgProcesses oneOff(swaybg.Record(), 50ms);
        ASSERT_EQ(oneOff.Show({{"*", swaybg.dir.File("a.bmp"), "fill"}}), std::nullopt);
        left = oneOff.Running().at(0);
        oneOff.KeepAtExit();
    }
    ASSERT_TRUE(Alive(left));
    // The record also names a process of another start time: not ours.
    const std::string record = swaybg.dir.Read("swaybg.pids");
    swaybg.dir.Write("swaybg.pids", record + std::to_string(::getpid()) + " 1\n");

    SwaybgProcesses next(swaybg.Record(), 50ms);
    ASSERT_EQ(next.Show({{"*", swaybg.dir.File("b.bmp"), "fill"}}), std::nullopt);
    // Ended by `next`, which does not reap what it did not start; here the
    // test process started it too, so the test reaps it.
    int status = 0;
    pid_t reaped = 0;
    for (int i = 0; i < 200 && (reaped = ::waitpid(left, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(reaped, left);
    EXPECT_EQ(next.Running().size(), 1u);
}

// ------------------------------------------------- on a headless sway

class SwaybgOnSwayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sway_.Ready()) GTEST_SKIP() << sway_.Problem();
        sway_.EnterSession();
        dir_.Write("red.bmp", fixtures::SolidBmp(64, 48, 255, 0, 0));
        dir_.Write("blue.bmp", fixtures::SolidBmp(64, 48, 0, 0, 255));
    }
    std::string File(const char* name) const { return dir_.File(name); }

    test::HeadlessSway sway_;
    TempDir dir_;
};

TEST_F(SwaybgOnSwayTest, EachOutputShowsItsOwnPictureUntilVelmoraEnds) {
    std::vector<pid_t> running;
    {
        SwaybgProcesses processes(dir_.File("swaybg.pids"));
        ASSERT_EQ(processes.Show(
                      {{"HEADLESS-1", File("red.bmp"), "fill"}, {"HEADLESS-2", File("blue.bmp"), "fill"}}),
                  std::nullopt);
        running = processes.Running();
        EXPECT_EQ(sway_.PixelOf("HEADLESS-1", 640, 360), 0xff0000u);
        EXPECT_EQ(sway_.PixelOf("HEADLESS-2", 10, 700), 0x0000ffu);
    }
    for (pid_t pid : running) EXPECT_FALSE(Alive(pid));
    EXPECT_EQ(sway_.PixelOf("HEADLESS-1", 640, 360), test::kSwayGrey);
}

TEST_F(SwaybgOnSwayTest, TheReplacementLeavesNoGap) {
    SwaybgProcesses processes(dir_.File("swaybg.pids"));
    ASSERT_EQ(processes.Show({{"*", File("red.bmp"), "stretch"}}), std::nullopt);
    ASSERT_EQ(sway_.PixelOf("HEADLESS-2", 640, 360), 0xff0000u);

    std::atomic<bool> changing{true};
    std::vector<std::optional<unsigned>> seen;
    std::thread watcher([&] {
        while (changing) seen.push_back(sway_.PixelOf("HEADLESS-2", 640, 360));
    });
    const std::optional<WallpaperProblem> problem = processes.Show({{"*", File("blue.bmp"), "stretch"}});
    std::this_thread::sleep_for(50ms);
    changing = false;
    watcher.join();
    ASSERT_EQ(problem, std::nullopt);
    ASSERT_FALSE(seen.empty());
    for (const std::optional<unsigned>& pixel : seen) {
        ASSERT_TRUE(pixel);
        EXPECT_TRUE(*pixel == 0xff0000u || *pixel == 0x0000ffu) << std::hex << *pixel;
    }
    EXPECT_EQ(sway_.PixelOf("HEADLESS-2", 640, 360), 0x0000ffu);
}

} // namespace
} // namespace velmora
