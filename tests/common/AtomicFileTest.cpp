/*
 * Runs whole-file replacement and reading against real files in temporary folders. New content
 * goes to a name beside the target, made of the target's name, ".tmp-", a process id and a number,
 * and then takes the target's place. The failure tests therefore check the outcome or error, that
 * the old content is still there and, in several cases, that NamesIn finds nothing left beside it.
 * Other tests cover links, permissions, leftovers of ended processes and the limits of
 * ReadWholeFile.
 */
#include "common/AtomicFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using fakes::TempDir;

// The names in `dir`, sorted.
std::vector<std::string> NamesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order, so sorting is what lets tests compare the whole list,
    // including any leftover.
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

TEST(ReplaceFileAtomicallyTest, CreatesAndReplacesWithTheExactBytes) {
    TempDir dir;
    const std::string path = dir.File("data");
    // The length is given because the text holds a zero byte; without it the string would end
    // after four bytes.
    const std::string bytes("a\r\nb\0c\n\xff", 8);
    ASSERT_TRUE(ReplaceFileAtomically(path, bytes));
    EXPECT_EQ(dir.Read("data"), bytes);
    ASSERT_TRUE(ReplaceFileAtomically(path, "new"));
    EXPECT_EQ(dir.Read("data"), "new");
    // Empty content must leave an empty file, not remove it.
    ASSERT_TRUE(ReplaceFileAtomically(path, ""));
    EXPECT_TRUE(dir.Exists("data"));
    EXPECT_EQ(dir.Read("data"), "");
    EXPECT_EQ(NamesIn(dir.Path()), Names{"data"});
}

TEST(ReplaceFileAtomicallyTest, KeepsThePermissionsOfTheReplacedFile) {
    TempDir dir;
    dir.Write("data", "old");
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so the mode
    // has to be carried over on purpose.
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
    // Renaming onto a link's own path would replace the link, so the link has to be followed
    // before the new file is put in place.
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link"));
    EXPECT_EQ(dir.Read("real"), "new");
}

TEST(ReplaceFileAtomicallyTest, ADanglingLinkGetsTheFileItNamesAndStaysALink) {
    TempDir dir;
    // The relative target counts from the link's folder, not from the working directory.
    fs::create_symlink("real", dir.Path() / "link");
    ASSERT_TRUE(ReplaceFileAtomically(dir.File("link"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link"));
    EXPECT_EQ(dir.Read("real"), "new");
}

TEST(ReplaceFileAtomicallyTest, CreatesMissingFoldersOnlyWhenAsked) {
    TempDir dir;
    // Without the option the call fails and must not leave even the first missing folder behind.
    EXPECT_FALSE(ReplaceFileAtomically(dir.File("a/b/data"), "new"));
    EXPECT_FALSE(dir.Exists("a"));
    ReplaceOptions options;
    options.createFolders = true;
    ASSERT_TRUE(ReplaceFileAtomically(dir.File("a/b/data"), "new", options));
    EXPECT_EQ(dir.Read("a/b/data"), "new");
}

TEST(ReplaceFileAtomicallyTest, RemovesWhatAKilledWriterLeftButNotWhatARunningOneWrites) {
    TempDir dir;
    dir.Write("data", "old");
    const int dead = fakes::StartChild([] { return 0; });
    fakes::KillChild(dead); // reaped: its id names no process now
    const std::string left = "data.tmp-" + std::to_string(dead) + "-0";
    // The parent of the test process is still running, so a file carrying its id may be in use and
    // must stay.
    const std::string running = "data.tmp-" + std::to_string(getppid()) + "-0";
    // The other two names guard against removing too much: one has no process id and number after
    // the prefix, the other belongs to a different file.
    for (const std::string& name :
         {left, running, std::string("data.tmp-notes"), std::string("other.tmp-1-0")})
        dir.Write(name, "partial");

    ASSERT_TRUE(ReplaceFileAtomically(dir.File("data"), "new"));
    Names expected{"data", "data.tmp-notes", running, "other.tmp-1-0"};
    // Where the running process's name sorts depends on its id, so the expected list is sorted as
    // well.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(dir.Path()), expected);
}

TEST(ReplaceFileWithTest, AProducerThatGivesUpLeavesTheOldFileAndNothingBeside) {
    TempDir dir;
    dir.Write("data", "old");
    std::error_code error;
    // Writes four bytes before giving up, so there is partial output to clear away. The errno
    // value it sets is what the caller receives as the error.
    const auto giveUp = [](FileSink& sink) {
        sink.Write("half", 4);
        errno = ENOSPC;
        return false;
    };
    EXPECT_EQ(ReplaceFileWith(dir.File("data"), giveUp, {}, &error), ReplaceOutcome::NotWritten);
    EXPECT_EQ(error, std::errc::no_space_on_device);
    EXPECT_EQ(dir.Read("data"), "old");
    EXPECT_EQ(NamesIn(dir.Path()), Names{"data"});
}

TEST(ReplaceFileWithTest, TellsAFileThatCouldNotBeStartedFromOneThatCouldNotBeFinished) {
    TempDir dir;
    fs::create_directory(dir.Path() / "folder");
    const auto write = [](FileSink& sink) { return sink.Write("x", 1); };
    // A missing folder and a target that is itself a folder both count as not opened, whereas a
    // producer that returns false gives NotWritten.
    EXPECT_EQ(ReplaceFileWith(dir.File("missing/data"), write), ReplaceOutcome::NotOpened);
    EXPECT_EQ(ReplaceFileWith(dir.File("folder"), write), ReplaceOutcome::NotOpened);
    EXPECT_EQ(ReplaceFileWith(dir.File("data"), write), ReplaceOutcome::Replaced);
}

TEST(IsReplacementNameTest, KnowsTheNamesWrittenBesideAFile) {
    // Both parts after ".tmp-" must be present and made of digits, with nothing following, and the
    // name before it must match exactly.
    const struct {
        const char* name;
        bool expected;
    } cases[] = {
        {"list.txt.tmp-12-0", true},    {"list.txt.tmp-12-345", true}, {"list.txt.tmp-12", false},
        {"list.txt.tmp-12-", false},    {"list.txt.tmp--0", false},    {"list.txt.tmp-1a-0", false},
        {"list.txt.tmp", false},        {"list.txt", false},           {"other.txt.tmp-12-0", false},
        {"list.txt.tmp-12-0-1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsReplacementName(c.name, "list.txt"), c.expected) << c.name;
}

TEST(ReplaceFileAtomicallyTest, AFolderThatCannotTakeTheFileLeavesTheOldOneAndSaysWhy) {
    TempDir dir;
    dir.Write("file", "x");
    std::error_code error;
    // Cleared first, so that the ENOTDIR checked below must come from this call.
    errno = 0;
    EXPECT_FALSE(ReplaceFileAtomically(dir.File("file/inside"), "new", {}, &error));
    EXPECT_EQ(error, std::errc::not_a_directory);
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(dir.Read("file"), "x");
}

TEST(ReplaceFileAtomicallyTest, AFolderInTheWayIsLeftAndTheReplacementRemoved) {
    TempDir dir;
    // The folder has a file in it, so it cannot be replaced by a rename. The test asks only for
    // some error, not a particular code.
    dir.Write("data/keep", "k");
    std::error_code error;
    EXPECT_FALSE(ReplaceFileAtomically(dir.File("data"), "new", {}, &error));
    EXPECT_TRUE(error);
    EXPECT_EQ(dir.Read("data/keep"), "k");
    EXPECT_EQ(NamesIn(dir.Path()), Names{"data"});
}

TEST(ReplaceFileAtomicallyTest, AReadOnlyFolderLeavesTheOldFile) {
    // Permission bits do not stop a process such as root, so the refusal could not be seen there.
    if (!fakes::PermissionBitsBind()) GTEST_SKIP() << fakes::kPermissionBitsDoNotBind;
    TempDir dir;
    dir.Write("ro/data", "old");
    // A folder without write permission takes no new names, though the old file itself stays
    // writable. Execute permission is kept so that the file can still be read afterwards.
    fs::permissions(dir.Path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    std::error_code error;
    EXPECT_FALSE(ReplaceFileAtomically(dir.File("ro/data"), "new", {}, &error));
    EXPECT_EQ(error, std::errc::permission_denied);
    EXPECT_EQ(dir.Read("ro/data"), "old");
}

TEST(ReplaceFileAtomicallyTest, AWriteThatHitsTheSizeLimitLeavesTheOldFileAndNoLeftover) {
    TempDir dir;
    const std::string old(1000, 'o');
    dir.Write("data", old);
    const std::string path = dir.File("data");
    // 100000 bytes cannot fit under a limit of 4096. The result tells the failures apart: 11 means
    // the write succeeded, 12 means the wrong error, and 0 is a pass.
    const int result = fakes::RunWithFileSizeLimit(4096, [&] {
        std::error_code error;
        if (ReplaceFileAtomically(path, std::string(100000, 'n'), {}, &error)) return 11;
        if (error != std::errc::file_too_large || errno != EFBIG) return 12;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dir.Read("data"), old);
    EXPECT_EQ(NamesIn(dir.Path()), Names{"data"});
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
    // The string still held bytes from the successful read, so finding it empty below shows that
    // failed reads clear it.
    EXPECT_FALSE(ReadWholeFile(dir.Path().string(), content, &error));
    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_TRUE(content.empty());
}

TEST(ReadWholeFileTest, RefusesAFileLargerThanItsCapAndAPipe) {
    TempDir dir;
    dir.Write("data", "12345");
    std::string content;
    std::error_code error;
    // The cap is inclusive: five bytes pass with a cap of 5 and fail with a cap of 4.
    EXPECT_TRUE(ReadWholeFile(dir.File("data"), content, &error, 5));
    EXPECT_EQ(content, "12345");
    EXPECT_FALSE(ReadWholeFile(dir.File("data"), content, &error, 4));
    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_TRUE(content.empty());

    // Opening a pipe with no writer would wait for one for ever.
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    // The call must come back at once with an error, so the kind of file has to be settled without
    // a blocking open.
    EXPECT_FALSE(ReadWholeFile(dir.File("pipe"), content, &error));
    EXPECT_EQ(error, std::errc::invalid_argument);
}

} // namespace
} // namespace velmora
