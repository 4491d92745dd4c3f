// A Wayland session without X on a wlroots compositor (a headless sway
// whose IPC socket is not given, as on river, labwc or Hyprland): the
// session is recognised by what the compositor offers, its outputs are the
// monitors, and swaybg shows each output its own picture.
#include "tests/platform/linux/HeadlessSway.h"
#include "tests/platform/linux/PlatformTestSupport.h"

#include "layout/DisplayRender.h"
#include "platform/linux/ChildProcess.h"
#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/LinuxMonitors.h"
#include "platform/linux/SwaybgProcesses.h"
#include "platform/linux/WaylandOutputs.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace velmora {
namespace {

using linux_desktop::DesktopKind;
using linux_desktop::SessionInfo;
using namespace std::chrono_literals;

class WlrootsSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sway_.Ready()) GTEST_SKIP() << sway_.Problem();
        sway_.EnterSession();
        ::unsetenv("SWAYSOCK");
        ::unsetenv("XDG_CURRENT_DESKTOP");
        ::unsetenv("XDG_SESSION_TYPE");
        dir_.Write("red.bmp", fixtures::SolidBmp(64, 48, 255, 0, 0));
        dir_.Write("blue.bmp", fixtures::SolidBmp(64, 48, 0, 0, 255));
    }
    std::string File(const char* name) const { return dir_.File(name); }
    // Polls until `output` shows `colour` at (x, y).
    bool Shows(const std::string& output, unsigned colour, int x = 100, int y = 100) const {
        for (int i = 0; i < 100; ++i) {
            if (sway_.PixelOf(output, x, y) == colour) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    test::HeadlessSway sway_;
    fakes::TempDir dir_;
};

TEST_F(WlrootsSessionTest, TheLayerShellMakesItAWlrootsSessionWithTheCompositorsOutputs) {
    const SessionInfo session = SessionInfo::FromEnvironment();
    EXPECT_TRUE(session.hasWaylandDisplay);
    EXPECT_TRUE(session.offersLayerShell);
    EXPECT_FALSE(session.hasDisplay);
    EXPECT_EQ(linux_desktop::ChooseDesktop(session), DesktopKind::Wlroots);
    EXPECT_TRUE(linux_desktop::MinimisedWindowsComeBack());

    const std::vector<Monitor> monitors = linux_desktop::LinuxMonitors().Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].name, "HEADLESS-1");
    EXPECT_EQ(monitors[1].name, "HEADLESS-2");
    EXPECT_EQ(monitors[1].x, 1280);
    EXPECT_EQ(monitors[1].width, 1280);
    EXPECT_EQ(monitors[1].height, 720);
}

// A panel at scale 2 is half as wide in the compositor's layout: the
// monitors keep the panels' pixels, and the layout is scaled so that the
// next output does not overlap it.
TEST_F(WlrootsSessionTest, AScaledOutputKeepsItsPanelsPixelsAndOverlapsNoOther) {
    ASSERT_TRUE(linux_desktop::RunBounded(
                    {"swaymsg", "-s", sway_.SwaySocket(), "output", "HEADLESS-1", "scale", "2"}, 5s)
                    .Succeeded());
    std::vector<Monitor> monitors;
    for (int i = 0; i < 100; ++i) {
        monitors = linux_desktop::LinuxMonitors().Monitors();
        if (monitors.size() == 2 && monitors[1].x != 1280 / 2) break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(monitors,
              (std::vector<Monitor>{{"HEADLESS-1", 0, 0, 1280, 720}, {"HEADLESS-2", 1280, 0, 1280, 720}}));
}

TEST_F(WlrootsSessionTest, EachOutputShowsItsPictureAndANewOutputGetsTheSharedOne) {
    std::vector<Monitor> monitors = linux_desktop::LinuxMonitors().Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    linux_desktop::DesktopWallpaper setter;
    DisplayPlan plan;
    plan.placement = Placement::Fill;
    plan.mode = MonitorMode::Each;
    plan.picture = File("red.bmp");
    plan.monitors.resize(2);
    plan.monitors[0].monitor = monitors[0];
    plan.monitors[0].source = File("red.bmp");
    plan.monitors[1].monitor = monitors[1];
    plan.monitors[1].source = File("blue.bmp");
    ASSERT_EQ(setter.ChangePlan(plan), std::nullopt);
    EXPECT_TRUE(Shows("HEADLESS-1", 0xff0000u));
    EXPECT_TRUE(Shows("HEADLESS-2", 0x0000ffu));

    // One picture for all: an output that appears later shows it too.
    ASSERT_EQ(setter.Change(File("blue.bmp")), std::nullopt);
    EXPECT_TRUE(Shows("HEADLESS-1", 0x0000ffu));
    ASSERT_TRUE(
        linux_desktop::RunBounded({"swaymsg", "-s", sway_.SwaySocket(), "create_output"}, 5s).Succeeded());
    EXPECT_TRUE(Shows("HEADLESS-3", 0x0000ffu));
}

// The picture rendered for each output as a change renders it: `fit` of a
// 4:3 picture on 16:9 outputs has bars left and right, and they are black
// (ours), not the colour swaybg would fill around its own fit.
TEST_F(WlrootsSessionTest, FitAndCentreBarsAreBlackOnEveryOutput) {
    linux_desktop::DesktopWallpaper setter;
    for (Placement placement : {Placement::Fit, Placement::Centre}) {
        SCOPED_TRACE(std::string(PlacementWord(placement)));
        DisplayRequest request;
        request.placement = placement;
        request.mode = MonitorMode::Each;
        request.picture = File("red.bmp");
        request.pictureFor["HEADLESS-2"] = File("blue.bmp");
        request.monitors = linux_desktop::LinuxMonitors().Monitors();
        ASSERT_EQ(request.monitors.size(), 2u);
        request.cacheFolder = dir_.File("cache-" + std::string(PlacementWord(placement)));
        request.outputs = setter.OutputsFor(placement, MonitorMode::Each);
        const std::optional<DisplayPlan> plan = RenderDisplay(request);
        ASSERT_TRUE(plan);
        ASSERT_EQ(setter.ChangePlan(*plan), std::nullopt);
        EXPECT_TRUE(Shows("HEADLESS-1", 0xff0000u, 640, 360));
        EXPECT_TRUE(Shows("HEADLESS-2", 0x0000ffu, 640, 360));
        // Fit: 960 wide in the middle; centre: 64x48 in the middle.
        EXPECT_TRUE(Shows("HEADLESS-1", 0x000000u, 40, 360));
        EXPECT_TRUE(Shows("HEADLESS-2", 0x000000u, 1240, 360));
    }
}

// A one-off change without sway's IPC leaves swaybg running; once sway's
// IPC is there, sway draws the background itself and those processes end.
TEST_F(WlrootsSessionTest, OnceSwayIsToldItselfTheSwaybgOfAnEarlierRunEnds) {
    {
        linux_desktop::DesktopWallpaper oneOff;
        oneOff.KeepProgramsAtExit();
        ASSERT_EQ(oneOff.Change(File("red.bmp")), std::nullopt);
        ASSERT_TRUE(Shows("HEADLESS-1", 0xff0000u));
    }
    const std::string record = linux_desktop::SwaybgRecordFile();
    const std::string left = fakes::TempDir::ReadBytes(record);
    ASSERT_FALSE(left.empty());
    const pid_t pid = static_cast<pid_t>(std::stol(left));
    ASSERT_EQ(::kill(pid, 0), 0) << "the one-off change's swaybg runs on";

    ::setenv("SWAYSOCK", sway_.SwaySocket().c_str(), 1);
    // sway's own swaybg runs as sway's user (nobody when the test is root).
    ::chmod(dir_.Path().c_str(), 0755);
    linux_desktop::DesktopWallpaper withIpc;
    ASSERT_EQ(withIpc.Change(File("blue.bmp")), std::nullopt);
    EXPECT_TRUE(Shows("HEADLESS-1", 0x0000ffu));
    // Ended (and reaped by this process, which started it).
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(ended);
}

TEST_F(WlrootsSessionTest, ChangingDesktopEndsItsOwnSwaybg) {
    linux_desktop::DesktopWallpaper setter;
    ASSERT_EQ(setter.Change(File("red.bmp")), std::nullopt);
    ASSERT_TRUE(Shows("HEADLESS-1", 0xff0000u));
    // The session now names a desktop velmora cannot set: what velmora
    // started for the compositor goes, and the reason is told.
    ::setenv("XDG_SESSION_TYPE", "wayland", 1);
    ::setenv("WAYLAND_DISPLAY", "velmora-elsewhere", 1);
    const std::optional<linux_desktop::WallpaperProblem> problem = setter.Change(File("blue.bmp"));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, linux_desktop::WallpaperProblem::Kind::UnknownDesktop);
    sway_.EnterSession();
    EXPECT_TRUE(Shows("HEADLESS-1", test::kSwayGrey));
}

} // namespace
} // namespace velmora
