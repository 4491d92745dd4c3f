/*
 * Checks the path and file helpers against a real temporary folder: splitting paths, telling file
 * kinds apart, creating and listing folders, renaming, removing and copying. Each test builds its
 * own small tree, calls the helper, and looks at the disk through TempDir or std::filesystem.
 * Failures are checked through the returned value and, where one is passed, the error code.
 */
#include "common/FileOps.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using fakes::TempDir;

TEST(ParentFolderTest, TakesTheFolderPartOfAName) {
    // The split is on the text alone, at the last slash, so "a/" gives "a". A name with no slash
    // gives ".", and "/c" keeps the root.
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/a/b/c", "/a/b"}, {"c", "."}, {"/c", "/"}, {"a/", "a"}, {"", "."}, {"./c", "."},
    };
    for (const auto& c : cases) EXPECT_EQ(ParentFolder(c.path), c.folder) << c.path;
}

TEST(KindOfFileTest, TellsFilesFoldersAndTheRestApart) {
    TempDir dir;
    dir.Write("file", "x");
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    fs::create_symlink("file", dir.Path() / "link");
    EXPECT_EQ(KindOfFile(dir.File("file")), FileKind::Regular);
    // Links are followed, so the kind is that of the file the link names.
    EXPECT_EQ(KindOfFile(dir.File("link")), FileKind::Regular);
    EXPECT_EQ(KindOfFile(dir.Path().string()), FileKind::Directory);
    EXPECT_EQ(KindOfFile(dir.File("pipe")), FileKind::Other);
    EXPECT_EQ(KindOfFile(dir.File("missing")), FileKind::Missing);
    // A path that goes through a regular file counts as missing, not as a kind of its own.
    EXPECT_EQ(KindOfFile(dir.File("file/inside")), FileKind::Missing);
}

TEST(CreateFoldersTest, CreatesEveryMissingFolderAndRefusesAFileInTheWay) {
    TempDir dir;
    ASSERT_TRUE(CreateFolders(dir.File("a/b/c")));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "a/b/c"));
    EXPECT_TRUE(CreateFolders(dir.File("a/b/c"))) << "a folder already there is fine";
    // Creating a folder that is already there succeeds, but a file of that name makes the call
    // fail and is kept.
    EXPECT_TRUE(CreateFolder(dir.File("a")));

    dir.Write("file", "x");
    std::error_code error;
    EXPECT_FALSE(CreateFolders(dir.File("file/sub"), &error));
    EXPECT_EQ(error, std::errc::not_a_directory);
    EXPECT_FALSE(CreateFolder(dir.File("file"), &error));
    EXPECT_EQ(dir.Read("file"), "x");
}

TEST(FolderEntriesTest, NamesFilesAndFoldersButNotTheDots) {
    TempDir dir;
    dir.Write("top/a.bmp", "x");
    dir.Write("top/caf\xc3\xa9 b.txt", "y");
    dir.Write("top/inner/c", "z");
    // Only direct children are listed, so "c" inside "inner" does not appear. Sorting is needed
    // because the order is not fixed.
    std::vector<std::string> names = FolderEntries(dir.File("top"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "caf\xc3\xa9 b.txt", "inner"}));
    // A missing folder and a path that is a file both give an empty list, the same answer as for
    // an empty folder.
    EXPECT_TRUE(FolderEntries(dir.File("missing")).empty());
    EXPECT_TRUE(FolderEntries(dir.File("top/a.bmp")).empty());
}

TEST(FileOpsTest, RenameRemoveAndSameFile) {
    TempDir dir;
    dir.Write("a", "first");
    dir.Write("b", "second");
    fs::create_symlink("b", dir.Path() / "link");
    // The names differ, but the link leads to the same file. A missing side, as below, gives
    // false.
    EXPECT_TRUE(SameFile(dir.File("link"), dir.File("b")));
    EXPECT_FALSE(SameFile(dir.File("a"), dir.File("b")));
    EXPECT_FALSE(SameFile(dir.File("a"), dir.File("missing")));

    // The target already exists, so the rename must replace it; "b" then holds the bytes of "a".
    ASSERT_TRUE(RenameReplacing(dir.File("a"), dir.File("b")));
    EXPECT_EQ(dir.Read("b"), "first");
    EXPECT_FALSE(dir.Exists("a"));

    std::error_code error;
    EXPECT_FALSE(RemoveFile(dir.File("a"), &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(RemoveFile(dir.File("b")));
    EXPECT_FALSE(dir.Exists("b"));
}

TEST(CopyFileToTest, CopiesTheBytesAndThePermissionsOverAnOlderFile) {
    TempDir dir;
    // 200000 bytes are more than a 64 KiB buffer holds, so a copy that stops after one such block
    // would show.
    const std::string bytes(200000, '\xA5');
    dir.Write("program", bytes);
    fs::permissions(dir.Path() / "program", fs::perms::owner_all | fs::perms::group_read);
    // The copy exists beforehand with its own content and mode, so both must be replaced; a mode
    // given only at creation would not reach it.
    dir.Write("copy", "much older and longer content than nothing");
    ASSERT_TRUE(CopyFileTo(dir.File("program"), dir.File("copy")));
    EXPECT_EQ(dir.Read("copy"), bytes);
    EXPECT_EQ(fs::status(dir.Path() / "copy").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read);

    std::error_code error;
    EXPECT_FALSE(CopyFileTo(dir.Path().string(), dir.File("folder-copy"), &error));
    EXPECT_EQ(error, std::errc::is_a_directory);
    // The refused copy must not leave an empty target behind.
    EXPECT_FALSE(dir.Exists("folder-copy"));
}

} // namespace
} // namespace velmora
