// LXQt: pcmanfm-qt's commands, with the mode its settings name.
#include "DesktopTestSupport.h"

#include "tests/support/FakeServices.h"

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
    // pcmanfm-qt draws one picture across all monitors: the canvas,
    // stretched (1:1), wherever there is one, in every mode.
    const Argv canvas = {"pcmanfm-qt", "--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=stretch"};
    const std::vector<Case> cases = {
        {Placement::Fit, MonitorMode::Same, {canvas}},     {Placement::Fill, MonitorMode::Same, {canvas}},
        {Placement::Centre, MonitorMode::Same, {canvas}},  {Placement::Centre, MonitorMode::Span, {canvas}},
        {Placement::Desktop, MonitorMode::Each, {canvas}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.placement, c.mode));
        EXPECT_EQ(FirstAlternatives(linux_desktop::LxqtPlanSteps(Plan(c.placement, c.mode))), c.commands);
    }
}

TEST(LxqtStepsTest, WithoutACanvasThePictureGoesInThePlacementsMode) {
    struct Case {
        Placement placement;
        std::string ownMode;
        std::string mode;
    };
    const std::vector<Case> cases = {
        {Placement::Fit, "stretch", "fit"},
        {Placement::Fill, "stretch", "zoom"},
        {Placement::Centre, "stretch", "center"},
        {Placement::Desktop, "tile", "tile"},
    };
    for (const Case& c : cases) {
        DisplayPlan plan = Plan(c.placement, MonitorMode::Same);
        plan.canvas.clear();
        EXPECT_EQ(FirstAlternatives(linux_desktop::LxqtPlanSteps(plan, c.ownMode)),
                  (std::vector<Argv>{
                      {"pcmanfm-qt", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=" + c.mode}}));
    }
}

using LxqtDesktopTest = DesktopSetterTest;

TEST_F(LxqtDesktopTest, LxqtKeepsTheModeOfTheDesktopsSettings) {
    fakes.AddRecorder("pcmanfm-qt");
    linux_desktop::DesktopWallpaper(Desktop("LXQt")).Set("/p/x.bmp");
    dir.Write("config/pcmanfm-qt/lxqt/settings.conf", "[Desktop]\nWallpaperMode=fit\n");
    linux_desktop::DesktopWallpaper(Desktop("LXQt")).Set("/p/y.bmp");
    EXPECT_EQ(fakes.Calls("pcmanfm-qt"),
              (std::vector<Argv>{{"--set-wallpaper", "/p/x.bmp", "--wallpaper-mode=stretch"},
                                 {"--set-wallpaper", "/p/y.bmp", "--wallpaper-mode=fit"}}));
}

TEST_F(LxqtDesktopTest, EachChangeIsSavedAndTheDefaultsPutTheOwnModeBack) {
    fakes.AddRecorder("pcmanfm-qt");
    const std::string settings = "config/pcmanfm-qt/lxqt/settings.conf";
    dir.Write(settings,
              "[Desktop]\nWallpaperMode=zoom\nWallpaper=/old.png\nShowHidden=true\n\n[Behavior]\nx=1\n");
    fakes::FakeSettingsStore store;
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("LXQt"), std::chrono::seconds(5), &store)
                     .ChangePlan(Plan(Placement::Fit, MonitorMode::Same)));
    // Saved as well: pcmanfm-qt before 1.4 does not save the mode itself.
    EXPECT_EQ(
        dir.Read(settings),
        "[Desktop]\nWallpaperMode=stretch\nWallpaper=/c/canvas.bmp\nShowHidden=true\n\n[Behavior]\nx=1\n");
    EXPECT_FALSE(
        linux_desktop::DesktopWallpaper(Desktop("LXQt"), std::chrono::seconds(5), &store).Change("/p/x.bmp"));
    EXPECT_EQ(fakes.Calls("pcmanfm-qt"),
              (std::vector<Argv>{{"--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=stretch"},
                                 {"--wallpaper-mode=zoom"},
                                 {"--set-wallpaper", "/p/x.bmp", "--wallpaper-mode=zoom"}}));
    EXPECT_EQ(dir.Read(settings),
              "[Desktop]\nWallpaperMode=zoom\nWallpaper=/p/x.bmp\nShowHidden=true\n\n[Behavior]\nx=1\n");
}

} // namespace
} // namespace velmora
