/*
 * Runs a small probe program that sets the wallpaper in a private D-Bus session, and compares what
 * gsettings then reads back. The fixture first points the home, configuration, cache and runtime
 * folders into a temporary folder, so the user's own settings stay untouched. Each test passes one
 * or two paths to ReadBack and checks the probe's whole output, one line for each of the two keys.
 */
#include "PlatformTestSupport.h"

#include "platform/linux/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sys/stat.h>

namespace velmora {
namespace {

// The GNOME setter against the real gsettings and dconf, in a private D-Bus
// session with private XDG folders.
class GnomeWallpaperTest : public ::testing::Test {
protected:
    // Must stay the first member: the variables below take their paths from it while the fixture
    // is built.
    fakes::TempDir dir;
    test::ScopedEnv home{"HOME", dir.File("home")};
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir.File("config")};
    test::ScopedEnv cache{"XDG_CACHE_HOME", dir.File("cache")};
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.File("runtime")};
    test::ScopedEnv backend{"GSETTINGS_BACKEND", "dconf"};
    test::ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};

    void SetUp() override { ASSERT_EQ(::mkdir((dir.File("runtime")).c_str(), 0700), 0); }

    // A failed probe is recorded but does not stop the test, which goes on to compare whatever
    // output there was.
    std::string ReadBack(const std::string& path, const std::optional<std::string>& darkPath = std::nullopt) {
        linux_desktop::Argv argv{"dbus-run-session", "--", VELMORA_GNOME_PROBE, path};
        if (darkPath) argv.push_back(*darkPath);
        auto result = linux_desktop::RunBounded(argv, std::chrono::seconds(60), true);
        EXPECT_TRUE(result.Succeeded()) << "exit " << result.exitStatus << " error " << result.error;
        return result.output;
    }
};

TEST_F(GnomeWallpaperTest, BothKeysHoldThePercentEncodedUri) {
    const std::string picture = dir.File("My Pictures/it's caf\xC3\xA9 #1.bmp");
    // The space becomes %20, the quote %27, the two UTF-8 bytes of the accented letter %C3%A9 and
    // the hash %23, while slashes stay. The temporary folder's path is inserted as it is, so it
    // must need no encoding itself.
    const std::string uri =
        "'file://" + dir.Path().string() + "/My%20Pictures/it%27s%20caf%C3%A9%20%231.bmp'\n";
    EXPECT_EQ(ReadBack(picture), uri + uri);
}

TEST_F(GnomeWallpaperTest, EmptyPathClearsBothKeys) { EXPECT_EQ(ReadBack(""), "''\n''\n"); }

TEST_F(GnomeWallpaperTest, APlanForEachLookPutsTheDarkPictureInTheDarkKey) {
    const std::string root = dir.Path().string();
    EXPECT_EQ(ReadBack(dir.File("day.bmp"), dir.File("night.bmp")),
              "'file://" + root + "/day.bmp'\n'file://" + root + "/night.bmp'\n");
}

} // namespace
} // namespace velmora
