// The list file survives a writer killed at any moment and a write that the
// system refuses: it holds the former content or the new one, never a part.
#include "common/AtomicFile.h"
#include "rotation/ImageList.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::TempDir;
using Clock = std::chrono::steady_clock;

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

// The files a writer of `path` left beside it.
std::vector<std::filesystem::path> ReplacementsBeside(const std::string& path) {
    const std::filesystem::path file(path);
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (IsReplacementName(entry.path().filename().string(), file.filename().string()))
            found.push_back(entry.path());
    }
    return found;
}

class ListCrashTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareListFile(list, fake); }
    std::string ListBytes() const { return TempDir::ReadBytes(list.listPath); }

    FakeServices fake;
    ListState list;
    std::mt19937 random{std::random_device{}()};
};

TEST_F(ListCrashTest, AKilledRewriteLeavesTheOldOrTheNewList) {
    const std::vector<std::string> first = Items("first", 3000);
    const std::vector<std::string> second = Items("second", 1700);
    const std::string firstBytes = FileOf(first);
    const std::string secondBytes = FileOf(second);

    ASSERT_EQ(SaveListFile(list, first, fake), 0);
    const auto started = Clock::now();
    ASSERT_EQ(SaveListFile(list, first, fake), 0);
    const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    std::uniform_int_distribution<long> wait(0, 3 * oneSave.count() + 2000);

    int sawFirst = 0;
    int sawSecond = 0;
    int killedMidWrite = 0; // the file beside the list was left behind
    for (int round = 0; round < 60; ++round) {
        const int pid = fakes::StartChild([&] {
            for (;;) {
                SaveListFile(list, second, fake);
                SaveListFile(list, first, fake);
            }
            return 0;
        });
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        fakes::KillChild(pid);

        for (const auto& replacement : ReplacementsBeside(list.listPath)) {
            ++killedMidWrite;
            std::filesystem::remove(replacement);
        }
        const std::string bytes = ListBytes();
        ASSERT_TRUE(bytes == firstBytes || bytes == secondBytes)
            << "round " << round << ": a list of " << bytes.size() << " bytes is neither version";
        (bytes == firstBytes ? sawFirst : sawSecond)++;
        list.entryCount = 0;
        ASSERT_EQ(LoadListFile(list).size(), bytes == firstBytes ? first.size() : second.size());
    }
    std::cout << "[          ] final list: first " << sawFirst << ", second " << sawSecond
              << "; killed while writing: " << killedMidWrite << "\n";
    EXPECT_GT(killedMidWrite, 0);
}

TEST_F(ListCrashTest, AKilledAppendNeverLeavesHalfALine) {
    std::uniform_int_distribution<int> wait(0, 20000);
    int lines = 0;
    for (int round = 0; round < 40; ++round) {
        const int pid = fakes::StartChild([&] {
            for (int n = lines;; ++n)
                AppendListEntry(list, "/pictures/appended " + std::to_string(n) + ".bmp", fake);
            return 0;
        });
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        fakes::KillChild(pid);

        const std::string bytes = ListBytes();
        std::string expected;
        lines = 0;
        while (expected.size() < bytes.size())
            expected += "/pictures/appended " + std::to_string(lines++) + ".bmp\r\n";
        ASSERT_EQ(bytes, expected) << "round " << round;
        if (lines > 1500) {
            ASSERT_EQ(SaveListFile(list, {}, fake), 0);
            lines = 0;
        }
    }
}

// Runs `body` in a child whose files may not grow past `limit` bytes.
int WithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
    return fakes::RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) return 100;
        return body();
    });
}

TEST_F(ListCrashTest, ARefusedRewriteKeepsTheListAndFails) {
    const std::vector<std::string> before = Items("before", 10);
    ASSERT_EQ(SaveListFile(list, before, fake), 0);
    const int result = WithFileSizeLimit(4096, [&] {
        if (SaveListFile(list, Items("after", 500), fake) != -1) return 1;
        return fake.messages.shown.empty() ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ListBytes(), FileOf(before));
    EXPECT_TRUE(ReplacementsBeside(list.listPath).empty());
}

TEST_F(ListCrashTest, ARefusedAppendKeepsTheListAndSaysWhy) {
    const std::vector<std::string> before = Items("before", 80);
    ASSERT_EQ(SaveListFile(list, before, fake), 0);
    ASSERT_GT(FileOf(before).size(), 3000u);
    const int result = WithFileSizeLimit(FileOf(before).size(), [&] {
        if (AppendListEntry(list, "/pictures/one more.bmp", fake) != -1) return 1;
        if (fake.messages.shown.size() != 1) return 2;
        if (fake.messages.shown[0].text != std::strerror(EFBIG)) return 3;
        return fake.messages.shown[0].icon == MessageIcon::Exclamation ? 0 : 4;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ListBytes(), FileOf(before));
}

} // namespace
} // namespace velmora
