// The wlroots compositors' backend: what swaybg is asked to show, and
// hyprpaper on Hyprland through hyprctl, with what it cannot do told.
#include "DesktopTestSupport.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/desktops/Wlroots.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace test;
using linux_desktop::SwaybgPicture;
using linux_desktop::WallpaperProblem;

MonitorPicture Showing(Monitor monitor, std::string source, std::string rendered = "") {
    MonitorPicture picture;
    picture.monitor = std::move(monitor);
    picture.source = std::move(source);
    picture.rendered = std::move(rendered);
    return picture;
}

DisplayPlan TwoOutputs(Placement placement, MonitorMode mode) {
    DisplayPlan plan;
    plan.placement = placement;
    plan.mode = mode;
    plan.picture = "/p/a.bmp";
    plan.monitors.push_back(Showing({"DP-1", 0, 0, 1920, 1080}, "/p/a.bmp", "/c/1.bmp"));
    plan.monitors.push_back(Showing({"HDMI-A-1", 1920, 0, 1280, 1024}, "/p/b.bmp", "/c/2.bmp"));
    return plan;
}

TEST(WlrootsStepsTest, SwaybgShowsEachOutputsPictureWithThePlacementsMode) {
    EXPECT_EQ(linux_desktop::SwaybgPictureFor("/p/a.bmp"),
              (std::vector<SwaybgPicture>{{"*", "/p/a.bmp", "fill"}}));
    EXPECT_EQ(
        linux_desktop::SwaybgPlanPictures(TwoOutputs(Placement::Centre, MonitorMode::Each)),
        (std::vector<SwaybgPicture>{{"DP-1", "/p/a.bmp", "center"}, {"HDMI-A-1", "/p/b.bmp", "center"}}));
    // A span's rendered parts fill their outputs exactly.
    EXPECT_EQ(
        linux_desktop::SwaybgPlanPictures(TwoOutputs(Placement::Fit, MonitorMode::Span)),
        (std::vector<SwaybgPicture>{{"DP-1", "/c/1.bmp", "stretch"}, {"HDMI-A-1", "/c/2.bmp", "stretch"}}));
}

class HyprpaperTest : public DesktopSetterTest {
protected:
    static SessionInfo Hyprland() {
        SessionInfo session{"Hyprland", "wayland", false, false};
        session.hasWaylandDisplay = session.offersLayerShell = true;
        return session;
    }
};

TEST_F(HyprpaperTest, HyprlandWithHyprpaperIsToldThroughHyprctl) {
    fakes.AddRecorder("hyprctl");
    EXPECT_EQ(linux_desktop::DesktopWallpaper(Hyprland()).Change("/p/a.bmp"), std::nullopt);
    EXPECT_EQ(fakes.Calls("hyprctl"), (std::vector<Argv>{{"hyprpaper", "listloaded"},
                                                         {"hyprpaper", "preload", "/p/a.bmp"},
                                                         {"hyprpaper", "wallpaper", ",/p/a.bmp"},
                                                         {"hyprpaper", "unload", "unused"}}));
}

TEST_F(HyprpaperTest, APlacementHyprpaperCannotShowIsSaidAndTheRestShown) {
    struct Case {
        Placement placement;
        MonitorMode mode;
        std::string firstTarget;
        bool told;
    } cases[] = {
        {Placement::Fit, MonitorMode::Each, "DP-1,contain:/p/a.bmp", false},
        {Placement::Fill, MonitorMode::Each, "DP-1,/p/a.bmp", false},
        {Placement::Tile, MonitorMode::Each, "DP-1,/p/a.bmp", true},
        {Placement::Centre, MonitorMode::Same, "DP-1,/p/a.bmp", true},
        {Placement::Tile, MonitorMode::Span, "DP-1,/c/1.bmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PlacementWord(c.placement)) + " " + std::string(MonitorModeWord(c.mode)));
        FakePrograms own;
        own.AddRecorder("hyprctl");
        const std::optional<WallpaperProblem> problem =
            linux_desktop::DesktopWallpaper(Hyprland()).ChangePlan(TwoOutputs(c.placement, c.mode));
        const auto calls = own.Calls("hyprctl");
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(calls[calls.size() - 3].back(), c.firstTarget);
        ASSERT_EQ(problem.has_value(), c.told);
        if (!problem) continue;
        EXPECT_EQ(problem->kind, WallpaperProblem::Kind::PlanNotApplied);
        const std::string text = linux_desktop::WallpaperProblemText(*problem);
        EXPECT_NE(text.find("\"" + std::string(PlacementWord(c.placement)) + "\""), std::string::npos)
            << text;
        EXPECT_EQ(text.find("was not changed"), std::string::npos) << text;
    }
}

// Without hyprpaper answering, Hyprland is a wlroots compositor like the
// others: swaybg, which names its package when it is missing.
TEST_F(HyprpaperTest, WithoutHyprpaperSwaybgDrawsAndIsNamedWhenMissing) {
    ScopedEnv onlyFakes("PATH", fakes.Directory());
    fakes.AddRecorder("hyprctl", 1);
    dir.Write("a.bmp", "BM");
    const std::optional<WallpaperProblem> problem =
        linux_desktop::DesktopWallpaper(Hyprland()).Change(dir.File("a.bmp"));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, WallpaperProblem::Kind::ToolMissing);
    EXPECT_EQ(problem->tool, "swaybg");
}

} // namespace
} // namespace velmora
