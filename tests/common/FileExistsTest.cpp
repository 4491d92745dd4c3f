/*
 * Checks that FileExists is true only for a file this process can read: folders, missing names and
 * the empty path are false, while an empty file still counts.
 */
#include "common/FileOps.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

using fakes::TempDir;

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
    // Root can read a file whatever its mode, so the test needs permission bits that bind.
    if (!fakes::PermissionBitsBind()) GTEST_SKIP() << fakes::kPermissionBitsDoNotBind;
    TempDir dir;
    dir.Write("secret", "x");
    std::filesystem::permissions(dir.Path() / "secret", std::filesystem::perms::none);
    EXPECT_FALSE(FileExists(dir.File("secret")));
}

} // namespace
} // namespace velmora
