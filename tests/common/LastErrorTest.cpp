/*
 * Sets a last system error, calls ReportLastError on a set of fake services and compares the box
 * they recorded. The error must be set before the call, and its text comes from the fake's table,
 * keyed by code, so the wording does not depend on the host.
 */
#include "common/LastError.h"
#include "common/FileOps.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <system_error>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::ShownMessages;

TEST(ReportLastErrorTest, ShowsTheSystemTextOfTheLastErrorCaptionedWithTheAppName) {
    FakeServices fake("velsetup");
    fake.errors.texts[2] = "The system cannot find the file specified.";
    SetLastSystemError(std::error_code(2, std::system_category()));
    ReportLastError(fake);
    EXPECT_EQ(fake.messages.shown, (ShownMessages{{"The system cannot find the file specified.", "velsetup",
                                                   MessageButtons::Ok, MessageIcon::Exclamation}}));
}

TEST(ReportLastErrorTest, AnErrorWithoutTextGivesAnEmptyBox) {
    FakeServices fake;
    fake.errors.code = 123456;
    // An empty text still produces a box.
    fake.errors.texts[123456] = "";
    ReportLastError(fake);
    EXPECT_EQ(fake.messages.shown,
              (ShownMessages{{"", "velmora", MessageButtons::Ok, MessageIcon::Exclamation}}));
}

} // namespace
} // namespace velmora
