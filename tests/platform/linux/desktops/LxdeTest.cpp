// LXDE: pcmanfm's commands for a picture and a plan.
#include "DesktopTestSupport.h"

#include "platform/linux/DesktopWallpaper.h"
#include "tests/support/FakeServices.h"

#include "platform/linux/desktops/Lxde.h"

#include <gtest/gtest.h>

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
    fakes.AddRecorder("pcmanfm");
    dir.Write("config/pcmanfm/LXDE/desktop-items-0.conf", "[*]\nwallpaper_mode=crop\nwallpaper=/old.png\n");
    fakes::FakeSettingsStore store;
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("LXDE"), std::chrono::seconds(5), &store)
                     .ChangePlan(Plan(Placement::Tile, MonitorMode::Each)));
    // pcmanfm's command reaches the first monitor only: the second one's
    // settings file gets the same, and pcmanfm reads it again.
    const std::string second = "config/pcmanfm/LXDE/desktop-items-1.conf";
    EXPECT_EQ(dir.Read(second), "[*]\nwallpaper=/c/canvas.bmp\nwallpaper_mode=screen\n");
    EXPECT_FALSE(
        linux_desktop::DesktopWallpaper(Desktop("LXDE"), std::chrono::seconds(5), &store).Change("/p/x.bmp"));
    EXPECT_EQ(fakes.Calls("pcmanfm"),
              (std::vector<Argv>{{"--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=screen"},
                                 {"--reconfigure"},
                                 {"--wallpaper-mode=crop"},
                                 {"--reconfigure"},
                                 {"--set-wallpaper", "/p/x.bmp"},
                                 {"--reconfigure"}}));
    EXPECT_EQ(dir.Read(second), "[*]\nwallpaper=/p/x.bmp\nwallpaper_mode=crop\n");
}

} // namespace
} // namespace velmora
