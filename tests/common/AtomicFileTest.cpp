#include "common/AtomicFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using fakes::TempDir;

TEST(ReplaceFileAtomicallyTest, CreatesAndReplacesWithTheExactBytes) {
    TempDir dir;
    const std::string path = dir.File("data");
    const std::string bytes("a\r\nb\0c\n\xff", 8);
    ASSERT_TRUE(ReplaceFileAtomically(path, bytes));
    EXPECT_EQ(dir.Read("data"), bytes);
    ASSERT_TRUE(ReplaceFileAtomically(path, "new"));
    EXPECT_EQ(dir.Read("data"), "new");
    ASSERT_TRUE(ReplaceFileAtomically(path, ""));
    EXPECT_TRUE(dir.Exists("data"));
    EXPECT_EQ(dir.Read("data"), "");
    EXPECT_FALSE(dir.Exists("data.tmp"));
}

TEST(ReplaceFileAtomicallyTest, KeepsThePermissionsOfTheReplacedFile) {
    TempDir dir;
    dir.Write("data", "old");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir.Path() / "data", mode);
    ASSERT_TRUE(ReplaceFileAtomically(dir.File("data"), "new"));
    EXPECT_EQ(fs::status(dir.Path() / "data").permissions() & fs::perms::all, mode);
}

TEST(ReplaceFileAtomicallyTest, ReplacesTheFileASymbolicLinkNames) {
    TempDir dir;
    dir.Write("real", "old");
    fs::create_symlink(dir.Path() / "real", dir.Path() / "link");
    ASSERT_TRUE(ReplaceFileAtomically(dir.File("link"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link"));
    EXPECT_EQ(dir.Read("real"), "new");
}

TEST(ReplaceFileAtomicallyTest, AFolderThatCannotTakeTheFileLeavesTheOldOneAndSaysWhy) {
    TempDir dir;
    dir.Write("file", "x");
    std::error_code error;
    errno = 0;
    EXPECT_FALSE(ReplaceFileAtomically(dir.File("file/inside"), "new", &error));
    EXPECT_EQ(error, std::errc::not_a_directory);
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(dir.Read("file"), "x");
}

TEST(ReplaceFileAtomicallyTest, AFolderInTheWayIsLeftAndTheReplacementRemoved) {
    TempDir dir;
    dir.Write("data/keep", "k");
    std::error_code error;
    EXPECT_FALSE(ReplaceFileAtomically(dir.File("data"), "new", &error));
    EXPECT_TRUE(error);
    EXPECT_EQ(dir.Read("data/keep"), "k");
    EXPECT_FALSE(dir.Exists("data.tmp"));
}

TEST(ReplaceFileAtomicallyTest, AReadOnlyFolderLeavesTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    TempDir dir;
    dir.Write("ro/data", "old");
    fs::permissions(dir.Path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    std::error_code error;
    EXPECT_FALSE(ReplaceFileAtomically(dir.File("ro/data"), "new", &error));
    EXPECT_EQ(error, std::errc::permission_denied);
    EXPECT_EQ(dir.Read("ro/data"), "old");
}

TEST(ReplaceFileAtomicallyTest, AWriteThatHitsTheSizeLimitLeavesTheOldFileAndNoLeftover) {
    TempDir dir;
    const std::string old(1000, 'o');
    dir.Write("data", old);
    const std::string path = dir.File("data");
    const int result = fakes::RunWithFileSizeLimit(4096, [&] {
        std::error_code error;
        if (ReplaceFileAtomically(path, std::string(100000, 'n'), &error)) return 11;
        if (error != std::errc::file_too_large || errno != EFBIG) return 12;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dir.Read("data"), old);
    EXPECT_FALSE(dir.Exists("data.tmp"));
}

TEST(ReadWholeFileTest, ReadsBytesAndReportsWhatFails) {
    TempDir dir;
    const std::string bytes("x\r\n\0y", 5);
    dir.Write("data", bytes);
    std::string content;
    ASSERT_TRUE(ReadWholeFile(dir.File("data"), content));
    EXPECT_EQ(content, bytes);

    std::error_code error;
    EXPECT_FALSE(ReadWholeFile(dir.File("missing"), content, &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(ReadWholeFile(dir.Path().string(), content, &error));
    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_TRUE(content.empty());
}

} // namespace
} // namespace velmora
