#include "common/ShellLink.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using fakes::FakeServices;

TEST(CreateShellLinkTest, HandsEveryArgumentToThePlatformAndReturnsItsResult) {
    FakeServices fake;
    fake.links.result = -2147467259; // E_FAIL
    fake.links.createFile = false;
    EXPECT_EQ(CreateShellLink(fake, "/opt/v/velmora", "/home/u/link", "/opt/v/", "Velmora 3.0 shortcut"),
              -2147467259);
    ASSERT_EQ(fake.links.calls.size(), 1u);
    EXPECT_EQ(fake.links.calls[0],
              (fakes::LinkCall{"/opt/v/velmora", "/home/u/link", "/opt/v/", "Velmora 3.0 shortcut"}));
}

} // namespace
} // namespace velmora
