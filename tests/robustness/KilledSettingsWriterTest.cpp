// The settings file rewritten a thousand times while the writing process is
// killed with SIGKILL at random moments: afterwards the file always holds
// the former settings or the new ones, complete, and the next write leaves
// nothing of the killed writers behind.
#include "platform/linux/RegistryFileStore.h"
#include "tests/support/KilledWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::TempDir;
using linux_desktop::RegistryFileStore;

constexpr int kRounds = 1000;
constexpr char kPick[] = "Software\\Zavorovaz\\Velmora\\3.0\\pick";

TEST(KilledSettingsWriterTest, AThousandKilledRewritesLeaveTheOldOrTheNewFile) {
    TempDir dir;
    fakes::RewrittenFile file;
    file.path = dir.File("velmora/registry.reg");
    std::string text = "REGEDIT4\n";
    for (int i = 0; i < 120; ++i)
        text += "\n[HKEY_LOCAL_MACHINE\\Software\\Other\\" + std::to_string(i) + "]\n@=\"" +
                std::string(30, 'o') + "\"\n";
    dir.Write("velmora/registry.reg", text);
    RegistryFileStore store(file.path);
    ASSERT_TRUE(store.Write(kPick, "older"));
    file.formerBytes = TempDir::ReadBytes(file.path);
    ASSERT_TRUE(store.Write(kPick, "newer"));
    file.newBytes = TempDir::ReadBytes(file.path);
    file.rewrite = [&] {
        store.Write(kPick, "older");
        store.Write(kPick, "newer");
    };
    file.readBack = [&](const std::string& bytes) {
        const std::optional<std::string> pick = store.Read(kPick);
        return pick == (bytes == file.formerBytes ? "older" : "newer") ? std::string()
                                                                       : "the value reads back wrong";
    };

    const fakes::KilledRewrites seen = fakes::KillRewrites(file, kRounds, 20261216);
    ASSERT_EQ(seen.fault, "") << seen.formerSeen << " former, " << seen.newSeen << " new, " << seen.cutShort
                              << " cut short";
    // The next write goes through and cleans up after the killed writers.
    EXPECT_TRUE(store.Write(kPick, "last"));
    EXPECT_EQ(store.Read(kPick), "last");
    EXPECT_EQ(TempDir::NamesIn(dir.Path() / "velmora"), std::vector<std::string>{"registry.reg"});
}

} // namespace
} // namespace velmora
