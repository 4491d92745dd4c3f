// The lock screen's keys per desktop, as argument vectors against stand-in
// tools, and in the real kscreenlockerrc through kwriteconfig5.
#include "PlatformTestSupport.h"

#include "platform/linux/LockScreen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace velmora {
namespace {

using linux_desktop::DesktopKind;
using linux_desktop::LinuxLockScreen;
using linux_desktop::LockKey;
using linux_desktop::SessionInfo;
using Argv = std::vector<std::string>;

// A file that cannot be opened gives an empty string, so a search for an expected line then fails.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The vectors are compared in order, so this also fixes the order of the keys, which is the order
// the commands test expects them to be written in.
TEST(LockScreenKeysTest, OnlyPlasmaGnomeAndMateHaveKeys) {
    const std::vector<std::pair<DesktopKind, std::vector<LockKey>>> cases = {
        {DesktopKind::Kde, {LockKey::PlasmaPlugin, LockKey::PlasmaImage}},
        {DesktopKind::Gnome, {LockKey::GnomeOptions, LockKey::GnomeUri}},
        {DesktopKind::Mate, {LockKey::MateFile}},
        {DesktopKind::Cinnamon, {}},
        {DesktopKind::Xfce, {}},
        {DesktopKind::Lxde, {}},
        {DesktopKind::Lxqt, {}},
        {DesktopKind::Sway, {}},
        {DesktopKind::X11Root, {}},
        {DesktopKind::None, {}},
    };
    // The desktop is printed as its number, since a scoped enum has no stream output of its own.
    for (const auto& [desktop, keys] : cases)
        EXPECT_EQ(linux_desktop::LockScreenKeys(desktop), keys) << static_cast<int>(desktop);
}

// Each desktop's stand-in tools answer "before" to every read: the keys are
// written with the picture, what they held is kept once, and Restore puts
// it back and forgets it.
class LockScreenCommandsTest : public ::testing::Test {
protected:
    test::FakePrograms programs;
    test::TempDir dir;
    // Built from `dir`, which therefore has to be declared before it.
    const std::string kept = dir.File("data/velmora/lockscreen-before");
};

// For each desktop: two Shows, then a look at the calls and the kept file, then Restore and a look
// at the calls it added.
TEST_F(LockScreenCommandsTest, EachDesktopWritesItsKeysAndPutsBackWhatWasThere) {
    struct Case {
        const char* desktop;
        const char* writer;
        const char* reader;
        const char* before;
        std::vector<Argv> writes;
        std::vector<Argv> restores;
    };
    // Repeated --group arguments nest, so the image key belongs to
    // [Greeter][Wallpaper][org.kde.image][General].
    const Argv plugin = {"--file", "kscreenlockerrc", "--group", "Greeter", "--key", "WallpaperPlugin"};
    const Argv image = {"--file",  "kscreenlockerrc", "--group", "Greeter", "--group", "Wallpaper",
                        "--group", "org.kde.image",   "--group", "General", "--key",   "Image"};
    // Takes the arguments by value, so `plugin` and `image` stay without a value and can be used
    // again.
    auto with = [](Argv argv, const std::string& value) {
        argv.push_back(value);
        return argv;
    };
    // The same path is expected in two forms: Plasma and GNOME get a file URI with the space as
    // %20, MATE the plain path. Values for gsettings carry their own single quotes. As the reader
    // gives one answer for every key, the restores put that same text into both keys, even into
    // picture-options. GNOME's keys go back in the reverse of the order they were written in,
    // Plasma's in the same order.
    const std::vector<Case> cases = {
        {"KDE",
         "kwriteconfig6",
         "kreadconfig6",
         "org.kde.color",
         {with(plugin, "org.kde.image"), with(image, "file:///p/lock%20it.bmp")},
         {with(plugin, "org.kde.color"), with(image, "org.kde.color")}},
        {"GNOME",
         "gsettings",
         "gsettings",
         "'file:///old.png'",
         {{"set", "org.gnome.desktop.screensaver", "picture-options", "'zoom'"},
          {"set", "org.gnome.desktop.screensaver", "picture-uri", "'file:///p/lock%20it.bmp'"}},
         {{"set", "org.gnome.desktop.screensaver", "picture-uri", "'file:///old.png'"},
          {"set", "org.gnome.desktop.screensaver", "picture-options", "'file:///old.png'"}}},
        {"MATE",
         "gsettings",
         "gsettings",
         "'/old.png'",
         {{"set", "org.mate.screensaver", "picture-filename", "'/p/lock it.bmp'"}},
         {{"set", "org.mate.screensaver", "picture-filename", "'/old.png'"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        test::FakePrograms tools;
        // The answer ends in a line break, as a real tool's does, but the expected restores have
        // none: it must be cut off before the value is kept or written back.
        tools.AddRecorder(c.writer, 0, std::string(c.before) + "\n");
        if (std::string(c.reader) != c.writer) tools.AddRecorder(c.reader, 0, std::string(c.before) + "\n");
        // Starts each desktop with nothing kept, even if an earlier case failed to remove the
        // file.
        std::remove(kept.c_str());
        LinuxLockScreen lock(SessionInfo{c.desktop, "x11", true, false}, kept);
        lock.Show("/p/lock it.bmp");
        // The second Show writes again but must not read again: the keys now hold our picture, and
        // keeping that would lose the user's own.
        lock.Show("/p/lock it.bmp");
        std::vector<Argv> writes;
        // Where gsettings both reads and writes, the first argument tells the calls apart. The KDE
        // writer has no "get" calls, so all of its calls count.
        for (const Argv& call : tools.Calls(c.writer))
            if (call.empty() || call.front() != "get") writes.push_back(call);
        // Has to stop the test on failure, because the next check takes the first c.writes.size()
        // entries. With two keys and two Shows that is 4 calls.
        ASSERT_EQ(writes.size(), 2 * c.writes.size());
        EXPECT_EQ(std::vector<Argv>(writes.begin(), writes.begin() + c.writes.size()), c.writes);
        // Kept once, from before the first picture.
        EXPECT_TRUE(test::PathExists(kept));
        // A shared tool's reads are what is left after its writes: for GNOME 6 calls less 4 writes
        // make 2, one for each key.
        const std::size_t reads = std::string(c.reader) == c.writer
                                      ? tools.Calls(c.writer).size() - writes.size()
                                      : tools.Calls(c.reader).size();
        EXPECT_EQ(reads, c.writes.size());

        lock.Restore();
        std::vector<Argv> all;
        for (const Argv& call : tools.Calls(c.writer))
            if (call.empty() || call.front() != "get") all.push_back(call);
        // The record of calls keeps growing, so the writes of the two Shows are skipped and only
        // those of Restore remain.
        EXPECT_EQ(std::vector<Argv>(all.begin() + static_cast<std::ptrdiff_t>(writes.size()), all.end()),
                  c.restores);
        EXPECT_FALSE(test::PathExists(kept));
        // Nothing kept: nothing to put back.
        lock.Restore();
    }
}

// Not even a read is expected: a single gsettings call of either sort would fail the check, and no
// file of earlier values may appear.
TEST_F(LockScreenCommandsTest, DesktopsWhoseLockScreenDrawsTheDesktopGetNothing) {
    programs.AddRecorder("gsettings");
    programs.AddRecorder("kwriteconfig6");
    for (const char* desktop : {"X-Cinnamon", "XFCE", "LXQt", "sway"}) {
        LinuxLockScreen lock(SessionInfo{desktop, "x11", true, false}, kept);
        lock.Show("/p/lock.bmp");
        lock.Restore();
    }
    EXPECT_TRUE(programs.Calls("gsettings").empty());
    EXPECT_TRUE(programs.Calls("kwriteconfig6").empty());
    EXPECT_FALSE(test::PathExists(kept));
}

// Both writers exit with 1, and two Shows of a desktop with two keys offer several chances to
// fail, yet only one message may come.
TEST_F(LockScreenCommandsTest, AFailingToolIsToldOncePerRun) {
    programs.AddRecorder("kwriteconfig6", 1);
    programs.AddRecorder("kwriteconfig5", 1);
    programs.AddRecorder("kreadconfig6", 0, "\n");
    std::vector<std::string> told;
    LinuxLockScreen lock(SessionInfo{"KDE", "x11", true, false}, kept);
    lock.SetProblemHandler([&](const std::string& text) { told.push_back(text); });
    lock.Show("/p/a.bmp");
    lock.Show("/p/b.bmp");
    // Stops here when the count is wrong, since the next line uses told[0].
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("kwriteconfig6"), std::string::npos) << told[0];
}

// The real kwriteconfig5 on a private configuration folder: Plasma's greeter
// reads these keys; going back puts the earlier plugin back and removes the
// image key that was not there.
TEST(LockScreenKdeFileTest, TheRealKscreenlockerrcGetsThePictureAndGetsItsOwnBack) {
    if (!linux_desktop::FindProgram("kwriteconfig5") || !linux_desktop::FindProgram("kreadconfig5"))
        GTEST_SKIP() << "kwriteconfig5 and kreadconfig5 are not installed";
    // The test reads and expects the results of version 5 of the tool, so it steps aside where
    // version 6 is found.
    if (linux_desktop::FindProgram("kwriteconfig6")) GTEST_SKIP() << "kwriteconfig6 would be used first";
    test::TempDir dir;
    // Sends the real tools to a private configuration folder, so the user's own kscreenlockerrc is
    // not touched.
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir.File("config")};
    test::ScopedEnv home{"HOME", dir.File("home")};
    // Only the plugin is set beforehand. Restore therefore meets both cases: a key with an earlier
    // value and a key that was absent.
    dir.Write("config/kscreenlockerrc", "[Greeter]\nWallpaperPlugin=org.kde.color\n");
    LinuxLockScreen lock(SessionInfo{"KDE", "x11", true, false}, dir.File("kept"));
    lock.Show("/pics/lock.bmp");
    const std::string shown = ReadText(dir.File("config/kscreenlockerrc"));
    EXPECT_NE(shown.find("WallpaperPlugin=org.kde.image"), std::string::npos) << shown;
    // Finds the group header and the key as one piece of text, so an Image key under another group
    // would not pass.
    EXPECT_NE(shown.find("[Greeter][Wallpaper][org.kde.image][General]\nImage=file:///pics/lock.bmp"),
              std::string::npos)
        << shown;
    lock.Restore();
    const std::string restored = ReadText(dir.File("config/kscreenlockerrc"));
    EXPECT_NE(restored.find("WallpaperPlugin=org.kde.color"), std::string::npos) << restored;
    // The key has to be removed, not emptied: a line left as "Image=" would also fail.
    EXPECT_EQ(restored.find("Image="), std::string::npos) << restored;
}

} // namespace
} // namespace velmora
