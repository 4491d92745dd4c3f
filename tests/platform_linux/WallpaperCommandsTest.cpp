#include "PlatformTestSupport.h"

#include "platform/linux/CoverScaling.h"
#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/WallpaperCommands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <unistd.h>

namespace velmora {
namespace {

using fakes::TempDir;
using namespace std::chrono_literals;
using posix::Argv;
using posix::DesktopKind;
using posix::SessionInfo;

TEST(ChooseDesktopTest, FollowsTheSessionVariables) {
    struct Case {
        SessionInfo session;
        DesktopKind expected;
    };
    // The last two values are the X display and the Sway socket. The socket decides when the
    // desktop has no name, even with a display present. An unknown name falls back to the X root
    // window under x11 or without a session type, but Hyprland under wayland gets None although it
    // has a display.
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
        EXPECT_EQ(posix::ChooseDesktop(c.session), c.expected);
    }
}

TEST(ChooseDesktopTest, ReadsTheEnvironment) {
    // All four variables are fixed, so the result does not depend on the session the tests run in.
    // The old values return when the test ends.
    test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    test::ScopedEnv type("XDG_SESSION_TYPE", "x11");
    test::ScopedEnv display("DISPLAY", ":7");
    test::ScopedEnv sway("SWAYSOCK", std::nullopt);
    const SessionInfo session = SessionInfo::FromEnvironment();
    EXPECT_EQ(session.currentDesktop, "XFCE");
    EXPECT_EQ(session.sessionType, "x11");
    EXPECT_TRUE(session.hasDisplay);
    EXPECT_FALSE(session.hasSwaySocket);
}

TEST(WallpaperTextsTest, UrisAndLiteralsEscapeWhatTheyMust) {
    EXPECT_EQ(posix::FileUri("/home/me/Pictures/sea.jpg.bmp"), "file:///home/me/Pictures/sea.jpg.bmp");
    // Slashes and the tilde stay as they are. Escaping goes byte by byte, so the two UTF-8 bytes
    // of the accented letter become %C3%A9.
    EXPECT_EQ(posix::FileUri("/a b/%/'\"/#?&;$`\\/caf\xC3\xA9~"),
              "file:///a%20b/%25/%27%22/%23%3F%26%3B%24%60%5C/caf%C3%A9~");
    EXPECT_EQ(posix::GVariantStringLiteral("file:///x"), "'file:///x'");
    EXPECT_EQ(posix::GVariantStringLiteral("it's a \\ \"x\"\n"), "'it\\'s a \\\\ \"x\"\\u000a'");
    EXPECT_EQ(posix::GVariantStringLiteral(""), "''");
    // The double quote and the backslash are escaped with a backslash; the apostrophe, the line
    // break and the angle brackets are written as \x codes.
    EXPECT_EQ(posix::JavaScriptStringLiteral("a\"b\\c'd\n</script>"),
              "\"a\\\"b\\\\c\\x27d\\x0a\\x3c/script\\x3e\"");
}

// The value has to come with its own quotes, because gsettings parses it as GVariant text. It is a
// single argument and passes through no shell.
Argv Gset(const char* schema, const char* key, const std::string& value) {
    return {"gsettings", "set", schema, key, value};
}

TEST(WallpaperStepsTest, EveryDesktopGetsItsCommands) {
    // The path holds a blank and an apostrophe, so every form of quoting shows: the URI has %20
    // and %27, while MATE takes a plain path in which just the apostrophe is escaped.
    const std::string path = "/home/me/My Pictures/it's.bmp";
    const std::string uri = "'file:///home/me/My%20Pictures/it%27s.bmp'";
    struct Case {
        DesktopKind desktop;
        // The outer list holds the steps, the inner one the alternatives of a step. GNOME has two
        // steps with one command each, as both keys must be set; KDE has one step with two
        // commands, the second standing in when the first fails.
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
            "org.kde.PlasmaShell.evaluateScript", "string:" + posix::PlasmaScript(path)}}}},
        {DesktopKind::Lxde, {{{"pcmanfm", "--set-wallpaper", path}}}},
        {DesktopKind::Lxqt, {{{"pcmanfm-qt", "--set-wallpaper", path}}}},
        {DesktopKind::Sway, {{{"swaymsg", "output", "*", "bg", path, "fill"}}}},
        {DesktopKind::Xfce, {}},
        {DesktopKind::X11Root, {}},
        {DesktopKind::None, {}},
    };
    for (const Case& c : cases) {
        // A scoped enum does not convert by itself, so the trace shows the desktop as a number.
        SCOPED_TRACE(static_cast<int>(c.desktop));
        const auto steps = posix::WallpaperSteps(c.desktop, path);
        // The sizes must agree before the loop indexes the expected steps by the position in the
        // actual ones.
        ASSERT_EQ(steps.size(), c.steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].alternatives, c.steps[i]);
    }
}

// What removing means differs by desktop: GNOME and MATE get an empty string literal, LXDE
// switches to a plain colour, Sway paints black, and KDE has no command for it.
TEST(WallpaperStepsTest, AnEmptyPathRemovesThePicture) {
    EXPECT_EQ(posix::WallpaperSteps(DesktopKind::Gnome, "")[0].alternatives[0],
              Gset("org.gnome.desktop.background", "picture-uri", "''"));
    EXPECT_EQ(posix::WallpaperSteps(DesktopKind::Mate, "")[0].alternatives[0],
              Gset("org.mate.background", "picture-filename", "''"));
    EXPECT_EQ(posix::WallpaperSteps(DesktopKind::Lxde, "")[0].alternatives[0],
              (Argv{"pcmanfm", "--wallpaper-mode=color"}));
    EXPECT_EQ(posix::WallpaperSteps(DesktopKind::Sway, "")[0].alternatives[0],
              (Argv{"swaymsg", "output", "*", "bg", "#000000", "solid_color"}));
    EXPECT_TRUE(posix::WallpaperSteps(DesktopKind::Kde, "").empty());
}

TEST(WallpaperStepsTest, PlasmaScriptCarriesTheUriAsAStringLiteral) {
    const std::string script = posix::PlasmaScript("/p/a\"b\\c.bmp");
    // The quote and the backslash of the path are already %22 and %5C in the URI, so nothing in it
    // can end the JavaScript string early.
    EXPECT_NE(script.find("d.writeConfig(\"Image\", \"file:///p/a%22b%5Cc.bmp\");"), std::string::npos)
        << script;
    EXPECT_NE(script.find("d.wallpaperPlugin = \"org.kde.image\";"), std::string::npos);
}

TEST(WallpaperStepsTest, XfceSetsEveryBackdropImageProperty) {
    // Three of the seven lines should survive. The style properties and the last-image entries
    // outside /backdrop are left out, and the third line ends in CR LF, so its carriage return
    // must not become part of the property name.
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
    EXPECT_EQ(posix::XfceListCommand(), (Argv{"xfconf-query", "-c", "xfce4-desktop", "-l"}));
    EXPECT_EQ(posix::XfceSetCommands(listing, path),
              (std::vector<Argv>{set("/backdrop/screen0/monitor0/image-path"),
                                 set("/backdrop/screen0/monitorVirtual-1/workspace0/last-image"),
                                 set("/backdrop/screen0/monitorVirtual-1/workspace1/last-image")}));
    // With no properties listed there is nothing to set, and no names are made up.
    EXPECT_TRUE(posix::XfceSetCommands("", path).empty());
}

TEST(WallpaperStepsTest, SwayGetsOnlyPlainPaths) {
    // Letters beyond ASCII count as plain, as do the signs in the second path.
    for (const char* plain : {"/home/me/pic.bmp", "/p/a-b_c+d,e@f=g:h.bmp", "/p/caf\xC3\xA9.bmp"}) {
        EXPECT_FALSE(posix::SwayNeedsPlainPath(plain)) << plain;
    }
    // Blanks, quotes, backslashes and the signs a shell would expand are odd anywhere in the path.
    // Relative and empty paths are odd too.
    for (const char* odd : {"/p/a b.bmp", "/p/$(id).bmp", "/p/`id`.bmp", "/p/'.bmp", "/p/\".bmp", "/p/\\.bmp",
                            "/p/*.bmp", "/p/~x", "/p/a;b", "/p/{a,b}", "rel.bmp", ""}) {
        EXPECT_TRUE(posix::SwayNeedsPlainPath(odd)) << odd;
    }
}

// ------------------------------------------------------------ cover scaling

std::vector<std::uint8_t> Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The pixels are packed as red, green, blue without row padding, unlike the rows of a BMP.
    // Widening the first factor makes the whole product size_t.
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
    // The 7 by 5 source is shrunk to one pixel, kept, enlarged and forced into very tall and very
    // wide areas. Weights that do not add up to one would shift the colour.
    for (auto [w, h] : {std::pair{1, 1}, {7, 5}, {3, 2}, {64, 48}, {10, 100}, {333, 17}}) {
        const auto out = posix::ScaleToCover(source.data(), 7, 5, w, h);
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
        source.insert(source.end(), {0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255, 0});
    }
    for (int size : {2, 4, 50}) {
        // Covering a square with 4 by 2 pixels uses the full height and two of the four columns,
        // so one column falls away on each side.
        const auto out = posix::ScaleToCover(source.data(), 4, 2, size, size);
        // The left edge, the middle and the right edge of the middle row are looked at, as a crop
        // that is off centre shows at one of the edges.
        for (int x : {0, size / 2, size - 1}) {
            const std::uint8_t* p = &out[static_cast<std::size_t>((size / 2) * size + x) * 3];
            // Full red also rules out green at the right edge, since mixing in a green pixel would
            // lower the red value.
            EXPECT_EQ(p[0], 255) << size << " at " << x;
            EXPECT_EQ(p[2], 0) << size << " at " << x;
        }
    }
    // A tall area shows the middle rows of a tall-cropped picture: top half
    // black, bottom half white, shown 1 wide and 4 high keeps the split.
    std::vector<std::uint8_t> halves = Solid(2, 4, 0, 0, 0);
    // A row takes 6 bytes, so bytes 12 to 23 are the lower two of the four rows.
    for (int i = 12; i < 24; ++i) halves[i] = 255;
    // The height already fits, so the scale is 1 and the rows map one to one; just half of the
    // width is cropped.
    const auto out = posix::ScaleToCover(halves.data(), 2, 4, 1, 4);
    EXPECT_EQ(out[0], 0);
    // One pixel is 3 bytes wide here, so byte 9 starts the fourth and last row.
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
    // Each result pixel covers 12.8 source pixels each way, and their mean lies near 127. Picking
    // single pixels would give 0 or 255, both outside the limits below.
    const auto out = posix::ScaleToCover(board.data(), 64, 64, 5, 5);
    for (std::uint8_t v : out) {
        EXPECT_GT(v, 100);
        EXPECT_LT(v, 155);
    }
}

TEST(ScaleToCoverTest, EmptyInputGivesNothing) {
    const auto source = Solid(2, 2, 1, 2, 3);
    // A missing picture, a source without width and a target without width all give an empty
    // result, with no read from the source.
    EXPECT_TRUE(posix::ScaleToCover(nullptr, 2, 2, 4, 4).empty());
    EXPECT_TRUE(posix::ScaleToCover(source.data(), 0, 2, 4, 4).empty());
    EXPECT_TRUE(posix::ScaleToCover(source.data(), 2, 2, 0, 4).empty());
}

// ----------------------------------------------- the setter with stand-ins

class DesktopWallpaperTest : public ::testing::Test {
protected:
    fakes::TempDir dir;
    test::FakePrograms fakes;
    // This needs dir, so it must be declared after it. It is also destroyed first, which puts the
    // variable back before the folder goes. The setter thus sees a runtime directory of this
    // test's own and not the user's.
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.File("runtime")};
    static SessionInfo Desktop(const char* name) { return {name, "x11", true, false}; }
};

TEST_F(DesktopWallpaperTest, GnomeSetsBothKeysWithTheUri) {
    fakes.AddRecorder("gsettings");
    posix::DesktopWallpaper(Desktop("GNOME")).Set("/p/sea.jpg.bmp");
    // Calls returns the arguments without the program's name, and in the order the programs ran.
    EXPECT_EQ(fakes.Calls("gsettings"),
              (std::vector<Argv>{
                  {"set", "org.gnome.desktop.background", "picture-uri", "'file:///p/sea.jpg.bmp'"},
                  {"set", "org.gnome.desktop.background", "picture-uri-dark", "'file:///p/sea.jpg.bmp'"}}));
}

TEST_F(DesktopWallpaperTest, RelativePathsAreMadeAbsolute) {
    fakes.AddRecorder("pcmanfm");
    // With a null buffer getcwd allocates the result itself, so it is copied and then freed.
    char* cwd = ::getcwd(nullptr, 0);
    const std::string current = cwd;
    std::free(cwd);
    posix::DesktopWallpaper(Desktop("LXDE")).Set("pics/a.bmp");
    EXPECT_EQ(fakes.Calls("pcmanfm"), (std::vector<Argv>{{"--set-wallpaper", current + "/pics/a.bmp"}}));
}

TEST_F(DesktopWallpaperTest, PlasmaFallsBackToItsScriptingInterface) {
    // Exit status 1 makes the first alternative fail; its call is still logged, which shows that
    // it was tried before dbus-send.
    fakes.AddRecorder("plasma-apply-wallpaperimage", 1);
    fakes.AddRecorder("dbus-send");
    posix::DesktopWallpaper(Desktop("KDE")).Set("/p/x.bmp");
    EXPECT_EQ(fakes.Calls("plasma-apply-wallpaperimage"), (std::vector<Argv>{{"/p/x.bmp"}}));
    const auto calls = fakes.Calls("dbus-send");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].back(), "string:" + posix::PlasmaScript("/p/x.bmp"));

    // Once the first way works, the second is not tried.
    fakes.AddRecorder("plasma-apply-wallpaperimage", 0);
    posix::DesktopWallpaper(Desktop("KDE")).Set("/p/y.bmp");
    // The log still holds the call of the first Set, so an unchanged count of one means that the
    // second Set added none.
    EXPECT_EQ(fakes.Calls("dbus-send").size(), 1u);
}

TEST_F(DesktopWallpaperTest, XfceListsThenSetsEachProperty) {
    fakes.AddRecorder("xfconf-query", 0,
                      "/backdrop/screen0/monitor0/workspace0/last-image\n"
                      "/backdrop/screen0/monitor1/workspace0/last-image\n");
    posix::DesktopWallpaper(Desktop("XFCE")).Set("/p/x.bmp");
    EXPECT_EQ(fakes.Calls("xfconf-query"),
              (std::vector<Argv>{{"-c", "xfce4-desktop", "-l"},
                                 {"-c", "xfce4-desktop", "-p",
                                  "/backdrop/screen0/monitor0/workspace0/last-image", "-s", "/p/x.bmp"},
                                 {"-c", "xfce4-desktop", "-p",
                                  "/backdrop/screen0/monitor1/workspace0/last-image", "-s", "/p/x.bmp"}}));
}

TEST_F(DesktopWallpaperTest, SwayGetsAPlainLinkToAnOddPath) {
    fakes.AddRecorder("swaymsg");
    // The name has blanks, a dollar sign and parentheses, which rule out passing the path on as it
    // is.
    const std::string odd = dir.File("my $(touch pwned) pic.bmp");
    TempDir::WriteBytes(odd, "BM");
    posix::DesktopWallpaper(SessionInfo{"sway", "wayland", false, true}).Set(odd);
    const auto calls = fakes.Calls("swaymsg");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 5u);
    EXPECT_EQ(calls[0][1], "*");
    // The arguments are output, *, bg, the path and fill, so the path is at index 3.
    const std::string link = calls[0][3];
    EXPECT_FALSE(posix::SwayNeedsPlainPath(link)) << link;
    char target[PATH_MAX] = {};
    // readlink writes no terminator, so one byte of the zeroed buffer is held back for it. On
    // failure it returns -1, which fails the check.
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), odd);

    // A plain path goes as it is.
    TempDir::WriteBytes(dir.File("plain.bmp"), "BM");
    posix::DesktopWallpaper(SessionInfo{"sway", "wayland", false, true}).Set(dir.File("plain.bmp"));
    // The log now holds both calls, and back() is the one for the plain path.
    EXPECT_EQ(fakes.Calls("swaymsg").back(), (Argv{"output", "*", "bg", dir.File("plain.bmp"), "fill"}));
}

TEST_F(DesktopWallpaperTest, HangingOrMissingCommandsAreBoundedAndIgnored) {
    fakes.AddSleeper("gsettings");
    const auto start = std::chrono::steady_clock::now();
    errno = 0;
    posix::DesktopWallpaper(Desktop("GNOME"), 200ms).Set("/p/x.bmp");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // errno was cleared before Set, so a zero here shows that the failure inside does not leak to
    // the caller.
    EXPECT_EQ(errno, 0);

    test::ScopedEnv noPath("PATH", dir.File("nothing-here"));
    posix::DesktopWallpaper(Desktop("MATE"), 200ms).Set("/p/x.bmp");
    posix::DesktopWallpaper(Desktop("XFCE"), 200ms).Set("/p/x.bmp");
    posix::DesktopWallpaper(SessionInfo{"", "tty", false, false}).Set("/p/x.bmp");
    EXPECT_EQ(errno, 0);
}

} // namespace
} // namespace velmora
