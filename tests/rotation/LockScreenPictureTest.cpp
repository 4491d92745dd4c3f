// The lock screen follows the changes with `same`, is left alone with
// `off`, and gets back what it had when the setting goes back to `off`.
#include "rotation/LockScreenPicture.h"
#include "rotation/Schedule.h"
#include "rotation/Settings.h"
#include "tests/layout/LayoutPictures.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::FakeServices;

const std::string kKey = std::string(kSettingsKey) + "\\";

class RecordedLockScreen : public LockScreenSetter {
public:
    void Show(const std::string& path) override { shown.push_back(path); }
    void Restore() override { ++restores; }
    std::vector<std::string> shown;
    int restores = 0;
};

class LockScreenPictureTest : public ::testing::Test {
protected:
    LockScreenPictureTest() {
        fake.services.lockScreen = &lock;
        fake.paths.cacheDirectory = fake.dir.File("cache");
        test::WriteBmp(picture, test::Quarters(16, 8));
    }
    FakeServices fake;
    RecordedLockScreen lock;
    const std::string picture = fake.dir.File("quarters.bmp");
};

TEST_F(LockScreenPictureTest, TheSettingIsOffUnlessItSaysSame) {
    for (const char* stored : {"", "Same", "on", "same "}) {
        fake.store.values[kKey + "lockscreen"] = stored;
        EXPECT_EQ(ReadLockScreenMode(fake), LockScreenMode::Off) << stored;
    }
    SaveLockScreenMode(fake, LockScreenMode::Same);
    EXPECT_EQ(fake.store.values[kKey + "lockscreen"], "same");
    EXPECT_EQ(ReadLockScreenMode(fake), LockScreenMode::Same);
}

TEST_F(LockScreenPictureTest, OffLeavesTheLockScreenAlone) {
    fake.monitors.monitors = {{"A", 0, 0, 40, 20}};
    SetWallpaper(picture, fake, {});
    EXPECT_TRUE(lock.shown.empty());
    EXPECT_EQ(lock.restores, 0);
    EXPECT_FALSE(fake.dir.Exists("cache/lockscreen"));
}

// The first monitor is the leftmost (then the topmost), whatever order the
// system names them in; its picture is rendered at its size with the
// placement and kept in the cache folder.
TEST_F(LockScreenPictureTest, SameShowsTheFirstMonitorsPictureOfEachChange) {
    fake.store.values[kKey + "lockscreen"] = "same";
    fake.store.values[kKey + "placement"] = "stretch";
    fake.monitors.monitors = {{"right", 40, 0, 30, 30}, {"left", 0, 10, 40, 20}};
    SetWallpaper(picture, fake, {});
    ASSERT_EQ(lock.shown.size(), 1u);
    EXPECT_EQ(lock.shown[0].rfind(fake.dir.File("cache/lockscreen") + kDirSeparator, 0), 0u) << lock.shown[0];
    const RgbImage shown = test::ReadBmp(lock.shown[0]);
    ASSERT_EQ(shown.width, 40);
    ASSERT_EQ(shown.height, 20);
    EXPECT_EQ(test::PixelAt(shown, 0, 0), test::kRed);
    EXPECT_EQ(test::PixelAt(shown, 39, 19), test::kWhite);
    // A new change is a new file, so a lock screen that keeps its picture
    // by name loads the new one.
    SetWallpaper(picture, fake, {});
    ASSERT_EQ(lock.shown.size(), 2u);
    EXPECT_NE(lock.shown[1], lock.shown[0]);
}

TEST_F(LockScreenPictureTest, WithoutKnownMonitorsThePictureGoesAsItIs) {
    fake.store.values[kKey + "lockscreen"] = "same";
    SetWallpaper(picture, fake, {});
    EXPECT_EQ(lock.shown, std::vector<std::string>{picture});
}

TEST_F(LockScreenPictureTest, ChangingTheSettingShowsAtOnceOrPutsBack) {
    fake.store.values[kKey + "lockscreen"] = "same";
    LockScreenSettingChanged(picture, fake);
    EXPECT_EQ(lock.shown, std::vector<std::string>{picture});
    fake.store.values[kKey + "lockscreen"] = "off";
    LockScreenSettingChanged(picture, fake);
    EXPECT_EQ(lock.restores, 1);
    EXPECT_EQ(lock.shown.size(), 1u);
}

} // namespace
} // namespace velmora
