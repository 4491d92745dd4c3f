// The wlroots compositors' backend: what swaybg is asked to show, and
// hyprpaper on Hyprland through hyprctl.
#include "DesktopTestSupport.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/desktops/Wlroots.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace test;
using linux_desktop::SwaybgPicture;
using linux_desktop::WallpaperProblem;

// The rendered file may be left out, which leaves that field empty. The arguments come by value
// and are moved into the entry, so callers can pass temporaries.
MonitorPicture Showing(Monitor monitor, std::string source, std::string rendered = "") {
    MonitorPicture picture;
    picture.monitor = std::move(monitor);
    picture.source = std::move(source);
    picture.rendered = std::move(rendered);
    return picture;
}

// Sources lie under /p and rendered files under /c, so an expected path shows which of the two was
// chosen. The plan's picture equals the first monitor's source; only the second, /p/b.bmp, tells a
// monitor's entry from the plan's picture. The second output starts at x = 1920, the right edge of
// the first.
DisplayPlan TwoOutputs(Placement placement, MonitorMode mode) {
    DisplayPlan plan;
    plan.placement = placement;
    plan.mode = mode;
    plan.picture = "/p/a.bmp";
    plan.monitors.push_back(Showing({"DP-1", 0, 0, 1920, 1080}, "/p/a.bmp", "/c/1.bmp"));
    plan.monitors.push_back(Showing({"HDMI-A-1", 1920, 0, 1280, 1024}, "/p/b.bmp", "/c/2.bmp"));
    return plan;
}

// Every placement but the desktop's own shows our rendered file, exactly
// the output's size: the bars of fit and centre are black, not swaybg's grey.
TEST(WlrootsStepsTest, SwaybgShowsTheRenderedFilesAndTheEntriesOnlyWithTheDesktopsOwnMode) {
    // A single picture names no output: "*" is swaybg's word for all of them.
    EXPECT_EQ(linux_desktop::SwaybgPictureFor("/p/a.bmp"),
              (std::vector<SwaybgPicture>{{"*", "/p/a.bmp", "fill"}}));
    // The vectors compare element by element, so the outputs must also come in the plan's order.
    const std::vector<SwaybgPicture> rendered = {{"DP-1", "/c/1.bmp", "stretch"},
                                                 {"HDMI-A-1", "/c/2.bmp", "stretch"}};
    // Six placements times three modes give 18 plans with one expected answer. Desktop is left out
    // because its answer depends on the mode.
    for (Placement placement : {Placement::Centre, Placement::Fit, Placement::Tile, Placement::Stretch,
                                Placement::Fill, Placement::Blur})
        for (MonitorMode mode : {MonitorMode::Same, MonitorMode::Each, MonitorMode::Span}) {
            SCOPED_TRACE(std::string(PlacementWord(placement)) + " " + std::string(MonitorModeWord(mode)));
            EXPECT_EQ(linux_desktop::SwaybgPlanPictures(TwoOutputs(placement, mode)), rendered);
        }
    // Here the sources are handed over and swaybg does the scaling, hence "fill" instead of
    // "stretch".
    EXPECT_EQ(linux_desktop::SwaybgPlanPictures(TwoOutputs(Placement::Desktop, MonitorMode::Each)),
              (std::vector<SwaybgPicture>{{"DP-1", "/p/a.bmp", "fill"}, {"HDMI-A-1", "/p/b.bmp", "fill"}}));
    // Span overrides even the desktop's own placement: DP-1 gets /c/1.bmp, not its entry /p/a.bmp.
    EXPECT_EQ(linux_desktop::SwaybgPlanPictures(TwoOutputs(Placement::Desktop, MonitorMode::Span)), rendered);
    // So the per-monitor files are rendered for them, and no canvas.
    linux_desktop::SessionInfo session{"river", "wayland", false, false};
    session.hasWaylandDisplay = session.offersLayerShell = true;
    const linux_desktop::WlrootsBackend backend(session, std::chrono::seconds(1));
    EXPECT_EQ(backend.OutputsFor(Placement::Centre, MonitorMode::Same), (RenderedOutputs{false, true}));
    // With the entries shown directly, nothing has to be rendered at all.
    EXPECT_EQ(backend.OutputsFor(Placement::Desktop, MonitorMode::Same), (RenderedOutputs{false, false}));
}

class HyprpaperTest : public DesktopSetterTest {
protected:
    // The session says nothing about hyprpaper. Whether it is there shows only when hyprctl is
    // run, so the fake's exit status decides which way a test takes.
    static SessionInfo Hyprland() {
        SessionInfo session{"Hyprland", "wayland", false, false};
        session.hasWaylandDisplay = session.offersLayerShell = true;
        return session;
    }
};

TEST_F(HyprpaperTest, HyprlandWithHyprpaperIsToldThroughHyprctl) {
    fakes.AddRecorder("hyprctl");
    EXPECT_EQ(linux_desktop::DesktopWallpaper(Hyprland()).Change("/p/a.bmp"), std::nullopt);
    // The order matters: listloaded finds out whether hyprpaper answers, the picture must be
    // preloaded before it can be shown, and unloading comes last, when the old picture is no
    // longer in use. The empty name before the comma means all monitors.
    EXPECT_EQ(fakes.Calls("hyprctl"), (std::vector<Argv>{{"hyprpaper", "listloaded"},
                                                         {"hyprpaper", "preload", "/p/a.bmp"},
                                                         {"hyprpaper", "wallpaper", ",/p/a.bmp"},
                                                         {"hyprpaper", "unload", "unused"}}));
}

// hyprpaper covers each monitor with our rendered file of its size, so
// every placement shows as asked; the desktop's own keeps the entries.
TEST_F(HyprpaperTest, EveryPlacementShowsTheRenderedFilesAndNothingIsLeftToSay) {
    struct Case {
        Placement placement;
        MonitorMode mode;
        std::string firstTarget;
    } cases[] = {
        {Placement::Fit, MonitorMode::Each, "DP-1,/c/1.bmp"},
        {Placement::Fill, MonitorMode::Each, "DP-1,/c/1.bmp"},
        {Placement::Tile, MonitorMode::Each, "DP-1,/c/1.bmp"},
        {Placement::Centre, MonitorMode::Same, "DP-1,/c/1.bmp"},
        {Placement::Tile, MonitorMode::Span, "DP-1,/c/1.bmp"},
        {Placement::Desktop, MonitorMode::Each, "DP-1,/p/a.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PlacementWord(c.placement)) + " " + std::string(MonitorModeWord(c.mode)));
        // A fresh set of fakes for each case keeps the calls of earlier cases out of the count;
        // the fixture's own set stays unused here.
        FakePrograms own;
        own.AddRecorder("hyprctl");
        const std::optional<WallpaperProblem> problem =
            linux_desktop::DesktopWallpaper(Hyprland()).ChangePlan(TwoOutputs(c.placement, c.mode));
        const auto calls = own.Calls("hyprctl");
        // Without this check, size() - 3 on a short list would wrap around, as the size is
        // unsigned.
        ASSERT_GE(calls.size(), 4u);
        // Counted from the end: the call for HDMI-A-1 and the closing unload follow the one for
        // DP-1.
        EXPECT_EQ(calls[calls.size() - 3].back(), c.firstTarget);
        EXPECT_EQ(problem, std::nullopt);
    }
}

// Without hyprpaper answering, Hyprland is a wlroots compositor like the
// others: swaybg, which names its package when it is missing.
TEST_F(HyprpaperTest, WithoutHyprpaperSwaybgDrawsAndIsNamedWhenMissing) {
    // With nothing but the fakes on PATH, a swaybg installed on the test machine cannot be found.
    ScopedEnv onlyFakes("PATH", fakes.Directory());
    fakes.AddRecorder("hyprctl", 1);
    // The picture exists, so the missing tool is what remains to be reported.
    dir.Write("a.bmp", "BM");
    const std::optional<WallpaperProblem> problem =
        linux_desktop::DesktopWallpaper(Hyprland()).Change(dir.File("a.bmp"));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, WallpaperProblem::Kind::ToolMissing);
    EXPECT_EQ(problem->tool, "swaybg");
}

} // namespace
} // namespace velmora
