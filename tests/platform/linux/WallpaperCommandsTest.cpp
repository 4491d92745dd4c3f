/*
 * Checks how a picture's path becomes a wallpaper: which desktop is chosen, which commands it
 * gets, how a failure is worded, and how pixels are scaled to cover an area. The early tests call
 * pure functions and compare their argument lists word for word. DesktopWallpaperTest then runs
 * the setter against recording programs and compares what these logged, and WallpaperQueueTest
 * puts a WallpaperQueue on top of the same setter. A recording program has to be added before the
 * change that runs it, and the queue tests read its log once the tool has started, the queue is
 * idle or the queue has ended.
 */
#include "PlatformTestSupport.h"

#include "platform/linux/CoverScaling.h"
#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/WallpaperCommands.h"
#include "platform/linux/WallpaperProblem.h"
#include "platform/linux/WallpaperQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <mutex>
#include <unistd.h>

namespace velmora {
namespace {

using fakes::TempDir;
using namespace std::chrono_literals;
using linux_desktop::Argv;
using linux_desktop::DesktopKind;
using linux_desktop::SessionInfo;

TEST(ChooseDesktopTest, FollowsTheSessionVariables) {
    struct Case {
        // The braces below fill the desktop's name, the session type, whether there is a display
        // and whether there is a sway socket, in that order.
        SessionInfo session;
        DesktopKind expected;
    };
    // A known name decides first, and in a list such as "Budgie:GNOME" the GNOME entry counts.
    // Without a name a sway socket wins over a display, so {"", "wayland", true, true} is Sway.
    // X11Root needs a display and a session that is not Wayland: openbox with an empty type gets
    // it, while Hyprland has a display too but gets None.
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
        {{"Hyprland", "wayland", true, false}, DesktopKind::None},
        {{"", "tty", false, false}, DesktopKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session.currentDesktop + " / " + c.session.sessionType);
        EXPECT_EQ(linux_desktop::ChooseDesktop(c.session), c.expected);
    }
}

TEST(ChooseDesktopTest, ReadsTheEnvironment) {
    test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    test::ScopedEnv type("XDG_SESSION_TYPE", "x11");
    test::ScopedEnv display("DISPLAY", ":7");
    // Unset explicitly, or a run inside a sway session would make hasSwaySocket true.
    test::ScopedEnv sway("SWAYSOCK", std::nullopt);
    const SessionInfo session = SessionInfo::FromEnvironment();
    EXPECT_EQ(session.currentDesktop, "XFCE");
    EXPECT_EQ(session.sessionType, "x11");
    EXPECT_TRUE(session.hasDisplay);
    EXPECT_FALSE(session.hasSwaySocket);
}

TEST(WallpaperTextsTest, UrisAndLiteralsEscapeWhatTheyMust) {
    EXPECT_EQ(linux_desktop::FileUri("/home/me/Pictures/sea.jpg.bmp"),
              "file:///home/me/Pictures/sea.jpg.bmp");
    // Escaping works byte by byte: the two UTF-8 bytes of the accented letter become %C3%A9.
    // Slashes and the tilde stay, and the percent sign itself turns into %25 so that the URI can
    // be decoded again.
    EXPECT_EQ(linux_desktop::FileUri("/a b/%/'\"/#?&;$`\\/caf\xC3\xA9~"),
              "file:///a%20b/%25/%27%22/%23%3F%26%3B%24%60%5C/caf%C3%A9~");
    EXPECT_EQ(linux_desktop::GVariantStringLiteral("file:///x"), "'file:///x'");
    EXPECT_EQ(linux_desktop::GVariantStringLiteral("it's a \\ \"x\"\n"), "'it\\'s a \\\\ \"x\"\\u000a'");
    EXPECT_EQ(linux_desktop::GVariantStringLiteral(""), "''");
    // Single quotes, newlines and angle brackets become \x escapes, so the text stays on one line
    // and fits inside either kind of quote.
    EXPECT_EQ(linux_desktop::JavaScriptStringLiteral("a\"b\\c'd\n</script>"),
              "\"a\\\"b\\\\c\\x27d\\x0a\\x3c/script\\x3e\"");
}

// The value has to be GVariant text already, quotes included. The list starts with the program's
// name, unlike the lists from FakePrograms::Calls, which hold the arguments alone.
Argv Gset(const char* schema, const char* key, const std::string& value) {
    return {"gsettings", "set", schema, key, value};
}

TEST(WallpaperStepsTest, EveryDesktopGetsItsCommands) {
    // The space and the quote show how each tool wants its path: the URI has %20 and %27, MATE's
    // literal has \', and the tools that take a bare path get it unchanged as one argument, with
    // no shell to split it.
    const std::string path = "/home/me/My Pictures/it's.bmp";
    const std::string uri = "'file:///home/me/My%20Pictures/it%27s.bmp'";
    struct Case {
        DesktopKind desktop;
        // The outer list holds the steps, the inner one the alternatives of a step. GNOME has two
        // steps of one command, since both keys must be set; Plasma has one step of two commands,
        // where the second is for when the first does not work. Xfce's list is empty because its
        // commands depend on a listing taken at run time.
        std::vector<std::vector<Argv>> steps;
    };
    const std::vector<Case> cases = {
        {DesktopKind::Gnome,
         {{Gset("org.gnome.desktop.background", "picture-uri", uri)},
          {Gset("org.gnome.desktop.background", "picture-uri-dark", uri)}}},
        {DesktopKind::Cinnamon, {{Gset("org.cinnamon.desktop.background", "picture-uri", uri)}}},
        {DesktopKind::Mate,
         {{Gset("org.mate.background", "picture-filename", "'/home/me/My Pictures/it\\'s.bmp'")}}},
        {DesktopKind::Kde,
         {{{"plasma-apply-wallpaperimage", path},
           {"dbus-send", "--session", "--dest=org.kde.plasmashell", "--type=method_call", "/PlasmaShell",
            "org.kde.PlasmaShell.evaluateScript", "string:" + linux_desktop::PlasmaScript(path)}}}},
        {DesktopKind::Lxde, {{{"pcmanfm", "--set-wallpaper", path}}}},
        {DesktopKind::Lxqt, {{{"pcmanfm-qt", "--set-wallpaper", path, "--wallpaper-mode=stretch"}}}},
        {DesktopKind::Sway, {{{"swaymsg", "output", "*", "bg", path, "fill"}}}},
        {DesktopKind::Xfce, {}},
        {DesktopKind::X11Root, {}},
        {DesktopKind::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.desktop));
        const auto steps = linux_desktop::WallpaperSteps(c.desktop, path);
        // Asserted because the loop below indexes the expected steps by the actual count; a longer
        // result would read past their end.
        ASSERT_EQ(steps.size(), c.steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].alternatives, c.steps[i]);
    }
}

TEST(WallpaperStepsTest, AnEmptyPathRemovesThePicture) {
    // Removing takes a different form on each desktop: GNOME and MATE get an empty literal,
    // pcmanfm switches to its colour mode and sway paints plain black. Plasma gets no step at all,
    // so an empty path leaves its picture as it is.
    EXPECT_EQ(linux_desktop::WallpaperSteps(DesktopKind::Gnome, "")[0].alternatives[0],
              Gset("org.gnome.desktop.background", "picture-uri", "''"));
    EXPECT_EQ(linux_desktop::WallpaperSteps(DesktopKind::Mate, "")[0].alternatives[0],
              Gset("org.mate.background", "picture-filename", "''"));
    EXPECT_EQ(linux_desktop::WallpaperSteps(DesktopKind::Lxde, "")[0].alternatives[0],
              (Argv{"pcmanfm", "--wallpaper-mode=color"}));
    EXPECT_EQ(linux_desktop::WallpaperSteps(DesktopKind::Sway, "")[0].alternatives[0],
              (Argv{"swaymsg", "output", "*", "bg", "#000000", "solid_color"}));
    EXPECT_TRUE(linux_desktop::WallpaperSteps(DesktopKind::Kde, "").empty());
}

TEST(WallpaperStepsTest, PlasmaScriptCarriesTheUriAsAStringLiteral) {
    // Two escapes follow each other here: the path becomes a URI first, turning the quote into %22
    // and the backslash into %5C, so the JavaScript literal around it finds nothing left to
    // escape.
    const std::string script = linux_desktop::PlasmaScript("/p/a\"b\\c.bmp");
    EXPECT_NE(script.find("d.writeConfig(\"Image\", \"file:///p/a%22b%5Cc.bmp\");"), std::string::npos)
        << script;
    EXPECT_NE(script.find("d.wallpaperPlugin = \"org.kde.image\";"), std::string::npos);
}

TEST(WallpaperStepsTest, XfceSetsEveryBackdropImageProperty) {
    // Three of these seven lines count: those under /backdrop/ that end in image-path or
    // last-image. The styles, the desktop icons and the bare /last-image must be passed over. One
    // wanted line ends in \r\n, and the expected property has no \r, which would otherwise name a
    // different property.
    const std::string listing =
        "/backdrop/screen0/monitor0/image-path\n"
        "/backdrop/screen0/monitor0/image-style\n"
        "/backdrop/screen0/monitorVirtual-1/workspace0/last-image\r\n"
        "/backdrop/screen0/monitorVirtual-1/workspace1/last-image\n"
        "/backdrop/screen0/monitorVirtual-1/workspace0/color-style\n"
        "/desktop-icons/last-image\n"
        "/last-image\n";
    const std::string path = "/p/x y.bmp";
    auto set = [&](const std::string& property) {
        return Argv{"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", path};
    };
    EXPECT_EQ(linux_desktop::XfceListCommand(), (Argv{"xfconf-query", "-c", "xfce4-desktop", "-l"}));
    EXPECT_EQ(linux_desktop::XfceSetCommands(listing, path),
              (std::vector<Argv>{set("/backdrop/screen0/monitor0/image-path"),
                                 set("/backdrop/screen0/monitorVirtual-1/workspace0/last-image"),
                                 set("/backdrop/screen0/monitorVirtual-1/workspace1/last-image")}));
    // With nothing listed there is nothing to set; properties that do not exist yet are the
    // business of XfceCreateCommands.
    EXPECT_TRUE(linux_desktop::XfceSetCommands("", path).empty());
}

TEST(WallpaperStepsTest, XfceCreatesLastImageForEachMonitorAndWorkspace) {
    // A session whose picture was not set before: monitors and workspaces show up through their
    // color-style, but there is no last-image to overwrite.
    const std::string fresh =
        "/backdrop/screen0/monitorVirtual-1/workspace0/color-style\n"
        "/backdrop/screen0/monitorVirtual-1/workspace1/color-style\n"
        "/backdrop/screen0/monitorHDMI-2/workspace0/color-style\r\n"
        "/backdrop/single-workspace-mode\n"
        "/desktop-icons/style\n";
    EXPECT_FALSE(linux_desktop::XfceHasLastImage(fresh));
    EXPECT_TRUE(
        linux_desktop::XfceHasLastImage(fresh + "/backdrop/screen0/monitorHDMI-2/workspace0/last-image\n"));
    // The property has to lie under /backdrop/; the one for desktop icons must not make a fresh
    // session look finished.
    EXPECT_FALSE(linux_desktop::XfceHasLastImage("/desktop-icons/last-image\n"));
    // The folder is what stands before /workspace. Monitor Virtual-1 has two workspaces in the
    // listing and still appears once, and the monitors keep the order in which they were first
    // seen.
    EXPECT_EQ(
        linux_desktop::XfceMonitorFolders(fresh),
        (std::vector<std::string>{"/backdrop/screen0/monitorVirtual-1", "/backdrop/screen0/monitorHDMI-2"}));
    EXPECT_TRUE(linux_desktop::XfceMonitorFolders("/backdrop/single-workspace-mode\n").empty());
    EXPECT_EQ(linux_desktop::XfceMonitorFolder("DP-1"), "/backdrop/screen0/monitorDP-1");

    // Unlike a plain set, creating needs -n for a new property and -t for its type, as xfconf has
    // no old value to take the type from.
    auto create = [](const std::string& property) {
        return Argv{"xfconf-query", "-c", "xfce4-desktop", "-p", property,
                    "-n",           "-t", "string",        "-s", "/p/x.bmp"};
    };
    // Two monitors with a count of 2 give four commands, monitor by monitor, with workspaces
    // numbered from 0 to count - 1.
    EXPECT_EQ(linux_desktop::XfceCreateCommands({"/backdrop/screen0/monitorA", "/backdrop/screen0/monitorB"},
                                                2, "/p/x.bmp"),
              (std::vector<Argv>{create("/backdrop/screen0/monitorA/workspace0/last-image"),
                                 create("/backdrop/screen0/monitorA/workspace1/last-image"),
                                 create("/backdrop/screen0/monitorB/workspace0/last-image"),
                                 create("/backdrop/screen0/monitorB/workspace1/last-image")}));
    // Workspace 0 always, whatever the count said.
    EXPECT_EQ(linux_desktop::XfceCreateCommands({"/backdrop/screen0/monitorA"}, 0, "/p/x.bmp"),
              (std::vector<Argv>{create("/backdrop/screen0/monitorA/workspace0/last-image")}));
}

TEST(WallpaperStepsTest, LxqtKeepsAModeThatDrawsThePicture) {
    struct Case {
        const char* settings;
        const char* mode;
    };
    // WallpaperMode counts inside [Desktop] alone, so the fit under [Other] neither replaces tile
    // nor stands in for an absent mode. Case does not matter: Center becomes center. The modes
    // none and color would hide the picture and give stretch, as does an unknown word; without
    // that check the text --help would end up in the tool's argument.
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

TEST(WallpaperProblemTextTest, NamesTheToolAndHowToGetIt) {
    using Kind = linux_desktop::WallpaperProblem::Kind;
    struct Case {
        Kind kind;
        std::string tool;
        int exitStatus;
        std::string detail; // the desktop or the picture
        std::vector<std::string> mentions;
        std::vector<std::string> omits;
    };
    // The advice names the package, which can differ from the tool: gsettings comes with
    // libglib2.0-bin and xfconf-query with xfconf. For a failed tool an exit status of -1 stands
    // for an end by signal. A tool without a known package, an unknown desktop and a root window
    // problem must give no apt advice, which the omits column checks.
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
        {Kind::ToolFailed,
         "pcmanfm-qt",
         3,
         "",
         {"\"pcmanfm-qt\" failed with exit status 3", "install pcmanfm-qt"},
         {}},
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
        // One column serves both fields: the unknown desktop's text shows the desktop and the root
        // window's text shows the picture.
        problem.desktop = problem.picture = c.detail;
        problem.timeLimit = std::chrono::seconds(5);
        const std::string text = linux_desktop::WallpaperProblemText(problem);
        SCOPED_TRACE(text);
        // Searching backwards from position 0 can match at the very start alone, so this tests the
        // prefix.
        EXPECT_EQ(text.rfind("The wallpaper was not changed: ", 0), 0u);
        for (const std::string& part : c.mentions) EXPECT_NE(text.find(part), std::string::npos) << part;
        for (const std::string& part : c.omits) EXPECT_EQ(text.find(part), std::string::npos) << part;
    }
}

TEST(WallpaperStepsTest, SwayGetsOnlyPlainPaths) {
    // swaymsg sends its arguments as one text that sway takes apart again, so a space would split
    // the path there. Plain covers the punctuation shown here and bytes beyond ASCII.
    for (const char* plain : {"/home/me/pic.bmp", "/p/a-b_c+d,e@f=g:h.bmp", "/p/caf\xC3\xA9.bmp"}) {
        EXPECT_FALSE(linux_desktop::SwayNeedsPlainPath(plain)) << plain;
    }
    // Besides spaces, quotes and signs that a command parser may interpret, a relative path and an
    // empty one count as odd.
    for (const char* odd : {"/p/a b.bmp", "/p/$(id).bmp", "/p/`id`.bmp", "/p/'.bmp", "/p/\".bmp", "/p/\\.bmp",
                            "/p/*.bmp", "/p/~x", "/p/a;b", "/p/{a,b}", "rel.bmp", ""}) {
        EXPECT_TRUE(linux_desktop::SwayNeedsPlainPath(odd)) << odd;
    }
}

// ------------------------------------------------------------ cover scaling

std::vector<std::uint8_t> Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Three bytes to a pixel, red first, with no padding between rows. The cast comes first so
    // that the whole product is computed as std::size_t.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    return pixels;
}

TEST(ScaleToCoverTest, KeepsSolidColoursAtAnySize) {
    const auto source = Solid(7, 5, 200, 10, 60);
    // Covers a single pixel, the unchanged size, shrinking, growing and two very long shapes. The
    // colours must come back exactly: if the weights of the source pixels did not add up to one,
    // for instance at an edge, 200 would drift.
    for (auto [w, h] : {std::pair{1, 1}, {7, 5}, {3, 2}, {64, 48}, {10, 100}, {333, 17}}) {
        const auto out = linux_desktop::ScaleToCover(source.data(), 7, 5, w, h);
        // Checked before the loop, which relies on whole pixels. The asserts inside stop at the
        // first wrong one instead of reporting thousands.
        ASSERT_EQ(out.size(), static_cast<std::size_t>(w * h * 3));
        for (std::size_t i = 0; i < out.size(); i += 3) {
            ASSERT_EQ(out[i], 200);
            ASSERT_EQ(out[i + 1], 10);
            ASSERT_EQ(out[i + 2], 60);
        }
    }
}

TEST(ScaleToCoverTest, KeepsTheAspectAndCropsTheOverhangEvenly) {
    // Four columns: blue, red, red, green. A square area shows only the
    // middle half: red everywhere, no blue or green at the edges.
    std::vector<std::uint8_t> source;
    for (int y = 0; y < 2; ++y) {
        // Each of the two rows is the same, so a wrong colour below can come from the horizontal
        // crop alone.
        source.insert(source.end(), {0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255, 0});
    }
    // At size 50 the 4 by 2 picture is enlarged 25 times to 100 by 50. The 50 columns too many are
    // cut as 25 on each side, which is exactly the blue column on the left and the green one on
    // the right.
    for (int size : {2, 4, 50}) {
        const auto out = linux_desktop::ScaleToCover(source.data(), 4, 2, size, size);
        for (int x : {0, size / 2, size - 1}) {
            // Looks at the middle row at its left edge, centre and right edge. The red value would
            // drop if blue or green leaked in, and the third value would rise with blue.
            const std::uint8_t* p = &out[static_cast<std::size_t>((size / 2) * size + x) * 3];
            EXPECT_EQ(p[0], 255) << size << " at " << x;
            EXPECT_EQ(p[2], 0) << size << " at " << x;
        }
    }
    // A tall area shows the middle rows of a tall-cropped picture: top half
    // black, bottom half white, shown 1 wide and 4 high keeps the split.
    std::vector<std::uint8_t> halves = Solid(2, 4, 0, 0, 0);
    // A row is 2 * 3 = 6 bytes, so bytes 12 to 23 are the two lower rows.
    for (int i = 12; i < 24; ++i) halves[i] = 255;
    // The height already fits, so the scale is 1 and just the width is cropped, from 2 to 1. The
    // result has 3 bytes to a row: index 0 is the top row and index 9 the bottom one.
    const auto out = linux_desktop::ScaleToCover(halves.data(), 2, 4, 1, 4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3 * 3], 255);
}

TEST(ScaleToCoverTest, ShrinkingAveragesInsteadOfSkipping) {
    // A fine checkerboard shrunk a lot is grey, not black or white.
    std::vector<std::uint8_t> board;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t v = ((x + y) % 2) ? 255 : 0;
            board.insert(board.end(), {v, v, v});
        }
    }
    // Each result pixel covers 64 / 5 = 12.8 source pixels each way, about half of them white, so
    // the average lies near 127. Picking single source pixels would give 0 or 255, both outside
    // the limits below.
    const auto out = linux_desktop::ScaleToCover(board.data(), 64, 64, 5, 5);
    for (std::uint8_t v : out) {
        EXPECT_GT(v, 100);
        EXPECT_LT(v, 155);
    }
}

TEST(ScaleToCoverTest, EmptyInputGivesNothing) {
    const auto source = Solid(2, 2, 1, 2, 3);
    // A null picture, a source without width and an area without width each give an empty vector,
    // which a caller can test for before using any pixels.
    EXPECT_TRUE(linux_desktop::ScaleToCover(nullptr, 2, 2, 4, 4).empty());
    EXPECT_TRUE(linux_desktop::ScaleToCover(source.data(), 0, 2, 4, 4).empty());
    EXPECT_TRUE(linux_desktop::ScaleToCover(source.data(), 2, 2, 0, 4).empty());
}

// ----------------------------------------------- the setter with stand-ins

class DesktopWallpaperTest : public ::testing::Test {
protected:
    fakes::TempDir dir;
    test::FakePrograms fakes;
    // The links made for sway go below this folder, so a test leaves the user's own runtime folder
    // alone.
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.File("runtime")};
    // An X11 session with a display and no sway socket, so the name alone picks the desktop.
    static SessionInfo Desktop(const char* name) { return {name, "x11", true, false}; }
};

TEST_F(DesktopWallpaperTest, GnomeSetsBothKeysWithTheUri) {
    fakes.AddRecorder("gsettings");
    linux_desktop::DesktopWallpaper(Desktop("GNOME")).Set("/p/sea.jpg.bmp");
    // The two keys are separate steps, so both calls must be logged, in this order. The quotes are
    // part of the value, as no shell removes them.
    EXPECT_EQ(fakes.Calls("gsettings"),
              (std::vector<Argv>{
                  {"set", "org.gnome.desktop.background", "picture-uri", "'file:///p/sea.jpg.bmp'"},
                  {"set", "org.gnome.desktop.background", "picture-uri-dark", "'file:///p/sea.jpg.bmp'"}}));
}

TEST_F(DesktopWallpaperTest, RelativePathsAreMadeAbsolute) {
    fakes.AddRecorder("pcmanfm");
    // With a null buffer glibc's getcwd allocates the result itself, so it has to be freed once
    // copied.
    char* cwd = ::getcwd(nullptr, 0);
    const std::string current = cwd;
    std::free(cwd);
    linux_desktop::DesktopWallpaper(Desktop("LXDE")).Set("pics/a.bmp");
    // The current folder is put in front of the path. No such picture is created here, so making
    // the path absolute must not depend on the file being there.
    EXPECT_EQ(fakes.Calls("pcmanfm"), (std::vector<Argv>{{"--set-wallpaper", current + "/pics/a.bmp"}}));
}

TEST_F(DesktopWallpaperTest, PlasmaFallsBackToItsScriptingInterface) {
    // This recorder logs its call and then exits with 1, which sends the setter on to dbus-send.
    fakes.AddRecorder("plasma-apply-wallpaperimage", 1);
    fakes.AddRecorder("dbus-send");
    linux_desktop::DesktopWallpaper(Desktop("KDE")).Set("/p/x.bmp");
    EXPECT_EQ(fakes.Calls("plasma-apply-wallpaperimage"), (std::vector<Argv>{{"/p/x.bmp"}}));
    const auto calls = fakes.Calls("dbus-send");
    ASSERT_EQ(calls.size(), 1u);
    // The script is the last argument of the dbus-send call, with the type prefix string: that
    // dbus-send requires.
    EXPECT_EQ(calls[0].back(), "string:" + linux_desktop::PlasmaScript("/p/x.bmp"));

    // Once the first way works, the second is not tried.
    fakes.AddRecorder("plasma-apply-wallpaperimage", 0);
    linux_desktop::DesktopWallpaper(Desktop("KDE")).Set("/p/y.bmp");
    // The log still holds the call from the first part, so a count of 1 means that no second one
    // was added.
    EXPECT_EQ(fakes.Calls("dbus-send").size(), 1u);
}

TEST_F(DesktopWallpaperTest, XfceListsThenSetsEachProperty) {
    // The recorder prints this listing for each call, including those that set a property; just
    // the answer to -l is used.
    fakes.AddRecorder("xfconf-query", 0,
                      "/backdrop/screen0/monitor0/workspace0/last-image\n"
                      "/backdrop/screen0/monitor1/workspace0/last-image\n");
    linux_desktop::DesktopWallpaper(Desktop("XFCE")).Set("/p/x.bmp");
    EXPECT_EQ(fakes.Calls("xfconf-query"),
              (std::vector<Argv>{{"-c", "xfce4-desktop", "-l"},
                                 {"-c", "xfce4-desktop", "-p",
                                  "/backdrop/screen0/monitor0/workspace0/last-image", "-s", "/p/x.bmp"},
                                 {"-c", "xfce4-desktop", "-p",
                                  "/backdrop/screen0/monitor1/workspace0/last-image", "-s", "/p/x.bmp"}}));
}

TEST_F(DesktopWallpaperTest, XfceCreatesTheImagePropertiesOfAFreshSession) {
    // The listing answers -l; xfwm4 says two workspaces.
    fakes.AddScript("xfconf-query",
                    "case \"$*\" in\n"
                    "*' -l') printf '/backdrop/screen0/monitorVirtual-1/workspace0/color-style\\n' ;;\n"
                    "*workspace_count*) echo 2 ;;\n"
                    "esac\n");
    // Change returns the problem if there was one, so false here means success. The calls that
    // create properties match neither pattern of the script and thus exit with 0.
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("XFCE")).Change("/p/x.bmp"));
    auto create = [](const std::string& workspace) {
        return Argv{"-c",      "xfce4-desktop",
                    "-p",      "/backdrop/screen0/monitorVirtual-1/" + workspace + "/last-image",
                    "-n",      "-t",
                    "string",  "-s",
                    "/p/x.bmp"};
    };
    // The order shows the decisions: the listing has no last-image, so the workspace count is
    // asked for, and the answer 2 gives workspace0 and workspace1 on the one monitor that was
    // listed.
    EXPECT_EQ(fakes.Calls("xfconf-query"),
              (std::vector<Argv>{{"-c", "xfce4-desktop", "-l"},
                                 {"-c", "xfwm4", "-p", "/general/workspace_count"},
                                 create("workspace0"),
                                 create("workspace1")}));
}

TEST_F(DesktopWallpaperTest, XfceWithAnEmptyChannelStillGetsAPicture) {
    // An empty channel makes the listing fail; with no display for RandR
    // either, the first monitor is named as Xfce names it without RandR.
    test::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    // Both the listing and the workspace count fail here, while the call that creates the property
    // succeeds.
    fakes.AddScript("xfconf-query", "case \"$*\" in *' -l') exit 1 ;; *workspace_count*) exit 1 ;; esac\n");
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("XFCE")).Change("/p/x.bmp"));
    const auto calls = fakes.Calls("xfconf-query");
    // The calls are the listing, the count and a single create: a count that cannot be read still
    // leaves workspace 0. The size is asserted because calls[2] is read next.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], (Argv{"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitor0/workspace0/last-image",
                              "-n", "-t", "string", "-s", "/p/x.bmp"}));
}

TEST_F(DesktopWallpaperTest, LxqtKeepsTheModeOfTheDesktopsSettings) {
    test::ScopedEnv config("XDG_CONFIG_HOME", dir.File("config"));
    fakes.AddRecorder("pcmanfm-qt");
    // No settings file exists yet, so the mode falls back to stretch. The file is written
    // afterwards, and the second change, made by a new object, picks up its fit.
    linux_desktop::DesktopWallpaper(Desktop("LXQt")).Set("/p/x.bmp");
    dir.Write("config/pcmanfm-qt/lxqt/settings.conf", "[Desktop]\nWallpaperMode=fit\n");
    linux_desktop::DesktopWallpaper(Desktop("LXQt")).Set("/p/y.bmp");
    EXPECT_EQ(fakes.Calls("pcmanfm-qt"),
              (std::vector<Argv>{{"--set-wallpaper", "/p/x.bmp", "--wallpaper-mode=stretch"},
                                 {"--set-wallpaper", "/p/y.bmp", "--wallpaper-mode=fit"}}));
}

TEST_F(DesktopWallpaperTest, ReportsWhichToolWasMissingOrFailed) {
    using Kind = linux_desktop::WallpaperProblem::Kind;
    struct Case {
        const char* desktop;
        std::vector<std::pair<std::string, int>> tools; // name and exit status; absent ones are missing
        std::optional<Kind> kind;
        std::string tool;
    };
    // A row lists the programs that exist and their exit status; a tool that is not listed cannot
    // be found. An empty kind means that the change must succeed.
    const std::vector<Case> cases = {
        {"LXDE", {}, Kind::ToolMissing, "pcmanfm"},
        {"LXDE", {{"pcmanfm", 0}}, std::nullopt, ""},
        {"GNOME", {{"gsettings", 1}}, Kind::ToolFailed, "gsettings"},
        {"XFCE", {}, Kind::ToolMissing, "xfconf-query"},
        // Plasma's second way counts when the first fails...
        {"KDE", {{"plasma-apply-wallpaperimage", 1}, {"dbus-send", 0}}, std::nullopt, ""},
        // ...and when both fail, the desktop's own tool is named.
        {"KDE", {{"dbus-send", 1}}, Kind::ToolMissing, "plasma-apply-wallpaperimage"},
        {"Hyprland", {}, Kind::UnknownDesktop, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop + (c.tools.empty() ? std::string() : " " + c.tools[0].first));
        test::FakePrograms own;
        // PATH holds this folder alone, so a tool installed on the machine cannot hide a
        // ToolMissing. It is declared after the programs and so restored before their folder goes.
        test::ScopedEnv onlyFakes("PATH", own.Directory());
        for (const auto& [name, status] : c.tools) own.AddRecorder(name, status);
        // Wayland and no display, so that Hyprland cannot fall back to the root window and ends up
        // as an unknown desktop.
        const std::optional<linux_desktop::WallpaperProblem> problem =
            linux_desktop::DesktopWallpaper(SessionInfo{c.desktop, "wayland", false, false})
                .Change("/p/x.bmp");
        // Asserted because the kind is dereferenced below once there is a problem.
        ASSERT_EQ(problem.has_value(), c.kind.has_value());
        if (!problem) continue;
        EXPECT_EQ(problem->kind, *c.kind);
        EXPECT_EQ(problem->tool, c.tool);
        if (problem->kind == Kind::UnknownDesktop) {
            EXPECT_EQ(problem->desktop, "Hyprland");
        }
    }
}

TEST_F(DesktopWallpaperTest, SwayNeverGetsTheSameLinkNameTwice) {
    fakes.AddRecorder("swaymsg");
    const SessionInfo sway{"sway", "wayland", false, true};
    std::vector<std::string> odd;
    // The space makes each name odd for sway, which forces the setter to go through a link.
    for (const char* name : {"a b.bmp", "c d.bmp", "e f.bmp", "g h.bmp"}) {
        odd.push_back(dir.File(name));
        TempDir::WriteBytes(odd.back(), "BM");
    }
    std::vector<std::string> links;
    // The arguments are output, *, bg, the path and fill, so index 3 is the path that sway was
    // given.
    auto shownLink = [&] { return fakes.Calls("swaymsg").back()[3]; };
    {
        // The block ends this object before the next one is made, as if the program had been
        // closed and started again.
        linux_desktop::DesktopWallpaper run(sway);
        for (int i = 0; i < 3; ++i) {
            run.Set(odd[i]);
            links.push_back(shownLink());
        }
        // The links of older changes are gone; the last two stay.
        EXPECT_EQ(TempDir::NamesIn(dir.File("runtime/velmora")).size(), 2u);
    }
    // A link name used again would make the command identical to an earlier one although the
    // picture behind it has changed.
    EXPECT_NE(links[0], links[1]);
    EXPECT_NE(links[0], links[2]);
    EXPECT_NE(links[1], links[2]);
    // A new object, as a new run has: its first link is none of those
    // still in the folder (the last one shown and the one before).
    linux_desktop::DesktopWallpaper(sway).Set(odd[3]);
    links.push_back(shownLink());
    // A name counted up inside the object alone would start over here and could meet a link left
    // by the first object.
    EXPECT_NE(links[3], links[2]);
    EXPECT_NE(links[3], links[1]);
    // Those of an earlier run go at the first change.
    EXPECT_EQ(TempDir::NamesIn(dir.File("runtime/velmora")).size(), 1u);
    // readlink does not terminate its text. The array is zeroed and one byte is held back, so that
    // it can be read as a string.
    char target[PATH_MAX] = {};
    ASSERT_GT(::readlink(links.back().c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), odd[3]);
}

TEST_F(DesktopWallpaperTest, SwayGetsAPlainLinkToAnOddPath) {
    fakes.AddRecorder("swaymsg");
    // Spaces, a dollar sign and brackets in one name, which reach the file system as ordinary
    // characters.
    const std::string odd = dir.File("my $(touch pwned) pic.bmp");
    TempDir::WriteBytes(odd, "BM");
    linux_desktop::DesktopWallpaper(SessionInfo{"sway", "wayland", false, true}).Set(odd);
    const auto calls = fakes.Calls("swaymsg");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 5u);
    // The star arrives as it is because no shell expands it; for sway it means all outputs.
    EXPECT_EQ(calls[0][1], "*");
    const std::string link = calls[0][3];
    // The link's folder is part of its path, so the temporary folder's path has to be plain as
    // well for this to hold.
    EXPECT_FALSE(linux_desktop::SwayNeedsPlainPath(link)) << link;
    char target[PATH_MAX] = {};
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
    // The link must lead to the unchanged odd path, not to an escaped form of it.
    EXPECT_EQ(std::string(target), odd);

    // A plain path goes as it is.
    TempDir::WriteBytes(dir.File("plain.bmp"), "BM");
    linux_desktop::DesktopWallpaper(SessionInfo{"sway", "wayland", false, true}).Set(dir.File("plain.bmp"));
    EXPECT_EQ(fakes.Calls("swaymsg").back(), (Argv{"output", "*", "bg", dir.File("plain.bmp"), "fill"}));
}

TEST_F(DesktopWallpaperTest, HangingOrMissingCommandsAreBoundedAndIgnored) {
    fakes.AddSleeper("gsettings");
    const auto start = std::chrono::steady_clock::now();
    // Cleared first so that a value left behind by the change would show below.
    errno = 0;
    const auto problem = linux_desktop::DesktopWallpaper(Desktop("GNOME"), 200ms).Change("/p/x.bmp");
    // Far above the 200 ms limit to allow for a slow machine, and still low enough to show that a
    // hanging tool is given up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(errno, 0);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, linux_desktop::WallpaperProblem::Kind::ToolTimedOut);
    // The problem carries the limit that was in force, from which its text takes the time.
    EXPECT_EQ(problem->timeLimit, 200ms);

    // This folder is not created, so no tool is found from here on. The calls below cover a fixed
    // command, Xfce's listing and a session without any desktop; none may throw or leave a value
    // in errno.
    test::ScopedEnv noPath("PATH", dir.File("nothing-here"));
    linux_desktop::DesktopWallpaper(Desktop("MATE"), 200ms).Set("/p/x.bmp");
    linux_desktop::DesktopWallpaper(Desktop("XFCE"), 200ms).Set("/p/x.bmp");
    linux_desktop::DesktopWallpaper(SessionInfo{"", "tty", false, false}).Set("/p/x.bmp");
    EXPECT_EQ(errno, 0);
}

// ------------------------------------------------- changes off the caller's thread

class WallpaperQueueTest : public DesktopWallpaperTest {
protected:
    // The limit of 60 s is long so that a tool held back by a test is not stopped as timed out.
    linux_desktop::DesktopWallpaper desktop{Desktop("LXDE"), std::chrono::seconds(60)};
    // Guards `told` against handler calls from the queue's thread. The tests read it without the
    // lock, which is sound because the queue is idle or gone by then.
    std::mutex toldMutex;
    std::vector<linux_desktop::WallpaperProblem> told;
    // This and `tell` capture the fixture, so a queue has to end before it does. The tests do that
    // by keeping their queue as a local variable.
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
    // A gated program logs its call and then waits until Release lets it finish.
    fakes.AddGated("pcmanfm");
    linux_desktop::WallpaperQueue queue(change, tell);
    // The tool cannot end before it is released, so returning here shows
    // that the caller did not wait for it.
    queue.Set("/p/1.bmp");
    queue.Set("/p/2.bmp");
    // The log appears once the tool has started for the first change. Without this wait the check
    // below could run before anything was logged.
    ASSERT_TRUE(test::WaitForFile(fakes.Directory() + "/pcmanfm.log", 30));
    // The second change waits for the first.
    EXPECT_EQ(Changes(), (std::vector<Argv>{{"--set-wallpaper", "/p/1.bmp"}}));
    // Has to come before WaitUntilIdle, which would otherwise wait for a tool that is still held
    // back.
    fakes.Release("pcmanfm");
    queue.WaitUntilIdle();
    EXPECT_EQ(Changes(),
              (std::vector<Argv>{{"--set-wallpaper", "/p/1.bmp"}, {"--set-wallpaper", "/p/2.bmp"}}));
    EXPECT_TRUE(told.empty());
}

TEST_F(WallpaperQueueTest, TellsTheFirstProblemOnly) {
    // The tool fails for each change, so there are four problems that could be told.
    fakes.AddRecorder("pcmanfm", 1);
    {
        linux_desktop::WallpaperQueue queue(change, tell);
        for (const char* path : {"/p/1.bmp", "/p/2.bmp", "/p/3.bmp"}) {
            queue.Set(path);
            // Waiting after each change lets its failure be complete before the next one is asked
            // for, so the later ones meet a queue that has already told a problem.
            queue.WaitUntilIdle();
        }
        // Removing the picture also runs pcmanfm, here with its colour mode, and fails like the
        // others. That makes the fourth call counted below.
        queue.Set("");
        queue.WaitUntilIdle();
    }
    EXPECT_EQ(Changes().size(), 4u);
    // A failure does not stop later changes, as the four calls show; just the telling stops after
    // the first. Asserted because told[0] is read next.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, linux_desktop::WallpaperProblem::Kind::ToolFailed);
    EXPECT_EQ(told[0].tool, "pcmanfm");
    EXPECT_EQ(told[0].exitStatus, 1);
}

TEST_F(WallpaperQueueTest, EndingFinishesTheChangesAskedFor) {
    fakes.AddRecorder("pcmanfm");
    {
        linux_desktop::WallpaperQueue queue(change, tell);
        queue.Set("/p/1.bmp");
        queue.Set("/p/2.bmp");
        // No WaitUntilIdle follows: the queue's destructor at the end of the block has to run what
        // is still waiting. If it dropped the rest, fewer than three calls would be logged and the
        // last picture asked for might not be shown.
        queue.Set("/p/3.bmp");
    }
    EXPECT_EQ(Changes().size(), 3u);
    EXPECT_EQ(Changes().back(), (Argv{"--set-wallpaper", "/p/3.bmp"}));
}

} // namespace
} // namespace velmora
