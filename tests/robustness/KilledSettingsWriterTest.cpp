// The settings file rewritten a thousand times while the writing process is
// killed with SIGKILL at random moments: afterwards the file always holds
// the former settings or the new ones, complete.
#include "platform/linux/RegistryFileStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace velmora {
namespace {

using fakes::TempDir;
using posix::RegistryFileStore;

constexpr int kRounds = 1000;
constexpr char kPick[] = "Software\\Zavorovaz\\Velmora\\3.0\\pick";

TEST(KilledSettingsWriterTest, AThousandKilledRewritesLeaveTheOldOrTheNewFile) {
    TempDir dir;
    const std::string file = dir.File("velmora/registry.reg");
    std::string text = "REGEDIT4\n";
    for (int i = 0; i < 120; ++i)
        text += "\n[HKEY_LOCAL_MACHINE\\Software\\Other\\" + std::to_string(i) + "]\n@=\"" +
                std::string(30, 'o') + "\"\n";
    dir.Write("velmora/registry.reg", text);
    RegistryFileStore store(file);
    ASSERT_TRUE(store.Write(kPick, "older"));
    const std::string older = TempDir::ReadBytes(file);
    const auto writeStarted = std::chrono::steady_clock::now();
    ASSERT_TRUE(store.Write(kPick, "newer"));
    // Kills are spread over a few writes' time, however slow the disk's
    // flushes are here, so that they land before, during and after renames.
    const auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - writeStarted);
    const long long killWindow = std::max<long long>(4000, 4 * oneWrite.count());
    const std::string newer = TempDir::ReadBytes(file);

    std::mt19937 random(20261216);
    int sawOlder = 0;
    for (int round = 0; round < kRounds; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const int pid = fakes::StartChild([&] {
            ::close(ready[0]);
            RegistryFileStore writer(file);
            const char go = 1;
            if (::write(ready[1], &go, 1) != 1) return 1;
            for (;;) {
                writer.Write(kPick, "older");
                writer.Write(kPick, "newer");
            }
            return 0;
        });
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % killWindow));
        fakes::KillChild(pid);

        const std::string now = TempDir::ReadBytes(file);
        ASSERT_TRUE(now == older || now == newer)
            << "round " << round << ": " << now.size() << " bytes are neither version";
        sawOlder += now == older;
        const std::optional<std::string> pick = store.Read(kPick);
        ASSERT_TRUE(pick == "older" || pick == "newer");
    }
    EXPECT_GT(sawOlder, 0);
    EXPECT_LT(sawOlder, kRounds);
    EXPECT_TRUE(store.Write(kPick, "last"));
    EXPECT_EQ(store.Read(kPick), "last");
}

} // namespace
} // namespace velmora
