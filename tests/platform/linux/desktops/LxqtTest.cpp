// LXQt: pcmanfm-qt's commands, with the mode its settings name.
#include "DesktopTestSupport.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/desktops/Lxqt.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace test;

TEST(LxqtStepsTest, LxqtKeepsAModeThatDrawsThePicture) {
    struct Case {
        const char* settings;
        const char* mode;
    };
    const std::vector<Case> cases = {
        {"[Desktop]\nWallpaperMode=zoom\nWallpaper=/x.png\n", "zoom"},
        {"[Desktop]\r\nWallpaperMode=Center\r\n", "center"},
        {"[Desktop]\nWallpaperMode=tile\n[Other]\nWallpaperMode=fit\n", "tile"},
        {"[Desktop]\nWallpaperMode=none\n", "stretch"},
        {"[Desktop]\nWallpaperMode=color\n", "stretch"},
        {"[Other]\nWallpaperMode=fit\n", "stretch"},
        {"[Desktop]\nWallpaperMode=--help\n", "stretch"},
        {"", "stretch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(linux_desktop::LxqtWallpaperMode(c.settings), c.mode);
    }
}

TEST(LxqtStepsTest, APictureAndAPlan) {
    EXPECT_EQ(
        FirstAlternatives(linux_desktop::LxqtPictureSteps("/p/a b.bmp")),
        (std::vector<Argv>{{"pcmanfm-qt", "--set-wallpaper", "/p/a b.bmp", "--wallpaper-mode=stretch"}}));
    EXPECT_EQ(FirstAlternatives(linux_desktop::LxqtPictureSteps("")),
              (std::vector<Argv>{{"pcmanfm-qt", "--wallpaper-mode=color"}}));
    struct Case {
        Placement placement;
        MonitorMode mode;
        std::vector<Argv> commands;
    };
    const std::vector<Case> cases = {
        {Placement::Fit,
         MonitorMode::Same,
         {{"pcmanfm-qt", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=fit"}}},
        {Placement::Fill,
         MonitorMode::Same,
         {{"pcmanfm-qt", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=zoom"}}},
        {Placement::Centre,
         MonitorMode::Span,
         {{"pcmanfm-qt", "--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=stretch"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.placement, c.mode));
        EXPECT_EQ(FirstAlternatives(linux_desktop::LxqtPlanSteps(Plan(c.placement, c.mode))), c.commands);
    }
}

TEST(LxqtStepsTest, LxqtKeepsItsOwnModeForTheDesktopPlacement) {
    EXPECT_EQ(
        FirstAlternatives(linux_desktop::LxqtPlanSteps(Plan(Placement::Desktop, MonitorMode::Same), "tile")),
        (std::vector<Argv>{{"pcmanfm-qt", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=tile"}}));
}

using LxqtDesktopTest = DesktopSetterTest;

TEST_F(LxqtDesktopTest, LxqtKeepsTheModeOfTheDesktopsSettings) {
    test::ScopedEnv config("XDG_CONFIG_HOME", dir.File("config"));
    fakes.AddRecorder("pcmanfm-qt");
    linux_desktop::DesktopWallpaper(Desktop("LXQt")).Set("/p/x.bmp");
    dir.Write("config/pcmanfm-qt/lxqt/settings.conf", "[Desktop]\nWallpaperMode=fit\n");
    linux_desktop::DesktopWallpaper(Desktop("LXQt")).Set("/p/y.bmp");
    EXPECT_EQ(fakes.Calls("pcmanfm-qt"),
              (std::vector<Argv>{{"--set-wallpaper", "/p/x.bmp", "--wallpaper-mode=stretch"},
                                 {"--set-wallpaper", "/p/y.bmp", "--wallpaper-mode=fit"}}));
}

} // namespace
} // namespace velmora
