// The lock screen through the Windows Runtime as far as Wine goes: it has
// no Windows.System.UserProfile.LockScreen, so the first picture is met by
// one clear message, later ones by none, and nothing is written.
#include "platform/win32/WinRtLockScreen.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

namespace velmora::win32 {
namespace {

TEST(WinRtLockScreenTest, WithoutTheLockScreenClassItSaysSoOncePerRunAndChangesNothing) {
    fakes::TempDir dir;
    fakes::FakeMessageBoxes messages;
    WinRtLockScreen lock(messages, dir.File("lockscreen-before"));
    lock.Show(dir.File("a.bmp"));
    lock.Show(dir.File("b.bmp"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, WinRtLockScreen::kUnavailableText);
    EXPECT_EQ(messages.shown[0].caption, "Velmora");
    EXPECT_FALSE(dir.Exists("lockscreen-before"));
    // Nothing was kept, so there is nothing to put back.
    lock.Restore();
    EXPECT_EQ(messages.shown.size(), 1u);
}

} // namespace
} // namespace velmora::win32
