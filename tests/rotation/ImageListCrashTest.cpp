// The list file survives an appending writer killed at any moment and a
// write that the system refuses: it holds the former content or the new one,
// never a part. (A rewrite killed part way through is checked by
// KilledListWriterTest.)
#include "rotation/ImageList.h"
#include "tests/support/ChildProcess.h"
#include "tests/rotation/ToldNotices.h"
#include "tests/support/FakeServices.h"
#include "tests/support/KilledWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::ShownMessages;
using fakes::TempDir;

// The paths differ only in the folder name and the number, so old and new content can't be
// mistaken for each other. With "before", the first item has 42 characters, and 44 bytes once its
// line end is added.
std::vector<std::string> Items(const std::string& folder, int count) {
    std::vector<std::string> items;
    for (int n = 0; n < count; ++n)
        items.push_back("/pictures/" + folder + "/holiday picture " + std::to_string(n) + ".jpg.bmp");
    return items;
}

std::string FileOf(const std::vector<std::string>& items) {
    std::string bytes;
    for (const std::string& item : items) bytes += item + "\r\n";
    return bytes;
}

class ListCrashTest : public ::testing::Test {
protected:
    void SetUp() override { told(PrepareListFile(list, fake)); }
    std::string ListBytes() const { return TempDir::ReadBytes(list.listPath); }

    FakeServices fake;
    ListState list;
    fakes::ToldNotices told;
};

TEST_F(ListCrashTest, AKilledAppendNeverLeavesHalfALine) {
    fakes::WriterKiller killer(20261214);
    int lines = 0;
    for (int round = 0; round < 40; ++round) {
        int next = lines; // counts on in the child only
        killer.RunAndKill(
            [&] { AppendListEntry(list, "/pictures/appended " + std::to_string(next++) + ".bmp", fake); },
            std::chrono::microseconds(20000));

        const std::string bytes = ListBytes();
        std::string expected;
        lines = 0;
        // The line count is taken back from the file, since the parent can't see how far the child
        // got. The expected text grows by whole lines until it is at least as long as the file, so
        // a file that ends in half a line is shorter than the text and fails the comparison.
        while (expected.size() < bytes.size())
            expected += "/pictures/appended " + std::to_string(lines++) + ".bmp\r\n";
        ASSERT_EQ(bytes, expected) << "round " << round;
        // Emptying the list must go with resetting the count, because the expected text starts
        // from number 0 in each round.
        if (lines > 1500) {
            ASSERT_TRUE(SaveListFile(list, {}, fake).value);
            lines = 0;
        }
    }
}

TEST_F(ListCrashTest, ARefusedRewriteKeepsTheListAndFails) {
    const std::vector<std::string> before = Items("before", 10);
    ASSERT_TRUE(SaveListFile(list, before, fake).value);
    // 500 items need more than 20000 bytes, so the limit of 4096 stops the rewrite. The result
    // tells the failures apart: 1 for a save that claims success, 2 for a notice that was told.
    const int result = fakes::RunWithFileSizeLimit(4096, [&] {
        if (SaveListFile(list, Items("after", 500), fake).value) return 1;
        return told.shown.empty() ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ListBytes(), FileOf(before));
    // Nothing half-written is left beside it.
    EXPECT_EQ(TempDir::NamesIn(fake.paths.listDirectory),
              std::vector<std::string>{std::filesystem::path(list.listPath).filename().string()});
}

TEST_F(ListCrashTest, ARefusedAppendKeepsTheListAndSaysWhy) {
    const std::vector<std::string> before = Items("before", 80);
    ASSERT_TRUE(SaveListFile(list, before, fake).value);
    ASSERT_GT(FileOf(before).size(), 3000u);
    // The limit is the present size, so the first byte appended is already too many.
    const int result = fakes::RunWithFileSizeLimit(FileOf(before).size(), [&] {
        if (told(AppendListEntry(list, "/pictures/one more.bmp", fake)) != AppendResult::NotWritten) return 1;
        const ShownMessages expected{
            {std::strerror(EFBIG), "velmora", MessageButtons::Ok, MessageIcon::Exclamation}};
        return told.shown == expected ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ListBytes(), FileOf(before));
}

} // namespace
} // namespace velmora
