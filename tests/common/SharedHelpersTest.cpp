/*
 * Exercises four helpers: the box for the last system error, the directory part of the program
 * path, the test for a readable file, and the creation of a shell link. The error, path and link
 * tests put values into FakeServices, call the helper and read back what was recorded or returned.
 * The file tests work on real files in a temporary directory instead.
 */
#include "common/SharedHelpers.h"
#include "common/FileOps.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <system_error>
#include <filesystem>
#include <fstream>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::ShownMessages;
using fakes::TempDir;

TEST(ReportLastErrorTest, ShowsTheSystemTextOfTheLastErrorCaptionedWithTheAppName) {
    FakeServices fake("velsetup");
    fake.errors.texts[2] = "The system cannot find the file specified.";
    // This call takes no services object, so the code reaches ReportLastError by way of state
    // outside the fake. It has to come before the report.
    SetLastSystemError(std::error_code(2, std::system_category()));
    ReportLastError(fake);
    EXPECT_EQ(fake.messages.shown, (ShownMessages{{"The system cannot find the file specified.", "velsetup",
                                                   MessageButtons::Ok, MessageIcon::Exclamation}}));
}

TEST(ReportLastErrorTest, AnErrorWithoutTextGivesAnEmptyBox) {
    FakeServices fake;
    fake.errors.code = 123456;
    // The code has an entry whose text is empty; the box is still shown, with just its caption.
    fake.errors.texts[123456] = "";
    ReportLastError(fake);
    EXPECT_EQ(fake.messages.shown,
              (ShownMessages{{"", "velmora", MessageButtons::Ok, MessageIcon::Exclamation}}));
}

struct DirectoryCase {
    const char* program;
    const char* expected;
};

class GetProgramDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(GetProgramDirectoryTest, CutsJustAfterTheLastSeparator) {
    FakeServices fake;
    fake.paths.programFile = fakes::NativePath(GetParam().program);
    EXPECT_EQ(GetProgramDirectory(fake), fakes::NativePath(GetParam().expected));
}

// The cut falls after the last separator, so "/velmora" gives "/", and the dot in "c.d" plays no
// part. Without a separator the whole text is returned.
INSTANTIATE_TEST_SUITE_P(Paths, GetProgramDirectoryTest,
                         ::testing::Values(DirectoryCase{"/opt/velmora/bin/velmora", "/opt/velmora/bin/"},
                                           DirectoryCase{"/velmora", "/"},
                                           DirectoryCase{"velmora", "velmora"},
                                           DirectoryCase{"/a b/c.d/velmora.exe", "/a b/c.d/"},
                                           DirectoryCase{"/dir/", "/dir/"}, DirectoryCase{"", ""}));

// Size does not matter, so an empty file counts as existing, but a folder does not, although the
// path is there.
TEST(FileExistsTest, TrueOnlyForAReadableFile) {
    TempDir dir;
    dir.Write("list.txt", "x");
    dir.Write("empty", "");
    std::filesystem::create_directory(dir.Path() / "folder");
    EXPECT_TRUE(FileExists(dir.File("list.txt")));
    EXPECT_TRUE(FileExists(dir.File("empty")));
    EXPECT_FALSE(FileExists(dir.File("missing")));
    EXPECT_FALSE(FileExists(dir.File("folder")));
    EXPECT_FALSE(FileExists(""));
}

TEST(FileExistsTest, FalseForAFileThatCannotBeRead) {
    // An account such as root can read a file whatever its mode bits say, and the expectation
    // below would then fail.
    if (!fakes::PermissionBitsBind()) GTEST_SKIP() << fakes::kPermissionBitsDoNotBind;
    TempDir dir;
    dir.Write("secret", "x");
    std::filesystem::permissions(dir.Path() / "secret", std::filesystem::perms::none);
    EXPECT_FALSE(FileExists(dir.File("secret")));
}

TEST(CreateShellLinkTest, HandsEveryArgumentToThePlatformAndReturnsItsResult) {
    FakeServices fake;
    // A failure code shows that the platform's result is passed through and not replaced by a
    // fixed success value.
    fake.links.result = -2147467259; // E_FAIL
    fake.links.createFile = false;
    EXPECT_EQ(CreateShellLink(fake, "/opt/v/velmora", "/home/u/link", "/opt/v/", "Velmora 3.0 shortcut"),
              -2147467259);
    // ASSERT ends the test here if no call was recorded, since calls[0] would then read past the
    // end.
    ASSERT_EQ(fake.links.calls.size(), 1u);
    EXPECT_EQ(fake.links.calls[0],
              (fakes::LinkCall{"/opt/v/velmora", "/home/u/link", "/opt/v/", "Velmora 3.0 shortcut"}));
}

} // namespace
} // namespace velmora
