// What each desktop is told for a placement and a monitors mode: the
// argument vectors, and the setter running them against stand-in tools.
#include "PlatformTestSupport.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/WallpaperCommands.h"
#include "platform/linux/WallpaperQueue.h"

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

namespace velmora {
namespace {

using linux_desktop::Argv;
using linux_desktop::DesktopKind;
using linux_desktop::SessionInfo;

// Two monitors of different size and aspect; "each" gives them different
// list entries, "span" their parts of the spanned picture.
DisplayPlan Plan(Placement placement, MonitorMode mode) {
    DisplayPlan plan;
    plan.placement = placement;
    plan.mode = mode;
    plan.picture = "/p/sea.bmp";
    // Only Each gives the second monitor a picture of its own; Same and Span both start from the
    // sea picture.
    const std::string second = mode == MonitorMode::Each ? "/p/moss.bmp" : "/p/sea.bmp";
    // The last two paths are the source picture and the part rendered for that monitor. The second
    // monitor starts at x 1920, right where the first ends, so the pair spans 3200 pixels.
    plan.monitors.push_back(test::Shown({"DP-1", 0, 0, 1920, 1080}, "/p/sea.bmp", "/c/r-DP-1.bmp"));
    plan.monitors.push_back(test::Shown({"HDMI-2", 1920, 0, 1280, 1024}, second, "/c/r-HDMI-2.bmp"));
    // The canvas is set for every mode, so the expected commands show whether a desktop chose it
    // or the picture. A test that wants none clears it.
    plan.canvas = "/c/canvas.bmp";
    return plan;
}

// The value is passed on as it stands, so callers include the single quotes that gsettings expects
// around a string.
Argv Gset(const char* schema, const char* key, const std::string& value) {
    return {"gsettings", "set", schema, key, value};
}

// A step can offer several commands for the same job. The desktops compared through this helper
// have exactly one each; Plasma has three, so its test reads the steps itself.
std::vector<Argv> FirstAlternatives(const std::vector<linux_desktop::CommandStep>& steps) {
    std::vector<Argv> commands;
    for (const linux_desktop::CommandStep& step : steps) {
        EXPECT_EQ(step.alternatives.size(), 1u);
        // EXPECT does not stop the test, so an empty step has to be passed over here before its
        // first element is read.
        if (!step.alternatives.empty()) commands.push_back(step.alternatives[0]);
    }
    return commands;
}

TEST(PlanStepsTest, EachDesktopGetsItsModeAndPictures) {
    const char* gnome = "org.gnome.desktop.background";
    const char* cinnamon = "org.cinnamon.desktop.background";
    const char* mate = "org.mate.background";
    const std::string sea = "'file:///p/sea.bmp'";
    const std::string canvas = "'file:///c/canvas.bmp'";
    // The option comes before the pictures, and the light and the dark key get the same URI, so
    // the picture does not depend on the colour style.
    auto gnomeSteps = [&](const char* option, const std::string& uri) {
        return std::vector<Argv>{Gset(gnome, "picture-options", std::string("'") + option + "'"),
                                 Gset(gnome, "picture-uri", uri), Gset(gnome, "picture-uri-dark", uri)};
    };
    auto sway = [](const char* output, const char* file, const char* mode) {
        return Argv{"swaymsg", "output", output, "bg", file, mode};
    };
    // Commands are compared as a whole list, so their number and order count as well as their
    // words.
    struct Case {
        DesktopKind desktop;
        Placement placement;
        MonitorMode mode;
        std::vector<Argv> commands;
    };
    // The same placement has a different word on each desktop: Fill is zoom on GNOME and LXQt,
    // crop on LXDE and fill on sway. The canvas has its own: spanned, screen on LXDE, stretch on
    // LXQt. Fit with Each on GNOME thus gives spanned and the canvas, not scaled. The last two
    // rows expect no steps; the Xfce commands come from XfcePlanCommands.
    const std::vector<Case> cases = {
        // GNOME: every placement's own option when all monitors show one
        // picture; the canvas, spanned, otherwise (even with `desktop`).
        {DesktopKind::Gnome, Placement::Centre, MonitorMode::Same, gnomeSteps("centered", sea)},
        {DesktopKind::Gnome, Placement::Tile, MonitorMode::Same, gnomeSteps("wallpaper", sea)},
        {DesktopKind::Gnome, Placement::Stretch, MonitorMode::Same, gnomeSteps("stretched", sea)},
        {DesktopKind::Gnome, Placement::Fit, MonitorMode::Same, gnomeSteps("scaled", sea)},
        {DesktopKind::Gnome, Placement::Fill, MonitorMode::Same, gnomeSteps("zoom", sea)},
        {DesktopKind::Gnome, Placement::Fit, MonitorMode::Each, gnomeSteps("spanned", canvas)},
        {DesktopKind::Gnome, Placement::Desktop, MonitorMode::Each, gnomeSteps("spanned", canvas)},
        {DesktopKind::Gnome, Placement::Desktop, MonitorMode::Span, gnomeSteps("spanned", canvas)},
        // No desktop draws blur: the composed canvas, or the rendered parts.
        {DesktopKind::Gnome, Placement::Blur, MonitorMode::Same, gnomeSteps("spanned", canvas)},
        {DesktopKind::Lxqt,
         Placement::Blur,
         MonitorMode::Same,
         {{"pcmanfm-qt", "--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=stretch"}}},
        {DesktopKind::Sway,
         Placement::Blur,
         MonitorMode::Same,
         {sway("DP-1", "/c/r-DP-1.bmp", "stretch"), sway("HDMI-2", "/c/r-HDMI-2.bmp", "stretch")}},
        {DesktopKind::Cinnamon,
         Placement::Tile,
         MonitorMode::Same,
         {Gset(cinnamon, "picture-options", "'wallpaper'"), Gset(cinnamon, "picture-uri", sea)}},
        {DesktopKind::Cinnamon,
         Placement::Fill,
         MonitorMode::Span,
         {Gset(cinnamon, "picture-options", "'spanned'"), Gset(cinnamon, "picture-uri", canvas)}},
        {DesktopKind::Mate,
         Placement::Fit,
         MonitorMode::Same,
         {Gset(mate, "picture-options", "'scaled'"), Gset(mate, "picture-filename", "'/p/sea.bmp'")}},
        {DesktopKind::Mate,
         Placement::Centre,
         MonitorMode::Each,
         {Gset(mate, "picture-options", "'spanned'"), Gset(mate, "picture-filename", "'/c/canvas.bmp'")}},
        // LXDE and LXQt: their own mode, or the canvas across the screen.
        {DesktopKind::Lxde,
         Placement::Fill,
         MonitorMode::Same,
         {{"pcmanfm", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=crop"}}},
        {DesktopKind::Lxde,
         Placement::Centre,
         MonitorMode::Same,
         {{"pcmanfm", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=center"}}},
        {DesktopKind::Lxde,
         Placement::Tile,
         MonitorMode::Each,
         {{"pcmanfm", "--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=screen"}}},
        {DesktopKind::Lxqt,
         Placement::Fit,
         MonitorMode::Same,
         {{"pcmanfm-qt", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=fit"}}},
        {DesktopKind::Lxqt,
         Placement::Fill,
         MonitorMode::Same,
         {{"pcmanfm-qt", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=zoom"}}},
        {DesktopKind::Lxqt,
         Placement::Centre,
         MonitorMode::Span,
         {{"pcmanfm-qt", "--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=stretch"}}},
        // sway: one command per output; its own mode for the list entries,
        // the rendered parts stretched (1:1) for a span.
        {DesktopKind::Sway,
         Placement::Centre,
         MonitorMode::Same,
         {sway("DP-1", "/p/sea.bmp", "center"), sway("HDMI-2", "/p/sea.bmp", "center")}},
        {DesktopKind::Sway,
         Placement::Tile,
         MonitorMode::Each,
         {sway("DP-1", "/p/sea.bmp", "tile"), sway("HDMI-2", "/p/moss.bmp", "tile")}},
        {DesktopKind::Sway,
         Placement::Desktop,
         MonitorMode::Each,
         {sway("DP-1", "/p/sea.bmp", "fill"), sway("HDMI-2", "/p/moss.bmp", "fill")}},
        {DesktopKind::Sway,
         Placement::Fit,
         MonitorMode::Span,
         {sway("DP-1", "/c/r-DP-1.bmp", "stretch"), sway("HDMI-2", "/c/r-HDMI-2.bmp", "stretch")}},
        {DesktopKind::X11Root, Placement::Fill, MonitorMode::Span, {}},
        {DesktopKind::Xfce, Placement::Fill, MonitorMode::Span, {}},
    };
    for (const Case& c : cases) {
        // The desktop shows up as its enum number in a failure, followed by the words for
        // placement and mode.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.desktop)) + " " +
                     std::string(PlacementWord(c.placement)) + " " + std::string(MonitorModeWord(c.mode)));
        EXPECT_EQ(FirstAlternatives(linux_desktop::PlanSteps(c.desktop, Plan(c.placement, c.mode))),
                  c.commands);
    }
}

TEST(PlanStepsTest, WithoutACanvasTheSingleImageDesktopsShowTheChosenPicture) {
    DisplayPlan plan = Plan(Placement::Fit, MonitorMode::Each);
    // Each would normally use the canvas with mode screen. With the canvas gone, the plan's main
    // picture is shown in the mode of its own placement, here fit.
    plan.canvas.clear();
    EXPECT_EQ(FirstAlternatives(linux_desktop::PlanSteps(DesktopKind::Lxde, plan)),
              (std::vector<Argv>{{"pcmanfm", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=fit"}}));
}

TEST(PlanStepsTest, LxqtKeepsItsOwnModeForTheDesktopPlacement) {
    // Placement::Desktop names no mode of its own, so the third argument supplies it: "tile" has
    // to come out in --wallpaper-mode.
    EXPECT_EQ(FirstAlternatives(linux_desktop::PlanSteps(
                  DesktopKind::Lxqt, Plan(Placement::Desktop, MonitorMode::Same), "tile")),
              (std::vector<Argv>{{"pcmanfm-qt", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=tile"}}));
}

TEST(PlanStepsTest, OutputNamesThatCouldBeMisreadAreLeftOut) {
    DisplayPlan plan = Plan(Placement::Fill, MonitorMode::Same);
    // swaymsg joins its arguments into one command line, where a semicolon starts another command,
    // and on Xfce the name becomes part of a property path, where slashes would lead elsewhere.
    // Such a monitor is dropped, not renamed; with both dropped, nothing is left to run.
    plan.monitors[0].monitor.name = "DP-1; exec rm -rf ~";
    plan.monitors[1].monitor.name = "../../workspace0";
    EXPECT_TRUE(linux_desktop::PlanSteps(DesktopKind::Sway, plan).empty());
    EXPECT_TRUE(linux_desktop::XfcePlanCommands(plan, 2).empty());
}

TEST(PlanStepsTest, PlasmaRunsItsScriptThroughTheSessionBus) {
    const DisplayPlan plan = Plan(Placement::Fit, MonitorMode::Each);
    const std::string script = linux_desktop::PlasmaPlanScript(plan);
    const auto steps = linux_desktop::PlanSteps(DesktopKind::Kde, plan);
    // These two counts are asserted, not just expected, because the lines below index into the
    // lists.
    ASSERT_EQ(steps.size(), 1u);
    ASSERT_EQ(steps[0].alternatives.size(), 3u);
    // dbus-send needs the type in front of the argument, hence "string:", while qdbus6 takes the
    // bare script. Either way the script is one argument and passes through no shell quoting.
    EXPECT_EQ(
        steps[0].alternatives[0],
        (Argv{"dbus-send", "--session", "--print-reply", "--dest=org.kde.plasmashell", "--type=method_call",
              "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", "string:" + script}));
    EXPECT_EQ(steps[0].alternatives[1], (Argv{"qdbus6", "org.kde.plasmashell", "/PlasmaShell",
                                              "org.kde.PlasmaShell.evaluateScript", script}));
}

TEST(XfcePlanCommandsTest, EveryMonitorAndWorkspaceGetsItsPictureAndStyle) {
    // The property path holds both monitor and workspace, as in monitorDP-1/workspace0/last-image.
    // With -n a property that does not exist yet is created, and for that xfconf-query needs the
    // type given by -t.
    auto image = [](const std::string& monitor, int workspace, const std::string& file) {
        return Argv{
            "xfconf-query",
            "-c",
            "xfce4-desktop",
            "-p",
            "/backdrop/screen0/monitor" + monitor + "/workspace" + std::to_string(workspace) + "/last-image",
            "-n",
            "-t",
            "string",
            "-s",
            file};
    };
    // The style is stored as an int, although its value travels as text on the command line.
    auto style = [](const std::string& monitor, int workspace, int value) {
        return Argv{
            "xfconf-query",
            "-c",
            "xfce4-desktop",
            "-p",
            "/backdrop/screen0/monitor" + monitor + "/workspace" + std::to_string(workspace) + "/image-style",
            "-n",
            "-t",
            "int",
            "-s",
            std::to_string(value)};
    };
    struct Case {
        Placement placement;
        MonitorMode mode;
        int workspaces;
        std::vector<Argv> commands;
    };
    // Commands run monitor by monitor, then workspace by workspace, picture before style: the
    // first row has 2 monitors x 2 workspaces x 2 commands = 8. The style numbers are 1 for
    // Centre, 2 Tile, 3 Stretch, 4 Fit and 5 Fill. A workspace count of 0 still sets workspace0,
    // as the Tile row shows.
    const std::vector<Case> cases = {
        {Placement::Fill,
         MonitorMode::Same,
         2,
         {image("DP-1", 0, "/p/sea.bmp"), style("DP-1", 0, 5), image("DP-1", 1, "/p/sea.bmp"),
          style("DP-1", 1, 5), image("HDMI-2", 0, "/p/sea.bmp"), style("HDMI-2", 0, 5),
          image("HDMI-2", 1, "/p/sea.bmp"), style("HDMI-2", 1, 5)}},
        {Placement::Centre,
         MonitorMode::Each,
         1,
         {image("DP-1", 0, "/p/sea.bmp"), style("DP-1", 0, 1), image("HDMI-2", 0, "/p/moss.bmp"),
          style("HDMI-2", 0, 1)}},
        {Placement::Tile,
         MonitorMode::Same,
         0,
         {image("DP-1", 0, "/p/sea.bmp"), style("DP-1", 0, 2), image("HDMI-2", 0, "/p/sea.bmp"),
          style("HDMI-2", 0, 2)}},
        {Placement::Stretch,
         MonitorMode::Same,
         1,
         {image("DP-1", 0, "/p/sea.bmp"), style("DP-1", 0, 3), image("HDMI-2", 0, "/p/sea.bmp"),
          style("HDMI-2", 0, 3)}},
        {Placement::Fit,
         MonitorMode::Same,
         1,
         {image("DP-1", 0, "/p/sea.bmp"), style("DP-1", 0, 4), image("HDMI-2", 0, "/p/sea.bmp"),
          style("HDMI-2", 0, 4)}},
        // The desktop's own style stays.
        {Placement::Desktop,
         MonitorMode::Each,
         1,
         {image("DP-1", 0, "/p/sea.bmp"), image("HDMI-2", 0, "/p/moss.bmp")}},
        // A span shows the rendered parts as they are.
        {Placement::Fit,
         MonitorMode::Span,
         1,
         {image("DP-1", 0, "/c/r-DP-1.bmp"), style("DP-1", 0, 3), image("HDMI-2", 0, "/c/r-HDMI-2.bmp"),
          style("HDMI-2", 0, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PlacementWord(c.placement)) + " " + std::string(MonitorModeWord(c.mode)));
        EXPECT_EQ(linux_desktop::XfcePlanCommands(Plan(c.placement, c.mode), c.workspaces), c.commands);
    }
}

// ------------------------------------------------ the setter with stand-ins

class DesktopPlanTest : public ::testing::Test {
protected:
    // The order of these members matters: they are initialised from top to bottom, and `runtime`
    // calls dir.File, so `dir` has to come first.
    fakes::TempDir dir;
    test::FakePrograms fakes;
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.File("runtime")};
    // Desktops that differ only in name share these settings; the sway test builds its own
    // SessionInfo because it needs Wayland values.
    static SessionInfo Desktop(const char* name) { return {name, "x11", true, false}; }
};

TEST_F(DesktopPlanTest, XfceAsksForTheWorkspacesThenSetsEachMonitor) {
    fakes.AddScript("xfconf-query", "case \"$*\" in *workspace_count*) echo 2 ;; esac\n");
    // A false result does not mean that nothing was done: the calls checked below were all made.
    EXPECT_FALSE(
        linux_desktop::DesktopWallpaper(Desktop("XFCE")).ChangePlan(Plan(Placement::Fit, MonitorMode::Each)));
    const auto calls = fakes.Calls("xfconf-query");
    // One question, then 2 monitors x 2 workspaces x 2 commands, makes 9. The last is therefore
    // the style of workspace1 on HDMI-2, with 4 for Fit.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0], (Argv{"-c", "xfwm4", "-p", "/general/workspace_count"}));
    EXPECT_EQ(calls[8],
              (Argv{"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorHDMI-2/workspace1/image-style",
                    "-n", "-t", "int", "-s", "4"}));
}

TEST_F(DesktopPlanTest, PathsAreMadeAbsoluteForTheTools) {
    fakes.AddRecorder("gsettings");
    // Given a null buffer, getcwd allocates one itself, so it is copied into a string and then
    // freed.
    char* cwd = ::getcwd(nullptr, 0);
    const std::string current = cwd;
    std::free(cwd);
    DisplayPlan plan = Plan(Placement::Fill, MonitorMode::Span);
    plan.canvas = "cache/canvas.bmp";
    linux_desktop::DesktopWallpaper(Desktop("GNOME")).SetPlan(plan);
    const auto calls = fakes.Calls("gsettings");
    ASSERT_EQ(calls.size(), 3u);
    // The three calls are option, URI and dark URI, so index 1 is the picture-uri call. Its last
    // argument must hold the current directory in front of the relative path.
    EXPECT_EQ(calls[1].back(), "'file://" + current + "/cache/canvas.bmp'");
}

TEST_F(DesktopPlanTest, APlanWithoutMonitorsIsAPlainChange) {
    fakes.AddRecorder("pcmanfm");
    DisplayPlan plan = Plan(Placement::Fill, MonitorMode::Same);
    // With monitors, Fill on LXDE would add --wallpaper-mode=crop. Without them the placement is
    // ignored and only the picture is passed.
    plan.monitors.clear();
    linux_desktop::DesktopWallpaper(Desktop("LXDE")).SetPlan(plan);
    EXPECT_EQ(fakes.Calls("pcmanfm"), (std::vector<Argv>{{"--set-wallpaper", "/p/sea.bmp"}}));
}

TEST_F(DesktopPlanTest, SwayGetsPlainLinksForEveryOddFileOfOneChange) {
    fakes.AddRecorder("swaymsg");
    DisplayPlan plan = Plan(Placement::Fill, MonitorMode::Each);
    // Spaces, the dollar sign, parentheses and the ampersand make these names odd for sway, and
    // both monitors have one, so a single change needs two links.
    plan.monitors[0].source = dir.File("my $(id) sea.bmp");
    plan.monitors[1].source = dir.File("moss & fern.bmp");
    plan.picture = plan.monitors[0].source;
    // Unlike the /p paths of the other tests, these pictures exist on disk.
    for (const MonitorPicture& monitor : plan.monitors) fakes::TempDir::WriteBytes(monitor.source, "BM");
    linux_desktop::DesktopWallpaper(SessionInfo{"sway", "wayland", false, true}).SetPlan(plan);
    const auto calls = fakes.Calls("swaymsg");
    ASSERT_EQ(calls.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The recorded words are output, name, bg, file and mode, without the program itself, so
        // index 1 is the monitor and index 3 the file.
        ASSERT_EQ(calls[i].size(), 5u);
        EXPECT_EQ(calls[i][1], plan.monitors[i].monitor.name);
        const std::string link = calls[i][3];
        // The path of the link has to pass the same test that the odd source name failed, or the
        // link would gain nothing.
        EXPECT_FALSE(linux_desktop::SwayNeedsPlainPath(link)) << link;
        // Both links of the one change still exist, each to its own file.
        char target[PATH_MAX] = {};
        // readlink adds no terminating zero. The buffer starts zeroed and its last byte is held
        // back, so the result always ends. A path that is not a link gives -1 and stops the test.
        ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), plan.monitors[i].source);
    }
}

TEST_F(DesktopPlanTest, TheQueueHandsPlansOnAsPlans) {
    fakes.AddRecorder("pcmanfm");
    // Declared outside both blocks because the callbacks hold it by reference, so it has to
    // outlive the queues.
    linux_desktop::DesktopWallpaper desktop(Desktop("LXDE"));
    {
        linux_desktop::WallpaperQueue queue(
            [&](const std::string& path) { return desktop.Change(path); }, nullptr,
            [&](const DisplayPlan& plan) { return desktop.ChangePlan(plan); });
        // Both requests must arrive, in this order; the plan that follows does not replace the
        // waiting path.
        queue.Set("/p/first.bmp");
        queue.SetPlan(Plan(Placement::Tile, MonitorMode::Span));
    }
    {
        // Without a way to show plans, the queue shows the plan's picture.
        linux_desktop::WallpaperQueue queue([&](const std::string& path) { return desktop.Change(path); },
                                            nullptr);
        // The block ends right after this call, and the recorded calls are read only later. The
        // test thus relies on a queue having finished its work once it is destroyed.
        queue.SetPlan(Plan(Placement::Tile, MonitorMode::Span));
    }
    // Tile with Span gives LXDE the canvas in mode screen. The last call carries no mode, since
    // the second queue passed on only the path of the plan's picture.
    EXPECT_EQ(fakes.Calls("pcmanfm"),
              (std::vector<Argv>{{"--set-wallpaper", "/p/first.bmp"},
                                 {"--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=screen"},
                                 {"--set-wallpaper", "/p/sea.bmp"}}));
}

} // namespace
} // namespace velmora
