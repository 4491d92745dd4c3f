// LXDE: pcmanfm's commands for a picture and a plan.
#include "DesktopTestSupport.h"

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

} // namespace
} // namespace velmora
