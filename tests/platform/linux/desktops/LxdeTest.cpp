// LXDE: pcmanfm's commands for a picture and a plan.
#include "DesktopTestSupport.h"

#include "platform/linux/DesktopWallpaper.h"
#include "tests/support/FakeServices.h"

#include "platform/linux/desktops/Lxde.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmora {
namespace {

using namespace test;

TEST(LxdeStepsTest, APictureAndAPlan) {
    EXPECT_EQ(FirstAlternatives(linux_desktop::LxdePictureSteps("/p/a b.bmp")),
              (std::vector<Argv>{{"pcmanfm", "--set-wallpaper", "/p/a b.bmp"}}));
    EXPECT_EQ(FirstAlternatives(linux_desktop::LxdePictureSteps("")),
              (std::vector<Argv>{{"pcmanfm", "--wallpaper-mode=color"}}));
    struct Case {
        Placement placement;
        MonitorMode mode;
        std::vector<Argv> commands;
    };
    // Its own mode, or the canvas across the screen.
    const std::vector<Case> cases = {
        {Placement::Fill,
         MonitorMode::Same,
         {{"pcmanfm", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=crop"}}},
        {Placement::Centre,
         MonitorMode::Same,
         {{"pcmanfm", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=center"}}},
        {Placement::Tile,
         MonitorMode::Each,
         {{"pcmanfm", "--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=screen"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.placement, c.mode));
        EXPECT_EQ(FirstAlternatives(linux_desktop::LxdePlanSteps(Plan(c.placement, c.mode))), c.commands);
    }
}

TEST(LxdeStepsTest, WithoutACanvasTheSingleImageDesktopsShowTheChosenPicture) {
    DisplayPlan plan = Plan(Placement::Fit, MonitorMode::Each);
    plan.canvas.clear();
    EXPECT_EQ(FirstAlternatives(linux_desktop::LxdePlanSteps(plan)),
              (std::vector<Argv>{{"pcmanfm", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=fit"}}));
}

using LxdeDesktopTest = DesktopSetterTest;

TEST_F(LxdeDesktopTest, EveryMonitorGetsThePictureAndTheDefaultsPutTheOwnModeBack) {
    // No X server answers there, so the monitors are those of the plan (or
    // of the settings files). The stand-in pcmanfm keeps its socket as the
    // real one does: gone once its desktop is off, there once it is on.
    test::ScopedEnv display("DISPLAY", ":97");
    fakes.AddScript("pcmanfm",
                    "socket=\"$XDG_RUNTIME_DIR/pcmanfm-socket--97\"\n"
                    "case \"$1\" in\n"
                    "--desktop-off) rm -f \"$socket\" ;;\n"
                    "--desktop) : > \"$socket\" ;;\n"
                    "esac\n");
    dir.Write("runtime/pcmanfm-socket--97", "");
    dir.Write("config/pcmanfm/LXDE/desktop-items-0.conf", "[*]\nwallpaper_mode=crop\nwallpaper=/old.png\n");
    // The desktop starts again detached from us: its call comes when it comes.
    const auto callsOnceThere = [&](std::size_t count) {
        for (int i = 0; i < 250 && fakes.Calls("pcmanfm").size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return fakes.Calls("pcmanfm");
    };
    const Argv off = {"--desktop-off"};
    const Argv on = {"--desktop", "--profile", "LXDE"};
    fakes::FakeSettingsStore store;
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("LXDE"), std::chrono::seconds(5), &store)
                     .ChangePlan(Plan(Placement::Tile, MonitorMode::Each)));
    // pcmanfm's own command would reach the first monitor only, and pcmanfm
    // reads the monitors' settings files when its desktop starts: every
    // file gets the picture, and the desktop starts again.
    EXPECT_EQ(callsOnceThere(2), (std::vector<Argv>{off, on}));
    const std::string first = "config/pcmanfm/LXDE/desktop-items-0.conf";
    const std::string second = "config/pcmanfm/LXDE/desktop-items-1.conf";
    EXPECT_EQ(dir.Read(first), "[*]\nwallpaper_mode=screen\nwallpaper=/c/canvas.bmp\n");
    EXPECT_EQ(dir.Read(second), "[*]\nwallpaper=/c/canvas.bmp\nwallpaper_mode=screen\n");

    // The defaults put each monitor's own mode back; the second had none (no
    // picture), so for a picture it takes the mode pcmanfm gives a picture.
    EXPECT_FALSE(
        linux_desktop::DesktopWallpaper(Desktop("LXDE"), std::chrono::seconds(5), &store).Change("/p/x.bmp"));
    EXPECT_EQ(callsOnceThere(4), (std::vector<Argv>{off, on, off, on}));
    EXPECT_EQ(dir.Read(first), "[*]\nwallpaper_mode=crop\nwallpaper=/p/x.bmp\n");
    EXPECT_EQ(dir.Read(second), "[*]\nwallpaper=/p/x.bmp\nwallpaper_mode=fit\n");
}

TEST_F(LxdeDesktopTest, OneMonitorChangesAtOnceWithoutAStartOfTheDesktop) {
    test::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    fakes.AddRecorder("pcmanfm");
    DisplayPlan plan = Plan(Placement::Fit, MonitorMode::Same);
    plan.monitors.pop_back();
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("LXDE")).ChangePlan(plan));
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("LXDE")).Change("/p/x.bmp"));
    EXPECT_EQ(fakes.Calls("pcmanfm"),
              (std::vector<Argv>{{"--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=fit"},
                                 {"--set-wallpaper", "/p/x.bmp"}}));
}

} // namespace
} // namespace velmora
