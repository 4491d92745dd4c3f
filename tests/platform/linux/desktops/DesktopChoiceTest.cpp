// Choosing the session's desktop, and the setter and queue that run its
// backend: paths made absolute, problems reported, time bounded.
#include "DesktopTestSupport.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/LinuxMonitors.h"
#include "platform/linux/WallpaperProblem.h"
#include "platform/linux/WallpaperQueue.h"
#include "platform/linux/desktops/TextLiterals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

namespace velmora {
namespace {

using namespace test;
using namespace std::chrono_literals;
using linux_desktop::DesktopKind;

TEST(ChooseDesktopTest, FollowsTheSessionVariables) {
    struct Case {
        // Filled by position: desktop name, session type, DISPLAY present, sway socket present,
        // WAYLAND_DISPLAY present, layer shell offered. Rows with four values leave the last two
        // at their defaults, so they describe sessions without a Wayland display.
        SessionInfo session;
        DesktopKind expected;
    };
    const std::vector<Case> cases = {
        {{"GNOME", "wayland", true, false}, DesktopKind::Gnome},
        {{"ubuntu:GNOME", "x11", true, false}, DesktopKind::Gnome},
        {{"Unity", "x11", true, false}, DesktopKind::Gnome},
        {{"Budgie:GNOME", "x11", true, false}, DesktopKind::Gnome},
        {{"gnome-classic:GNOME", "x11", true, false}, DesktopKind::Gnome},
        {{"X-Cinnamon", "x11", true, false}, DesktopKind::Cinnamon},
        {{"MATE", "x11", true, false}, DesktopKind::Mate},
        {{"XFCE", "x11", true, false}, DesktopKind::Xfce},
        {{"KDE", "wayland", true, false}, DesktopKind::Kde},
        {{"LXDE", "x11", true, false}, DesktopKind::Lxde},
        {{"LXQt", "x11", true, false}, DesktopKind::Lxqt},
        {{"sway", "wayland", false, true}, DesktopKind::Sway},
        {{"", "wayland", true, true}, DesktopKind::Sway},
        {{"", "x11", true, false}, DesktopKind::X11Root},
        {{"openbox", "", true, false}, DesktopKind::X11Root},
        {{"", "", true, false}, DesktopKind::X11Root},
        {{"", "tty", false, false}, DesktopKind::None},
        // A Wayland session (WAYLAND_DISPLAY: the last two fields) never
        // paints the Xwayland root window, whatever XDG_SESSION_TYPE says:
        // weston with Xwayland and no session type, a compositor started
        // from an X session's terminal.
        {{"", "", true, false, true, false}, DesktopKind::None},
        {{"", "x11", true, false, true, false}, DesktopKind::None},
        {{"", "wayland", true, false, false, false}, DesktopKind::None},
        // Anything that offers the layer shell gets swaybg, named or not.
        {{"", "", true, false, true, true}, DesktopKind::Wlroots},
        {{"Hyprland", "wayland", true, false, true, true}, DesktopKind::Wlroots},
        {{"river", "", false, false, true, true}, DesktopKind::Wlroots},
        {{"labwc:wlroots", "wayland", false, false, true, true}, DesktopKind::Wlroots},
        {{"wayfire", "wayland", false, false, true, false}, DesktopKind::Wlroots},
        {{"niri", "wayland", false, false, true, true}, DesktopKind::Wlroots},
        // sway without its IPC socket is a wlroots compositor like the rest.
        {{"sway", "wayland", false, false, true, true}, DesktopKind::Wlroots},
        {{"sway", "wayland", false, true, true, true}, DesktopKind::Sway},
        {{"", "", false, true, true, true}, DesktopKind::Sway},
        // The named desktops keep their own ways on Wayland.
        {{"GNOME", "", false, false, true, false}, DesktopKind::Gnome},
        {{"KDE", "x11", true, false, true, true}, DesktopKind::Kde},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the one check below. Rows that
        // differ only in their flags give the same trace.
        SCOPED_TRACE(c.session.currentDesktop + " / " + c.session.sessionType);
        EXPECT_EQ(linux_desktop::ChooseDesktop(c.session), c.expected);
    }
}

TEST(ChooseDesktopTest, ReadsTheEnvironment) {
    test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    test::ScopedEnv type("XDG_SESSION_TYPE", "x11");
    test::ScopedEnv display("DISPLAY", ":7");
    // nullopt takes the variable out of the environment, so a run inside a sway session does not
    // bring its own socket into the result.
    test::ScopedEnv sway("SWAYSOCK", std::nullopt);
    const SessionInfo session = SessionInfo::FromEnvironment();
    EXPECT_EQ(session.currentDesktop, "XFCE");
    EXPECT_EQ(session.sessionType, "x11");
    EXPECT_TRUE(session.hasDisplay);
    EXPECT_FALSE(session.hasSwaySocket);
    EXPECT_FALSE(session.hasWaylandDisplay);

    // A Wayland socket nobody listens on: a Wayland session whose
    // compositor offers nothing.
    test::ScopedEnv wayland("WAYLAND_DISPLAY", "velmora-no-such-compositor");
    // A SessionInfo is a snapshot, so the environment is read again after the change. The variable
    // alone makes hasWaylandDisplay true, while offersLayerShell needs an answer from a compositor
    // and stays false when none can be reached.
    const SessionInfo deaf = SessionInfo::FromEnvironment();
    EXPECT_TRUE(deaf.hasWaylandDisplay);
    EXPECT_FALSE(deaf.offersLayerShell);
}

TEST(WallpaperTextsTest, UrisAndLiteralsEscapeWhatTheyMust) {
    EXPECT_EQ(linux_desktop::FileUri("/home/me/Pictures/sea.jpg.bmp"),
              "file:///home/me/Pictures/sea.jpg.bmp");
    // Escaping works on bytes: the two UTF-8 bytes of the accented letter become %C3%A9. The slash
    // stays because it separates the path's parts, and the tilde needs no escape in a URI.
    EXPECT_EQ(linux_desktop::FileUri("/a b/%/'\"/#?&;$`\\/caf\xC3\xA9~"),
              "file:///a%20b/%25/%27%22/%23%3F%26%3B%24%60%5C/caf%C3%A9~");
    EXPECT_EQ(linux_desktop::GVariantStringLiteral("file:///x"), "'file:///x'");
    // Inside the single quotes only the quote, the backslash and the newline change here; double
    // quotes pass through as they are.
    EXPECT_EQ(linux_desktop::GVariantStringLiteral("it's a \\ \"x\"\n"), "'it\\'s a \\\\ \"x\"\\u000a'");
    EXPECT_EQ(linux_desktop::GVariantStringLiteral(""), "''");
    // The double quote and the backslash get a backslash, while the single quote, the newline and
    // the angle brackets become \x escapes. The result therefore holds no raw "</script>" that
    // could end a script element around it.
    EXPECT_EQ(linux_desktop::JavaScriptStringLiteral("a\"b\\c'd\n</script>"),
              "\"a\\\"b\\\\c\\x27d\\x0a\\x3c/script\\x3e\"");
}

TEST(WallpaperProblemTextTest, NamesTheToolAndHowToGetIt) {
    using Kind = linux_desktop::WallpaperProblem::Kind;
    struct Case {
        Kind kind;
        std::string tool;
        // For ToolFailed, -1 means that the tool ended without an exit status, which the text
        // reports as stopped by a signal. In the rows of other kinds it is only a filler.
        int exitStatus;
        std::string detail; // the desktop or the picture
        // Fragments that must appear, chosen to pin down more than a word: the closing bracket in
        // "sudo apt install sway)" keeps a hint for swaybg from passing as the one for sway.
        std::vector<std::string> mentions;
        std::vector<std::string> omits;
    };
    const std::vector<Case> cases = {
        {Kind::ToolMissing,
         "pcmanfm",
         -1,
         "",
         {"\"pcmanfm\" is not installed", "sudo apt install pcmanfm"},
         {}},
        {Kind::ToolMissing, "gsettings", -1, "", {"\"gsettings\"", "\"libglib2.0-bin\""}, {}},
        {Kind::ToolMissing, "swaymsg", -1, "", {"sudo apt install sway)"}, {}},
        {Kind::ToolMissing, "xfconf-query", -1, "", {"\"xfconf\""}, {}},
        // A tool that ran is installed: no word of getting it (swaymsg
        // failing without sway's socket is not "comes with sway").
        {Kind::ToolFailed,
         "pcmanfm-qt",
         3,
         "",
         {"\"pcmanfm-qt\" failed with exit status 3"},
         {"apt", "comes with"}},
        {Kind::ToolFailed, "swaymsg", 1, "", {"\"swaymsg\" failed with exit status 1"}, {"comes with"}},
        {Kind::ToolMissing, "swaybg", -1, "", {"sudo apt install swaybg)"}, {}},
        {Kind::UnknownDesktop, "", -1, "weston", {"(weston)", "layer shell"}, {"apt"}},
        {Kind::ToolFailed, "some-tool", -1, "", {"\"some-tool\" was stopped by a signal"}, {"apt"}},
        {Kind::ToolTimedOut, "pcmanfm", -1, "", {"\"pcmanfm\" did not finish within 5 seconds"}, {}},
        {Kind::UnknownDesktop, "", -1, "Hyprland", {"(Hyprland)"}, {"apt"}},
        {Kind::RootWindow, "", -1, "/p/gone.bmp", {"\"/p/gone.bmp\""}, {"apt"}},
    };
    for (const Case& c : cases) {
        linux_desktop::WallpaperProblem problem;
        problem.kind = c.kind;
        problem.tool = c.tool;
        problem.exitStatus = c.exitStatus;
        // One column serves two fields, because a kind shows at most one of them: UnknownDesktop
        // the desktop's name, RootWindow the picture's path.
        problem.desktop = problem.picture = c.detail;
        problem.timeLimit = std::chrono::seconds(5);
        const std::string text = linux_desktop::WallpaperProblemText(problem);
        SCOPED_TRACE(text);
        // rfind with position 0 can match only at the start, so this checks the opening words and
        // not merely that they occur somewhere.
        EXPECT_EQ(text.rfind("The wallpaper was not changed: ", 0), 0u);
        for (const std::string& part : c.mentions) EXPECT_NE(text.find(part), std::string::npos) << part;
        for (const std::string& part : c.omits) EXPECT_EQ(text.find(part), std::string::npos) << part;
    }
}

TEST(DesktopBackendTest, EachDesktopAsksOnlyForTheRenderedFilesItShows) {
    // The first flag asks for the canvas across all monitors, the second for a file per monitor.
    // The third is set together with the canvas for desktops whose own modes or tiling would not
    // fit the monitors. "nothing" is spelled out as false values because RenderedOutputs{} is what
    // the check at the end expects when nothing is left out.
    const RenderedOutputs nothing{false, false}, canvas{true, false}, parts{false, true},
        everywhere{true, false, true};
    struct Case {
        const char* desktop;
        MonitorMode mode;
        RenderedOutputs outputs;
        // Rows that leave this out are checked with Fit, so a row names a placement only where it
        // changes the answer: KDE with Same needs no files for Fit but the parts for Tile.
        Placement placement = Placement::Fit;
    };
    const std::vector<Case> cases = {
        // One picture for all monitors: the chosen picture itself, else the
        // canvas across them.
        {"GNOME", MonitorMode::Same, nothing},
        {"GNOME", MonitorMode::Each, canvas},
        {"MATE", MonitorMode::Span, canvas},
        {"X-Cinnamon", MonitorMode::Each, canvas},
        {"LXDE", MonitorMode::Span, canvas},
        {"LXQt", MonitorMode::Each, everywhere},
        {"LXQt", MonitorMode::Same, everywhere}, // pcmanfm-qt's modes straddle the monitors
        // The GNOME family tiles from the whole screen's corner.
        {"MATE", MonitorMode::Same, everywhere, Placement::Tile},
        {"GNOME", MonitorMode::Same, everywhere, Placement::Tile},
        // A picture per monitor: Plasma the list entries in its own modes,
        // or the parts of a span; Xfce and sway the rendered files (black
        // bars).
        {"KDE", MonitorMode::Same, nothing},
        {"KDE", MonitorMode::Span, parts},
        {"KDE", MonitorMode::Same, parts, Placement::Tile}, // Plasma tiles from the middle
        {"XFCE", MonitorMode::Each, parts},
        {"sway", MonitorMode::Same, parts},
        // No desktop draws blur: the canvas, or the monitors' files.
        {"GNOME", MonitorMode::Same, canvas, Placement::Blur},
        {"LXQt", MonitorMode::Same, everywhere, Placement::Blur},
        {"KDE", MonitorMode::Same, parts, Placement::Blur},
        // The root window is painted from the monitors' files.
        {"", MonitorMode::Same, parts},
        {"", MonitorMode::Span, parts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " " + std::string(PlacementWord(c.placement)) + " " +
                     std::string(MonitorModeWord(c.mode)));
        // Only the sway row gets the socket flag. The name is not enough to be treated as sway, as
        // the rows of ChooseDesktopTest without a socket show.
        const bool sway = std::string(c.desktop) == "sway";
        linux_desktop::DesktopWallpaper setter(SessionInfo{c.desktop, "x11", true, sway});
        EXPECT_EQ(setter.OutputsFor(c.placement, c.mode), c.outputs);
    }
    // The desktop's own placement shows the list entries.
    for (const char* desktop : {"XFCE", "sway", "KDE"}) {
        // Each with Fit asks for the parts on XFCE; with the desktop's own placement the same mode
        // asks for nothing.
        linux_desktop::DesktopWallpaper setter(
            SessionInfo{desktop, "x11", true, std::string(desktop) == "sway"});
        EXPECT_EQ(setter.OutputsFor(Placement::Desktop, MonitorMode::Each), nothing) << desktop;
    }
    // With nothing to talk to, nothing is left out.
    EXPECT_EQ(linux_desktop::DesktopWallpaper(SessionInfo{"", "tty", false, false})
                  .OutputsFor(Placement::Fit, MonitorMode::Span),
              RenderedOutputs{});
}

// FollowsMonitorChanges tells whether the desktop adapts by itself. False, as for the painted root
// window, means that the wallpaper has to be set again when the monitors change.
TEST(DesktopBackendTest, OnlyThePaintedRootIsAskedAgainForNewMonitors) {
    EXPECT_FALSE(
        linux_desktop::DesktopWallpaper(SessionInfo{"", "x11", true, false}).FollowsMonitorChanges());
    for (const char* desktop : {"GNOME", "XFCE", "KDE", "LXDE", "LXQt"})
        EXPECT_TRUE(
            linux_desktop::DesktopWallpaper(SessionInfo{desktop, "x11", true, false}).FollowsMonitorChanges())
            << desktop;
}

using DesktopWallpaperTest = DesktopSetterTest;

TEST_F(DesktopWallpaperTest, RelativePathsAreMadeAbsolute) {
    fakes.AddRecorder("pcmanfm");
    // With a null buffer and size 0, getcwd allocates the result with malloc on Linux, so the
    // string is copied and the buffer freed by hand.
    char* cwd = ::getcwd(nullptr, 0);
    const std::string current = cwd;
    std::free(cwd);
    // The tool is a separate program, so the path is completed against the caller's folder before
    // it is handed over: "pics/a.bmp" arrives with the current folder in front.
    linux_desktop::DesktopWallpaper(Desktop("LXDE")).Set("pics/a.bmp");
    EXPECT_EQ(fakes.Calls("pcmanfm"), (std::vector<Argv>{{"--set-wallpaper", current + "/pics/a.bmp"}}));
}

TEST_F(DesktopWallpaperTest, ReportsWhichToolWasMissingOrFailed) {
    using Kind = linux_desktop::WallpaperProblem::Kind;
    struct Case {
        const char* desktop;
        // The recorders to create for the row, each ending with the given status. A tool that is
        // not listed cannot be found at all, which is how ToolMissing is told apart from
        // ToolFailed.
        std::vector<std::pair<std::string, int>> tools; // name and exit status; absent ones are missing
        std::optional<Kind> kind;
        std::string tool;
    };
    const std::vector<Case> cases = {
        {"LXDE", {}, Kind::ToolMissing, "pcmanfm"},
        {"LXDE", {{"pcmanfm", 0}}, std::nullopt, ""},
        {"GNOME", {{"gsettings", 1}}, Kind::ToolFailed, "gsettings"},
        {"XFCE", {}, Kind::ToolMissing, "xfconf-query"},
        // Plasma's second way counts when the first fails...
        {"KDE", {{"plasma-apply-wallpaperimage", 1}, {"dbus-send", 0}}, std::nullopt, ""},
        // ...and when both fail, the desktop's own tool is named.
        {"KDE", {{"dbus-send", 1}}, Kind::ToolMissing, "plasma-apply-wallpaperimage"},
        {"weston", {}, Kind::UnknownDesktop, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop + (c.tools.empty() ? std::string() : " " + c.tools[0].first));
        test::FakePrograms own;
        // PATH holds nothing but this row's fakes, so a real pcmanfm or gsettings on the machine
        // cannot stand in for a tool that the row wants missing. A new set for each row keeps
        // fakes of earlier rows out too.
        test::ScopedEnv onlyFakes("PATH", own.Directory());
        for (const auto& [name, status] : c.tools) own.AddRecorder(name, status);
        const std::optional<linux_desktop::WallpaperProblem> problem =
            linux_desktop::DesktopWallpaper(SessionInfo{c.desktop, "wayland", false, false})
                .Change("/p/x.bmp");
        // An ASSERT, because the lines below dereference both optionals. Once the two agree,
        // testing problem alone is enough to skip the rows that expect success.
        ASSERT_EQ(problem.has_value(), c.kind.has_value());
        if (!problem) continue;
        EXPECT_EQ(problem->kind, *c.kind);
        EXPECT_EQ(problem->tool, c.tool);
        if (problem->kind == Kind::UnknownDesktop) {
            EXPECT_EQ(problem->desktop, "weston");
        }
    }
}

TEST_F(DesktopWallpaperTest, HangingOrMissingCommandsAreBoundedAndIgnored) {
    // This gsettings does not end within the limit, so the 200 ms given to the setter must cut it
    // off.
    fakes.AddSleeper("gsettings");
    const auto start = std::chrono::steady_clock::now();
    errno = 0;
    const auto problem = linux_desktop::DesktopWallpaper(Desktop("GNOME"), 200ms).Change("/p/x.bmp");
    // The bound is far above 200 ms to leave room for starting processes on a busy machine, and
    // the steady clock is not moved by changes of the system time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(errno, 0);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, linux_desktop::WallpaperProblem::Kind::ToolTimedOut);
    EXPECT_EQ(problem->timeLimit, 200ms);

    // PATH names a folder that was never created, so no tool can be started. The calls below must
    // return normally and leave errno at 0, the last one for a session with no desktop to ask.
    test::ScopedEnv noPath("PATH", dir.File("nothing-here"));
    linux_desktop::DesktopWallpaper(Desktop("MATE"), 200ms).Set("/p/x.bmp");
    linux_desktop::DesktopWallpaper(Desktop("XFCE"), 200ms).Set("/p/x.bmp");
    linux_desktop::DesktopWallpaper(SessionInfo{"", "tty", false, false}).Set("/p/x.bmp");
    EXPECT_EQ(errno, 0);
}

TEST_F(DesktopWallpaperTest, PathsAreMadeAbsoluteForTheTools) {
    fakes.AddRecorder("gsettings");
    char* cwd = ::getcwd(nullptr, 0);
    const std::string current = cwd;
    std::free(cwd);
    DisplayPlan plan = Plan(Placement::Fill, MonitorMode::Span);
    // A span on GNOME is shown through the canvas, so this is the path that has to become
    // absolute. It is relative here to force that step.
    plan.canvas = "cache/canvas.bmp";
    linux_desktop::DesktopWallpaper(Desktop("GNOME")).SetPlan(plan);
    const auto calls = fakes.Calls("gsettings");
    // The index below relies on the exact number and order of the gsettings calls: picture-uri is
    // the fourth of five. Adding or moving a key in the GNOME backend means changing both numbers.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[3], (Argv{"set", "org.gnome.desktop.background", "picture-uri",
                              "'file://" + current + "/cache/canvas.bmp'"}));
}

// Without monitors nothing was rendered: the picture goes to the desktop
// with its own mode, and what could not be applied is said.
TEST_F(DesktopWallpaperTest, APlanWithoutMonitorsIsAPlainChangeThatSaysWhatIsNotApplied) {
    using Kind = linux_desktop::WallpaperProblem::Kind;
    // A choice is reported only when something was lost. Same and the desktop's own placement are
    // what a plain change gives anyway, so the first row must not mention the monitors, nor the
    // second the placement; the third loses both.
    const struct {
        Placement placement;
        MonitorMode mode;
        std::vector<std::string> mentions;
        std::vector<std::string> omits;
    } cases[] = {
        {Placement::Fill, MonitorMode::Same, {"the placement \"fill\" cannot"}, {"monitors choice"}},
        {Placement::Desktop, MonitorMode::Each, {"the monitors choice \"each\" cannot"}, {"placement"}},
        {Placement::Fit, MonitorMode::Span, {"placement \"fit\" and the monitors choice \"span\""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(PlacementWord(c.placement)) + " " + std::string(MonitorModeWord(c.mode)));
        FakePrograms own;
        own.AddRecorder("pcmanfm");
        DisplayPlan plan = Plan(c.placement, c.mode);
        // An empty monitor list is what makes ChangePlan fall back to the plan's own picture,
        // passed without a mode option.
        plan.monitors.clear();
        plan.canvas.clear();
        const std::optional<linux_desktop::WallpaperProblem> problem =
            linux_desktop::DesktopWallpaper(Desktop("LXDE")).ChangePlan(plan);
        EXPECT_EQ(own.Calls("pcmanfm"), (std::vector<Argv>{{"--set-wallpaper", "/p/sea.bmp"}}));
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, Kind::PlanNotApplied);
        // PlanNotApplied is a problem with a picture on the screen. PictureShown separates it from
        // real failures, and the text must not open with the words that those use.
        EXPECT_TRUE(linux_desktop::PictureShown(*problem));
        const std::string text = linux_desktop::WallpaperProblemText(*problem);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find("was not changed"), std::string::npos);
        EXPECT_NE(text.find("names no monitors"), std::string::npos);
        for (const std::string& part : c.mentions) EXPECT_NE(text.find(part), std::string::npos) << part;
        for (const std::string& part : c.omits) EXPECT_EQ(text.find(part), std::string::npos) << part;
    }
    // A failing tool is the problem told: the picture was not shown.
    FakePrograms failing;
    // Both problems apply here, a lost placement and a tool ending with status 2. The failure has
    // to win, since PlanNotApplied would claim that the picture is shown.
    failing.AddRecorder("pcmanfm", 2);
    DisplayPlan plan = Plan(Placement::Fill, MonitorMode::Same);
    plan.monitors.clear();
    const auto problem = linux_desktop::DesktopWallpaper(Desktop("LXDE")).ChangePlan(plan);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, Kind::ToolFailed);
}

TEST_F(DesktopWallpaperTest, NoDesktopToAskMeansNoMonitors) {
    // The fakes folder has no programs in it, so the KDE session finds no tool to ask for its
    // monitors. Both sessions answer with an empty list rather than an error.
    test::ScopedEnv onlyFakes("PATH", fakes.Directory());
    EXPECT_TRUE(linux_desktop::LinuxMonitors(SessionInfo{"", "tty", false, false}).Monitors().empty());
    EXPECT_TRUE(linux_desktop::LinuxMonitors(SessionInfo{"KDE", "wayland", false, false}).Monitors().empty());
}

// Supplies the callbacks that a WallpaperQueue is built from: change runs the LXDE backend against
// a fake pcmanfm, and tell collects the reported problems. The queue can call them away from the
// test's thread, so told is written under a mutex; tests read it without the lock only once the
// queue is idle or gone. Queues are local to the tests and so end before the members their
// callbacks use.
class WallpaperQueueTest : public DesktopWallpaperTest {
protected:
    // The long limit keeps a gated pcmanfm from being timed out while the test still holds it
    // back.
    linux_desktop::DesktopWallpaper desktop{Desktop("LXDE"), std::chrono::seconds(60)};
    std::mutex toldMutex;
    std::vector<linux_desktop::WallpaperProblem> told;
    linux_desktop::WallpaperQueue::Change change = [this](const std::string& path) {
        return desktop.Change(path);
    };
    linux_desktop::WallpaperQueue::ProblemHandler tell =
        [this](const linux_desktop::WallpaperProblem& problem) {
            std::lock_guard<std::mutex> lock(toldMutex);
            told.push_back(problem);
        };
    std::vector<Argv> Changes() { return fakes.Calls("pcmanfm"); }
};

TEST_F(WallpaperQueueTest, ASlowToolDoesNotHoldUpTheCallerAndChangesStayInOrder) {
    // A gated tool logs its call and then blocks until Release, which lets the test look at the
    // queue in the middle of a change.
    fakes.AddGated("pcmanfm");
    linux_desktop::WallpaperQueue queue(change, tell);
    // The tool cannot end before it is released, so returning here shows
    // that the caller did not wait for it.
    queue.Set("/p/1.bmp");
    queue.Set("/p/2.bmp");
    // The log appears once the first command has started. Checking the calls before that could
    // find none and fail only because of timing.
    ASSERT_TRUE(test::WaitForFile(fakes.Directory() + "/pcmanfm.log", 30));
    // The second change waits for the first.
    EXPECT_EQ(Changes(), (std::vector<Argv>{{"--set-wallpaper", "/p/1.bmp"}}));
    // Release has to come before the wait: the first command cannot end by itself, so
    // WaitUntilIdle would otherwise block until the tool's time limit.
    fakes.Release("pcmanfm");
    queue.WaitUntilIdle();
    EXPECT_EQ(Changes(),
              (std::vector<Argv>{{"--set-wallpaper", "/p/1.bmp"}, {"--set-wallpaper", "/p/2.bmp"}}));
    EXPECT_TRUE(told.empty());
}

TEST_F(WallpaperQueueTest, TellsTheFirstProblemOnly) {
    fakes.AddRecorder("pcmanfm", 1);
    {
        linux_desktop::WallpaperQueue queue(change, tell);
        for (const char* path : {"/p/1.bmp", "/p/2.bmp", "/p/3.bmp"}) {
            queue.Set(path);
            // Waiting after each change lets one failure be fully handled before the next begins,
            // so the silence after the first is not just a matter of timing.
            queue.WaitUntilIdle();
        }
        queue.Set("");
        queue.WaitUntilIdle();
    }
    // Three paths and the last Set make four calls, all failing with status 1. Staying quiet about
    // later failures does not stop later changes from being tried.
    EXPECT_EQ(Changes().size(), 4u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, linux_desktop::WallpaperProblem::Kind::ToolFailed);
    EXPECT_EQ(told[0].tool, "pcmanfm");
    EXPECT_EQ(told[0].exitStatus, 1);
}

// A placement not applied is said once, and a failure after it is still
// told (once), as the first failure is.
TEST_F(WallpaperQueueTest, APictureShownWithoutThePlacementIsToldOnceBesideTheFirstFailure) {
    fakes.AddRecorder("pcmanfm");
    DisplayPlan unplaced = Plan(Placement::Fit, MonitorMode::Each);
    unplaced.monitors.clear();
    {
        linux_desktop::WallpaperQueue queue(
            change, tell, [this](const DisplayPlan& plan) { return desktop.ChangePlan(plan); });
        queue.SetPlan(unplaced);
        queue.SetPlan(unplaced);
        // The first two plans must finish with the succeeding tool before the failing one takes
        // its place in PATH. An idle queue also starts no command while the environment is being
        // changed.
        queue.WaitUntilIdle();
        FakePrograms failing;
        failing.AddRecorder("pcmanfm", 1);
        queue.SetPlan(unplaced);
        queue.Set("/p/1.bmp");
        // The failing fakes are destroyed before the queue, as locals go in reverse order, so the
        // last two changes must be done by then.
        queue.WaitUntilIdle();
    }
    // Four changes give two reports: the first plan tells PlanNotApplied, the second repeats it
    // silently, the third tells the first ToolFailed, and the plain change repeats that silently.
    // The two sorts of report are counted apart.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].kind, linux_desktop::WallpaperProblem::Kind::PlanNotApplied);
    EXPECT_EQ(told[1].kind, linux_desktop::WallpaperProblem::Kind::ToolFailed);
}

TEST_F(WallpaperQueueTest, RenderedSetsStayWhileShownOrWaitingAndGoOnceNothingNamesThem) {
    // Sets 1 to 5 in the cache folder; a plan shows one of them.
    const std::string cache = dir.File("cache");
    for (int set = 1; set <= 5; ++set) dir.Write("cache/velmora-" + std::to_string(set) + "-1.bmp", "BM");
    // Builds a plan whose monitors all show the file of one set. The canvas is cleared so that the
    // plan names no rendered file besides that one.
    auto planOf = [&](int set) {
        DisplayPlan plan = Plan(Placement::Fit, MonitorMode::Same);
        for (MonitorPicture& monitor : plan.monitors)
            monitor.rendered = cache + "/velmora-" + std::to_string(set) + "-1.bmp";
        plan.canvas.clear();
        return plan;
    };
    auto sets = [&] { return TempDir::NamesIn(cache); };
    std::mutex gate;
    // Changed only while the queue is idle; the callback reads it during a change, so setting it
    // with plans still waiting would make the outcome depend on timing.
    bool fail = false;
    linux_desktop::WallpaperQueue queue(
        change, tell, [&](const DisplayPlan&) -> std::optional<linux_desktop::WallpaperProblem> {
            // While the test holds the gate, the first plan stops here, which guarantees that the
            // second is already waiting when the first is applied. The test must let go before it
            // waits for the queue, or neither could continue.
            std::lock_guard<std::mutex> wait(gate);
            if (!fail) return std::nullopt;
            return linux_desktop::WallpaperProblem{};
        });
    EXPECT_TRUE(queue.RemovesRenderedSets());
    {
        // Set 3 applied while set 2 still waits: only set 1 goes.
        std::unique_lock<std::mutex> held(gate);
        queue.SetPlan(planOf(3));
        queue.SetPlan(planOf(2));
    }
    queue.WaitUntilIdle();
    // Showing set 3 removes the older sets that no waiting plan names: 1 goes and 2 stays. Showing
    // set 2 afterwards finds nothing older, and 3, 4 and 5 stay because they are newer than the
    // set shown.
    EXPECT_EQ(sets(), (std::vector<std::string>{"velmora-2-1.bmp", "velmora-3-1.bmp", "velmora-4-1.bmp",
                                                "velmora-5-1.bmp"}));
    // A change the desktop refused removes nothing: it still shows set 2.
    fail = true;
    queue.SetPlan(planOf(4));
    queue.WaitUntilIdle();
    // Still 2, 3, 4 and 5. Cleaning up on a refused change would delete set 2 while it is on the
    // screen.
    EXPECT_EQ(sets().size(), 4u);
    // Set 4 shown: 2 and 3 go, 5 (newer, not yet handed over) stays.
    fail = false;
    queue.SetPlan(planOf(4));
    queue.WaitUntilIdle();
    EXPECT_EQ(sets(), (std::vector<std::string>{"velmora-4-1.bmp", "velmora-5-1.bmp"}));
}

TEST_F(WallpaperQueueTest, TheOtherLooksSetStaysWhileItsPlanIsShown) {
    // Set 3 shown for this look, set 2 kept by the desktop for the other.
    const std::string cache = dir.File("cache");
    for (int set = 1; set <= 3; ++set) dir.Write("cache/velmora-" + std::to_string(set) + "-1.bmp", "BM");
    auto planOf = [&](int set) {
        DisplayPlan plan = Plan(Placement::Fit, MonitorMode::Same);
        for (MonitorPicture& monitor : plan.monitors)
            monitor.rendered = cache + "/velmora-" + std::to_string(set) + "-1.bmp";
        plan.canvas.clear();
        return plan;
    };
    DisplayPlan shown = planOf(3);
    // The second plan hangs off the shown one and is never queued itself. Set 2 is older than 3,
    // so it survives only if the cleanup also follows otherLook; set 1 is named by neither plan
    // and goes.
    shown.otherLook = std::make_shared<const DisplayPlan>(planOf(2));
    linux_desktop::WallpaperQueue queue(
        change, tell,
        [](const DisplayPlan&) -> std::optional<linux_desktop::WallpaperProblem> { return std::nullopt; });
    queue.SetPlan(shown);
    queue.WaitUntilIdle();
    EXPECT_EQ(TempDir::NamesIn(cache), (std::vector<std::string>{"velmora-2-1.bmp", "velmora-3-1.bmp"}));
}

TEST_F(WallpaperQueueTest, EndingFinishesTheChangesAskedFor) {
    fakes.AddRecorder("pcmanfm");
    {
        // Nothing waits for the queue here: its destructor at the end of the block must run all
        // three changes, in order, before it returns. Dropping the waiting ones would lose the
        // user's last choice.
        linux_desktop::WallpaperQueue queue(change, tell);
        queue.Set("/p/1.bmp");
        queue.Set("/p/2.bmp");
        queue.Set("/p/3.bmp");
    }
    EXPECT_EQ(Changes().size(), 3u);
    EXPECT_EQ(Changes().back(), (Argv{"--set-wallpaper", "/p/3.bmp"}));
}

TEST_F(DesktopWallpaperTest, TheQueueHandsPlansOnAsPlans) {
    // LXDE with one monitor: one pcmanfm command for each change.
    ScopedEnv noDisplay("DISPLAY", std::nullopt);
    fakes.AddRecorder("pcmanfm");
    linux_desktop::DesktopWallpaper desktop(Desktop("LXDE"));
    DisplayPlan plan = Plan(Placement::Tile, MonitorMode::Span);
    // Leaves a single monitor in the plan, so that each change gives exactly one command and the
    // log can be compared as a whole.
    plan.monitors.pop_back();
    {
        // The handler for problems may be null, in which case nothing is told. The third callback
        // is what lets the queue show plans as plans.
        linux_desktop::WallpaperQueue queue(
            [&](const std::string& path) { return desktop.Change(path); }, nullptr,
            [&](const DisplayPlan& shown) { return desktop.ChangePlan(shown); });
        queue.Set("/p/first.bmp");
        queue.SetPlan(plan);
    }
    {
        // Without a way to show plans, the queue shows the plan's picture.
        linux_desktop::WallpaperQueue queue([&](const std::string& path) { return desktop.Change(path); },
                                            nullptr);
        queue.SetPlan(plan);
    }
    // The first queue ends before the second begins, so the order is fixed. The same plan arrives
    // twice: through ChangePlan as the canvas with a mode, and without that callback as its plain
    // picture with no mode.
    EXPECT_EQ(fakes.Calls("pcmanfm"),
              (std::vector<Argv>{{"--set-wallpaper", "/p/first.bmp"},
                                 {"--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=screen"},
                                 {"--set-wallpaper", "/p/sea.bmp"}}));
}

} // namespace
} // namespace velmora
