// Plasma: its scripts, the ways of running them, and its screens.
#include "DesktopTestSupport.h"

#include "tests/support/FakeServices.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/LinuxMonitors.h"
#include "platform/linux/WallpaperProblem.h"
#include "platform/linux/desktops/Plasma.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <sstream>
#include <unistd.h>

namespace velmora {
namespace {

using namespace test;
using namespace std::chrono_literals;
using linux_desktop::RunResult;

// The one step holds its commands as alternatives in the order they are tried: Plasma's own tool
// first, then the commands that carry the script. The path has a blank and an apostrophe, yet the
// tool gets it unquoted, since it is one element of an argument list and no shell splits it.
TEST(PlasmaStepsTest, APictureGoesThroughPlasmasToolElseItsScript) {
    const std::string path = "/home/me/My Pictures/it's.bmp";
    const auto steps = linux_desktop::PlasmaPictureSteps(path);
    // An ASSERT, so that a wrong count ends the test before `steps[0]` is read.
    ASSERT_EQ(steps.size(), 1u);
    std::vector<Argv> expected = {{"plasma-apply-wallpaperimage", path}};
    // The expected list is built with the functions that make the script and its commands, so this
    // test pins their order and their place after the tool. What the script says is checked in the
    // tests below.
    for (const Argv& command : linux_desktop::PlasmaScriptCommands(linux_desktop::PlasmaScript(path)))
        expected.push_back(command);
    EXPECT_EQ(steps[0].alternatives, expected);
    // Plasma keeps a picture; there is no "no wallpaper".
    EXPECT_TRUE(linux_desktop::PlasmaPictureSteps("").empty());
}

// The C++ literal stands for the path /p/a"b\c.bmp. In the URI the quote becomes %22 and the
// backslash %5C, so neither can end or alter the string literal in the script that carries it.
TEST(PlasmaStepsTest, PlasmaScriptCarriesTheUriAsAStringLiteral) {
    const std::string script = linux_desktop::PlasmaScript("/p/a\"b\\c.bmp");
    EXPECT_NE(script.find("d.writeConfig(\"Image\", \"file:///p/a%22b%5Cc.bmp\");"), std::string::npos)
        << script;
    EXPECT_NE(script.find("d.wallpaperPlugin = \"org.kde.image\";"), std::string::npos);
}

// The three alternatives send the same script to the same method and differ in the tool's own
// syntax. qdbus takes the bare text, while dbus-send needs the type in front, hence "string:".
// `--print-reply` makes dbus-send wait for the answer, so a failed call shows in its exit status
// and the next way can be judged.
TEST(PlasmaStepsTest, PlasmaRunsItsScriptThroughTheSessionBus) {
    const DisplayPlan plan = Plan(Placement::Fit, MonitorMode::Each);
    const std::string script = linux_desktop::PlasmaPlanScript(plan);
    const auto steps = linux_desktop::PlasmaPlanSteps(plan);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(
        steps[0].alternatives,
        (std::vector<Argv>{
            {"qdbus6", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script},
            {"qdbus", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script},
            {"dbus-send", "--session", "--print-reply", "--dest=org.kde.plasmashell", "--type=method_call",
             "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", "string:" + script}}));
}

// Each searched text runs from the file's URI to the closing brace of its record, so the rendered
// file and its mode 0 are checked as a pair. A script with the right files but another fill mode
// would fail here.
TEST(PlasmaStepsTest, TilesAreTheRenderedFilesSincePlasmaTilesFromTheMiddle) {
    for (const MonitorMode mode : {MonitorMode::Same, MonitorMode::Each}) {
        SCOPED_TRACE(Trace(Placement::Tile, mode));
        const std::string script = linux_desktop::PlasmaPlanScript(Plan(Placement::Tile, mode));
        for (const char* rendered :
             {"file:///c/r-DP-1.bmp\", mode: 0}", "file:///c/r-HDMI-2.bmp\", mode: 0}"})
            EXPECT_NE(script.find(rendered), std::string::npos) << script;
    }
}

TEST(PlasmaScreensTest, ReadsTheScreensWhateverTheToolWrapsAroundThem) {
    struct Case {
        const char* reply;
        std::vector<Monitor> screens;
    };
    // The replies also pin the order and the limits. Screen 1 comes first in the first reply but
    // second in the result, and a negative x is kept. In the third reply the first record for
    // screen 0 wins over the later 640x480 one; the others fall out for a zero width, a lacking
    // height, stray words before the semicolon, a negative number and a width too large for an
    // int.
    const std::vector<Case> cases = {
        // qdbus prints the text as it is.
        {"velmora-screen 1 1920 0 1280 1024;velmora-screen 0 0 0 1920 1080;\n",
         {{"screen0", 0, 0, 1920, 1080}, {"screen1", 1920, 0, 1280, 1024}}},
        // dbus-send --print-reply wraps it.
        {"method return time=1.2 sender=:1.5 -> destination=:1.9 serial=7 reply_serial=2\n"
         "   string \"velmora-screen 0 -1280 0 1280 720;\"\n",
         {{"screen0", -1280, 0, 1280, 720}}},
        // Each screen once; broken or empty records left out.
        {"velmora-screen 0 0 0 800 600;velmora-screen 0 0 0 640 480;velmora-screen 2 0 0 0 480;"
         "velmora-screen 3 0 0 640;velmora-screen 4 0 0 640 480 velmora-screen x;velmora-screen -1 0 0 5 5;"
         "velmora-screen 5 0 0 99999999999 480;",
         {{"screen0", 0, 0, 800, 600}}},
        {"Error: Widgets are locked", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Whole lists are compared, so a surplus record or another order fails as well as a wrong
        // size.
        EXPECT_EQ(linux_desktop::PlasmaScreens(c.reply), c.screens);
    }
}

// Plasma's scripts give logical sizes; the outputs say which panel each
// screen is and how many pixels it has, so pictures are rendered for them.
TEST(PlasmaScreensTest, EachScreenIsTheOutputOfItsRectangleInThePanelsPixels) {
    using linux_desktop::ScaledOutput;
    // In each output the braced monitor is its rectangle in the layout, and the two numbers after
    // it are the panel's size in pixels. `monitors` is what the two screens below should become,
    // in the order of the screens and not of the outputs.
    struct Case {
        const char* name;
        std::vector<ScaledOutput> outputs;
        std::vector<Monitor> monitors;
    };
    const std::vector<Monitor> screens = {{"screen0", 0, 0, 1920, 1080}, {"screen1", 1920, 0, 1280, 1024}};
    // In the first case DP-1 is 1200 high and screen0 1080, so they do not match and screen0 keeps
    // its name. At scale 2 the second screen moves from x 1920 to 3840 but keeps its panel's
    // 1280x1024. At 1.5 the factor is 2880 / 1920, so screen1, which has no output, moves to x
    // 2880 at its old size. Under X11 both rectangles match after doubling: 1920 becomes 3840, and
    // 1280x1024 becomes 2560x2048.
    const std::vector<Case> cases = {
        {"unscaled outputs (RandR) give their names",
         {{{"HDMI-1", 1920, 0, 1280, 1024}, 1280, 1024}, {{"DP-1", 0, 0, 1920, 1200}, 1920, 1200}},
         {{"screen0", 0, 0, 1920, 1080}, {"HDMI-1", 1920, 0, 1280, 1024}}},
        // Wayland: the layout in logical pixels, a 4K panel at scale 2
        // beside a 1280x1024 one at 1; the layout is scaled by 2 so the two
        // do not overlap.
        {"a Wayland panel at scale 2",
         {{{"DP-1", 0, 0, 1920, 1080}, 3840, 2160}, {{"HDMI-A-1", 1920, 0, 1280, 1024}, 1280, 1024}},
         {{"DP-1", 0, 0, 3840, 2160}, {"HDMI-A-1", 3840, 0, 1280, 1024}}},
        // Fractional scaling rounds the logical size by a pixel.
        {"a Wayland panel at scale 1.5",
         {{{"eDP-1", 0, 0, 1919, 1080}, 2880, 1620}},
         {{"eDP-1", 0, 0, 2880, 1620}, {"screen1", 2880, 0, 1280, 1024}}},
        // X11: RandR's layout is in the panels' pixels; Qt's scale 2 halves
        // what Plasma's script sees.
        {"X11 scaled by 2",
         {{{"DP-1", 0, 0, 3840, 2160}, 3840, 2160}, {{"HDMI-1", 3840, 0, 2560, 2048}, 2560, 2048}},
         {{"DP-1", 0, 0, 3840, 2160}, {"HDMI-1", 3840, 0, 2560, 2048}}},
        {"no outputs", {}, {{"screen0", 0, 0, 1920, 1080}, {"screen1", 1920, 0, 1280, 1024}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto matched = linux_desktop::PlasmaScreensOnOutputs(screens, c.outputs);
        // Screens without an output stay in the result, so the count is two in each case, even
        // with no outputs; the indexing below relies on it.
        ASSERT_EQ(matched.size(), 2u);
        EXPECT_EQ(matched[0].number, 0);
        EXPECT_EQ(matched[1].number, 1);
        // The match keeps Plasma's own rectangle beside the panel's. InPlasmaGeometry needs it to
        // turn a plan back into Plasma's coordinates.
        EXPECT_EQ(matched[1].logical, screens[1]);
        EXPECT_EQ((std::vector<Monitor>{matched[0].monitor, matched[1].monitor}), c.monitors);
    }
}

// A plan in the panels' pixels goes to Plasma in its own geometry, so that
// its screens (and its script's matching) find their pictures.
TEST(PlasmaScreensTest, APlanTakesEachScreensLogicalRectangle) {
    // The layout of the scale 2 case above: in panel pixels DP-1 is 3840x2160 and HDMI-A-1 starts
    // at x 3840, while Plasma sees 1920x1080 and x 1920.
    const auto screens = linux_desktop::PlasmaScreensOnOutputs(
        {{"screen0", 0, 0, 1920, 1080}, {"screen1", 1920, 0, 1280, 1024}},
        {{{"DP-1", 0, 0, 1920, 1080}, 3840, 2160}, {{"HDMI-A-1", 1920, 0, 1280, 1024}, 1280, 1024}});
    DisplayPlan plan;
    plan.monitors.resize(3);
    plan.monitors[0].monitor = {"DP-1", 0, 0, 3840, 2160};
    plan.monitors[1].monitor = {"", 3840, 0, 1280, 1024}; // found by its rectangle
    plan.monitors[2].monitor = {"VIRTUAL-9", 9000, 0, 640, 480};
    const DisplayPlan inPlasma = linux_desktop::InPlasmaGeometry(plan, screens);
    // The size goes back from 3840x2160 to the logical 1920x1080, and the name stays.
    EXPECT_EQ(inPlasma.monitors[0].monitor, (Monitor{"DP-1", 0, 0, 1920, 1080}));
    // With no name to go by, the rectangle at x 3840 is matched to HDMI-A-1 and becomes the one at
    // x 1920. The empty name is not filled in.
    EXPECT_EQ(inPlasma.monitors[1].monitor, (Monitor{"", 1920, 0, 1280, 1024}));
    EXPECT_EQ(inPlasma.monitors[2].monitor, plan.monitors[2].monitor) << "no screen: as it was";
}

class PlasmaDesktopTest : public DesktopSetterTest {
protected:
    // Held for the whole of each test, so that the results do not depend on an X display of the
    // machine that runs them.
    ScopedEnv noDisplay{"DISPLAY", std::nullopt};
};

TEST_F(PlasmaDesktopTest, PlasmaFallsBackToItsScriptingInterface) {
    // Programs are looked up in the fakes' folder alone, so a gdbus or a Plasma tool installed on
    // the machine cannot take the call in place of the fakes.
    ScopedEnv onlyFakes("PATH", fakes.Directory());
    // The number is the exit status the fake ends with. Plasma's tool and both qdbus fakes fail,
    // which leads the change on to dbus-send.
    fakes.AddRecorder("plasma-apply-wallpaperimage", 1);
    fakes.AddRecorder("qdbus6", 1);
    fakes.AddRecorder("qdbus", 1);
    fakes.AddRecorder("dbus-send");
    linux_desktop::DesktopWallpaper(Desktop("KDE")).Set("/p/x.bmp");
    EXPECT_EQ(fakes.Calls("plasma-apply-wallpaperimage"), (std::vector<Argv>{{"/p/x.bmp"}}));
    const auto calls = fakes.Calls("dbus-send");
    ASSERT_EQ(calls.size(), 1u);
    // The script is the last argument of dbus-send, after its options, the object path and the
    // method.
    EXPECT_EQ(calls[0].back(), "string:" + linux_desktop::PlasmaScript("/p/x.bmp"));

    // Once the first way works, the others are not tried.
    fakes.AddRecorder("plasma-apply-wallpaperimage", 0);
    // The records go on from the first change, so the counts of one below mean that this second
    // change added no call to either tool.
    linux_desktop::DesktopWallpaper(Desktop("KDE")).Set("/p/y.bmp");
    EXPECT_EQ(fakes.Calls("qdbus6").size(), 1u);
    EXPECT_EQ(fakes.Calls("dbus-send").size(), 1u);
}

// The failing qdbus6 passes the query on to qdbus, whose answer is read. dbus-send, next in line,
// must then stay unused. No output gives the panel's name here, so the monitor keeps the name made
// from the screen's number.
TEST_F(PlasmaDesktopTest, PlasmaIsAskedThroughTheFirstToolThatWorks) {
    fakes.AddRecorder("qdbus6", 1);
    fakes.AddRecorder("qdbus", 0, "velmora-screen 0 0 0 2560 1440;\n");
    const auto monitors =
        linux_desktop::LinuxMonitors(SessionInfo{"KDE", "wayland", false, false}).Monitors();
    EXPECT_EQ(monitors, (std::vector<Monitor>{{"screen0", 0, 0, 2560, 1440}}));
    const auto calls = fakes.Calls("qdbus");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (Argv{"org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                              linux_desktop::PlasmaScreensScript()}));
    EXPECT_TRUE(fakes.Calls("dbus-send").empty());
}

// The map is GVariant text, in which angle brackets mark a variant; the apostrophe in the path
// therefore needs a backslash to stay inside its quotes. The screen number comes last. Index 10
// below is the map, counted with "gdbus" itself as 0.
TEST(PlasmaStepsTest, SetWallpaperTakesTheImageAndFillModeAsAVariantMap) {
    EXPECT_EQ(linux_desktop::PlasmaSetWallpaperCommand(1, "file:///p/it's.bmp", 2),
              (Argv{"gdbus", "call", "--session", "--dest", "org.kde.plasmashell", "--object-path",
                    "/PlasmaShell", "--method", "org.kde.PlasmaShell.setWallpaper", "org.kde.image",
                    "{'Image': <'file:///p/it\\'s.bmp'>, 'FillMode': <2>}", "1"}));
    // The placement `desktop` leaves Plasma's fill mode as it is.
    EXPECT_EQ(linux_desktop::PlasmaSetWallpaperCommand(0, "file:///p/a.bmp", -1)[10],
              "{'Image': <'file:///p/a.bmp'>}");
}

// A gdbus that answers the screens query with two screens and takes every
// setWallpaper call, as Plasma 6 does.
const char kPlasma6Gdbus[] =
    "case \"$8\" in\n"
    "*evaluateScript) echo \"('velmora-screen 0 0 0 1920 1080; "
    "velmora-screen 1 1920 0 1280 1024;',)\" ;;\n"
    "*setWallpaper) echo '()' ;;\n"
    "*) exit 1 ;;\n"
    "esac\n";

// Sets the two fields these tests need; the rest of the picture keeps its defaults.
MonitorPicture Showing(Monitor monitor, std::string source) {
    MonitorPicture picture;
    picture.monitor = std::move(monitor);
    picture.source = std::move(source);
    return picture;
}

// A command line as a fake program records it: without the program.
Argv Arguments(Argv command) {
    // The command is taken by value, so the caller's copy stays whole. It must not be empty, as
    // there would be no first element to erase.
    command.erase(command.begin());
    return command;
}

TEST_F(PlasmaDesktopTest, Plasma6SetsEachScreenWithItsOwnCallWhenItsToolFails) {
    ScopedEnv onlyFakes("PATH", fakes.Directory());
    fakes.AddRecorder("plasma-apply-wallpaperimage", 1);
    // In the fake, `$8` is the method's name: "call" is `$1` and "--method" is `$7`. It must stay
    // in step with the command line pinned above, or the fake answers with exit status 1.
    fakes.AddScript("gdbus", kPlasma6Gdbus);
    fakes.AddRecorder("dbus-send");
    EXPECT_EQ(linux_desktop::DesktopWallpaper(Desktop("KDE")).Change("/p/x.bmp"), std::nullopt);
    const auto calls = fakes.Calls("gdbus");
    // One query for the screens, then one setWallpaper call for each of the two screens it
    // reported.
    ASSERT_EQ(calls.size(), 3u);
    // The path has become a file URI, and -1 stands for no FillMode: a single picture leaves
    // Plasma's mode alone.
    EXPECT_EQ(calls[1], Arguments(linux_desktop::PlasmaSetWallpaperCommand(0, "file:///p/x.bmp", -1)));
    EXPECT_EQ(calls[2].back(), "1");
    EXPECT_TRUE(fakes.Calls("dbus-send").empty()) << "the script is only the fallback";
}

TEST_F(PlasmaDesktopTest, APlanGoesToTheScreenOfTheSameGeometry) {
    ScopedEnv onlyFakes("PATH", fakes.Directory());
    fakes.AddScript("gdbus", kPlasma6Gdbus);
    DisplayPlan plan;
    plan.placement = Placement::Fit;
    plan.mode = MonitorMode::Each;
    plan.picture = "/p/a.bmp";
    // The names DP-1 and DP-2 do not occur in the fake's reply. The rectangles link these entries
    // to the screens: the one at x 0 is screen 0, the one at x 1920 is screen 1.
    plan.monitors.push_back(Showing({"DP-1", 0, 0, 1920, 1080}, "/p/a.bmp"));
    plan.monitors.push_back(Showing({"DP-2", 1920, 0, 1280, 1024}, "/p/b.bmp"));
    EXPECT_EQ(linux_desktop::DesktopWallpaper(Desktop("KDE")).ChangePlan(plan), std::nullopt);
    const auto calls = fakes.Calls("gdbus");
    ASSERT_EQ(calls.size(), 3u);
    // The map is at index 9 here and at 10 in the full command, because the fake records its
    // arguments without the program. Placement::Fit arrives as FillMode 1.
    EXPECT_EQ(calls[1][9], "{'Image': <'file:///p/a.bmp'>, 'FillMode': <1>}");
    EXPECT_EQ(calls[1][10], "0");
    EXPECT_EQ(calls[2][9], "{'Image': <'file:///p/b.bmp'>, 'FillMode': <1>}");
    EXPECT_EQ(calls[2][10], "1");
}

// With no org.kde.plasmashell on the bus (kwin without plasmashell) every
// way fails, each waiting for its reply, and the reason is told plainly.
TEST_F(PlasmaDesktopTest, WithoutPlasmasShellTheChangeFailsAndSaysWhy) {
    // The programs are looked up before PATH is narrowed to the fakes' folder below; after that
    // dbus-daemon could no longer be found.
    const std::optional<std::string> daemon = linux_desktop::FindProgram("dbus-daemon");
    const std::optional<std::string> send = linux_desktop::FindProgram("dbus-send");
    const std::optional<std::string> gdbus = linux_desktop::FindProgram("gdbus");
    if (!daemon || !send || !gdbus) GTEST_SKIP() << "dbus-daemon, dbus-send or gdbus is not installed";
    // `--fork` lets the command return while the bus runs on in the background. Both print options
    // write to descriptor 1, so the output holds the address on its first line and the process id
    // on its second, which is the order they are read in.
    const RunResult bus = linux_desktop::RunBounded(
        {*daemon, "--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"}, 10s, true);
    ASSERT_TRUE(bus.Succeeded());
    std::istringstream lines(bus.output);
    std::string address, pid;
    std::getline(lines, address);
    std::getline(lines, pid);
    // The tools now talk to the private bus, where nobody owns org.kde.plasmashell, and not to the
    // session of the user who runs the tests.
    ScopedEnv sessionBus("DBUS_SESSION_BUS_ADDRESS", address);
    // Only the two bus tools: Plasma's own tool and qdbus are not installed.
    ::symlink(send->c_str(), (fakes.Directory() + "/dbus-send").c_str());
    ::symlink(gdbus->c_str(), (fakes.Directory() + "/gdbus").c_str());
    ScopedEnv onlyThese("PATH", fakes.Directory());

    // Both kinds of change are made while the private bus still runs. Without it the tools would
    // fail to connect, which is another failure than the absent shell tested here.
    const auto picture = linux_desktop::DesktopWallpaper(Desktop("KDE")).Change("/p/x.bmp");
    DisplayPlan plan;
    plan.picture = "/p/x.bmp";
    plan.monitors.push_back(Showing({"DP-1", 0, 0, 800, 600}, "/p/x.bmp"));
    const auto planned = linux_desktop::DesktopWallpaper(Desktop("KDE")).ChangePlan(plan);
    ::kill(std::stoi(pid), SIGTERM);

    // The checks come after the daemon is stopped, because a failing ASSERT leaves the test at
    // once and would otherwise leave the forked daemon running.
    for (const auto& problem : {picture, planned}) {
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, linux_desktop::WallpaperProblem::Kind::DesktopNotRunning);
        EXPECT_NE(linux_desktop::WallpaperProblemText(*problem).find(
                      "org.kde.plasmashell is not on the session bus"),
                  std::string::npos);
    }
}

TEST(PlasmaStepsTest, FillModesAreReadWhateverTheToolWrapsAroundThem) {
    // A record is the entry's id and its fill mode, ended by a semicolon; the quotes and the word
    // "string" from dbus-send are skipped.
    EXPECT_EQ(linux_desktop::PlasmaFillModes("   string \"velmora-fill 12 6;velmora-fill 13 1;\"\n"),
              (linux_desktop::OwnValues{{"12", "6"}, {"13", "1"}}));
    // A mode that is no number, a negative id and a record without a mode give nothing, rather
    // than an entry with a guessed value.
    EXPECT_TRUE(linux_desktop::PlasmaFillModes("velmora-fill 12 x;velmora-fill -1 2;velmora-fill 3").empty());
    // Only whole numbers reach the script that puts them back.
    EXPECT_NE(
        linux_desktop::PlasmaRestoreScript({{"12", "6"}, {"1); evil(", "2"}}).find("var own = {\"12\": 6};"),
        std::string::npos);
}

// The first change saves the modes it finds, 6 for entry 12 and 1 for entry 13, and the second
// puts them back before the plain picture is set. The two changes use separate objects, so the
// saved modes can pass between them only through the store.
TEST_F(PlasmaDesktopTest, TheReturnToTheDefaultsPutsTheFillModesBack) {
    ScopedEnv onlyFakes("PATH", fakes.Directory());
    fakes.AddScript("qdbus6",
                    "case \"$*\" in *velmora-fill*) echo 'velmora-fill 12 6;velmora-fill 13 1;' ;; esac\n");
    fakes.AddRecorder("plasma-apply-wallpaperimage");
    fakes::FakeSettingsStore store;
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("KDE"), std::chrono::seconds(5), &store)
                     .ChangePlan(Plan(Placement::Fit, MonitorMode::Each)));
    // The plan makes its own calls to qdbus6, so the return is measured from here: it should add
    // exactly one, the restoring script.
    const std::size_t before = fakes.Calls("qdbus6").size();
    EXPECT_FALSE(
        linux_desktop::DesktopWallpaper(Desktop("KDE"), std::chrono::seconds(5), &store).Change("/p/x.bmp"));
    const auto calls = fakes.Calls("qdbus6");
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().back(), linux_desktop::PlasmaRestoreScript({{"12", "6"}, {"13", "1"}}));
    EXPECT_EQ(fakes.Calls("plasma-apply-wallpaperimage"), (std::vector<Argv>{{"/p/x.bmp"}}));
}

TEST_F(PlasmaDesktopTest, APlanThatShowsTheEntriesInPlasmasOwnModesPutsThemBackFirst) {
    // `desktop` with `each` writes no FillMode: the one an earlier placement
    // wrote must not stay behind.
    ScopedEnv onlyFakes("PATH", fakes.Directory());
    fakes.AddScript("qdbus6",
                    "case \"$*\" in *velmora-fill*) echo 'velmora-fill 12 6;velmora-fill 13 1;' ;; esac\n");
    fakes::FakeSettingsStore store;
    linux_desktop::DesktopWallpaper plasma(Desktop("KDE"), std::chrono::seconds(5), &store);
    EXPECT_FALSE(plasma.ChangePlan(Plan(Placement::Centre, MonitorMode::Each)));
    // Marks where the second plan's calls begin. The search below starts there and accepts the
    // restoring script at whatever place among them it stands.
    const std::size_t before = fakes.Calls("qdbus6").size();
    EXPECT_FALSE(plasma.ChangePlan(Plan(Placement::Desktop, MonitorMode::Each)));
    const auto calls = fakes.Calls("qdbus6");
    const std::string restore = linux_desktop::PlasmaRestoreScript({{"12", "6"}, {"13", "1"}});
    EXPECT_NE(std::find_if(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end(),
                           [&](const Argv& call) { return call.back() == restore; }),
              calls.end());
}

} // namespace
} // namespace velmora
