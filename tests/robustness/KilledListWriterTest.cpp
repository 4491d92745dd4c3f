// The image list rewritten a thousand times while the writing process is
// killed with SIGKILL at random moments: afterwards the file always holds
// the former list or the new one, complete, and reads back as that list.
#include "rotation/ImageList.h"
#include "tests/rotation/ToldNotices.h"
#include "tests/support/FakeServices.h"
#include "tests/support/KilledWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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
    fakes::ToldNotices told;
    told(PrepareListFile(list, fake));
    const std::vector<std::string> older = Items("older", 400);
    const std::vector<std::string> newer = Items("newer", 250);
    ASSERT_TRUE(SaveListFile(list, older, fake).value);

    fakes::RewrittenFile file;
    file.path = list.listPath;
    file.formerBytes = FileOf(older);
    file.newBytes = FileOf(newer);
    file.rewrite = [&] {
        SaveListFile(list, older, fake);
        SaveListFile(list, newer, fake);
    };
    file.readBack = [&](const std::string& bytes) {
        list.entryCount = 0;
        const std::vector<std::string> loaded = LoadListFile(list);
        return loaded == (bytes == file.formerBytes ? older : newer) ? std::string()
                                                                     : "the list loads other items";
    };
    const fakes::KilledRewrites seen = fakes::KillRewrites(file, kRounds, 20261215);
    ASSERT_EQ(seen.fault, "") << seen.formerSeen << " former, " << seen.newSeen << " new, " << seen.cutShort
                              << " cut short";
    // The list still counts and can be rewritten, and that write leaves
    // nothing of the killed writers beside it.
    list.entryCount = told(CountListEntries(list.listPath, fake));
    EXPECT_TRUE(list.entryCount == 400 || list.entryCount == 250);
    EXPECT_TRUE(SaveListFile(list, older, fake).value);
    EXPECT_EQ(TempDir::ReadBytes(list.listPath), file.formerBytes);
    EXPECT_EQ(TempDir::NamesIn(fake.paths.listDirectory),
              std::vector<std::string>{std::filesystem::path(list.listPath).filename().string()});
}

} // namespace
} // namespace velmora
