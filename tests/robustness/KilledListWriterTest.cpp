// The image list rewritten a thousand times while the writing process is
// killed with SIGKILL at random moments: afterwards the file always holds
// the former list or the new one, complete.
#include "rotation/ImageList.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::TempDir;

constexpr int kRounds = 1000;

std::vector<std::string> Items(const std::string& tag, int count) {
    std::vector<std::string> items;
    for (int n = 0; n < count; ++n)
        items.push_back("/home/user/Pictures/" + tag + "/picture " + std::to_string(n) + ".jpg.bmp");
    return items;
}

std::string FileOf(const std::vector<std::string>& items) {
    std::string bytes;
    for (const std::string& item : items) bytes += item + "\r\n";
    return bytes;
}

TEST(KilledListWriterTest, AThousandKilledRewritesLeaveTheOldOrTheNewList) {
    FakeServices fake;
    ListState list;
    PrepareListFile(list, fake);
    const std::vector<std::string> older = Items("older", 400);
    const std::vector<std::string> newer = Items("newer", 250);
    const std::string olderBytes = FileOf(older);
    const std::string newerBytes = FileOf(newer);
    ASSERT_EQ(SaveListFile(list, older, fake), 0);

    std::mt19937 random(20261215);
    int sawOlder = 0;
    for (int round = 0; round < kRounds; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const int pid = fakes::StartChild([&] {
            ::close(ready[0]);
            const char go = 1;
            if (::write(ready[1], &go, 1) != 1) return 1;
            for (;;) {
                SaveListFile(list, newer, fake);
                SaveListFile(list, older, fake);
            }
            return 0;
        });
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        // Anywhere from the first instructions of a rewrite to a few of them.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        fakes::KillChild(pid);

        const std::string bytes = TempDir::ReadBytes(list.listPath);
        ASSERT_TRUE(bytes == olderBytes || bytes == newerBytes)
            << "round " << round << ": " << bytes.size() << " bytes are neither list";
        sawOlder += bytes == olderBytes;
    }
    // Both versions turned up, so the kills did land during the rewrites.
    EXPECT_GT(sawOlder, 0);
    EXPECT_LT(sawOlder, kRounds);
    // The list still reads and can be rewritten.
    list.entryCount = CountListEntries(list.listPath, fake);
    EXPECT_TRUE(list.entryCount == 400 || list.entryCount == 250);
    EXPECT_EQ(SaveListFile(list, older, fake), 0);
    EXPECT_EQ(TempDir::ReadBytes(list.listPath), olderBytes);
}

} // namespace
} // namespace velmora
