/*
 * Checks that CreateShellLink passes its four texts to the platform in order and returns an
 * Outcome: a success flag, plus the notices for the caller to show.
 */
#include "common/ShellLink.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using fakes::FakeServices;

TEST(CreateShellLinkTest, HandsEveryArgumentToThePlatformAndSaysWhetherItSaved) {
    FakeServices fake;
    fake.links.createFile = false;
    const Outcome<bool> saved =
        CreateShellLink(fake, "/opt/v/velmora", "/home/u/link", "/opt/v/", "Velmora 3.0 shortcut");
    EXPECT_TRUE(saved.value);
    EXPECT_TRUE(saved.notices.empty());
    ASSERT_EQ(fake.links.calls.size(), 1u);
    EXPECT_EQ(fake.links.calls[0],
              (fakes::LinkCall{"/opt/v/velmora", "/home/u/link", "/opt/v/", "Velmora 3.0 shortcut"}));
}

TEST(CreateShellLinkTest, AFailureComesWithTheSystemsReasonAsItsNotice) {
    FakeServices fake("velsetup");
    // The link fails and the fake supplies code 13 with its text, which must come back as the
    // notice's text under the application's name.
    fake.links.saves = false;
    fake.errors.code = 13;
    fake.errors.texts[13] = "Permission denied";
    const Outcome<bool> saved = CreateShellLink(fake, "/opt/v/velmora", "/home/u/link", "/opt/v/", "d");
    EXPECT_FALSE(saved.value);
    EXPECT_EQ(saved.notices, (Notices{{"Permission denied", "velsetup", MessageIcon::Exclamation}}));
}

} // namespace
} // namespace velmora
