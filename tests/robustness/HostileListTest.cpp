// Image list files nobody should write but someone might: binary junk, lines
// far longer than a path, no line ends at all. The list operations read them
// in pieces as always, and the schedule keeps working from them.
#include "rotation/ImageList.h"
#include "rotation/Schedule.h"
#include "rotation/Settings.h"
#include "tests/robustness/Junk.h"
#include "tests/rotation/ToldNotices.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::TempDir;
using robustness::Junk;

class HostileListTest : public ::testing::Test {
protected:
    HostileListTest() { told(PrepareListFile(list, fake)); }
    void Seed(const std::string& bytes) { TempDir::WriteBytes(list.listPath, bytes); }

    // The pieces ReadListEntry gives for positions 1 to the count.
    std::vector<std::string> AllPieces() {
        list.entryCount = told(CountListEntries(list.listPath, fake));
        std::vector<std::string> pieces;
        for (std::int32_t n = 1; n <= list.entryCount; ++n) {
            std::optional<std::string> piece = told(ReadListEntry(list, n, fake));
            EXPECT_TRUE(piece.has_value());
            pieces.push_back(piece.value_or(""));
        }
        return pieces;
    }

    FakeServices fake;
    ListState list;
    fakes::ToldNotices told;
};

TEST_F(HostileListTest, ALineWithoutEndIsReadInPiecesOf259) {
    std::string line;
    for (int i = 0; i < 1000; ++i) line += static_cast<char>('a' + i % 26);
    Seed(line);
    const std::vector<std::string> pieces = AllPieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0], line.substr(0, 259));
    EXPECT_EQ(pieces[3], line.substr(777));
    // The dialog shows each piece without its last character.
    const std::vector<std::string> items = LoadListFile(list);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1], line.substr(259, 258));
    EXPECT_EQ(items[3], line.substr(777, 222));
    EXPECT_TRUE(told.shown.empty());
}

TEST_F(HostileListTest, MegabytesWithoutALineEndCountAndRead) {
    const std::string huge(3 * 1024 * 1024, 'x');
    Seed(huge);
    const std::int32_t count = told(CountListEntries(list.listPath, fake));
    EXPECT_EQ(count, static_cast<std::int32_t>((huge.size() + 258) / 259));
    list.entryCount = count;
    const std::optional<std::string> last = told(ReadListEntry(list, 0, fake));
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->size(), huge.size() % 259);
}

TEST_F(HostileListTest, BinaryJunkReadsAsPiecesThatTheOperationsAgreeOn) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Seed(Junk(3000 + seed * 97, seed));
        const std::vector<std::string> pieces = AllPieces();
        ASSERT_FALSE(pieces.empty());
        std::vector<std::string> expectedItems;
        for (const std::string& piece : pieces) {
            ASSERT_LE(piece.size(), 259u);
            const std::size_t lineEnd = piece.find('\n');
            EXPECT_TRUE(lineEnd == std::string::npos || lineEnd + 1 == piece.size());
            if (piece.size() > 1) expectedItems.push_back(piece.substr(0, piece.size() - 1));
        }
        EXPECT_EQ(LoadListFile(list), expectedItems);
    }
    EXPECT_TRUE(told.shown.empty());
}

// The schedule counts, picks and applies from such files without stopping:
// what it hands to the desktop is one piece without its line end.
TEST_F(HostileListTest, TheScheduleRunsOnAJunkList) {
    SettingsCopy settings;
    for (std::int32_t pick : {PICK_IN_ORDER, PICK_RANDOM}) {
        for (unsigned seed = 30; seed < 36; ++seed) {
            std::string bytes = Junk(2000, seed);
            bytes += std::string(700, 'y'); // a long last line without an end
            Seed(bytes);
            settings.pick = pick;
            settings.freq = FREQ_EACH_RUN;
            settings.lastindex = static_cast<std::int32_t>(seed * 1000003);
            Schedule schedule(settings, list, fake);
            told(schedule.RunSchedule());
            for (int change = 0; change < 30; ++change) told(schedule.ChangeNow());
            ASSERT_GE(settings.lastindex, 0);
            ASSERT_LE(settings.lastindex, list.entryCount);
        }
    }
    ASSERT_FALSE(fake.wallpaper.paths.empty());
    for (const std::string& path : fake.wallpaper.paths) {
        EXPECT_LT(path.size(), 259u);
        EXPECT_EQ(path.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(told.shown.empty());
}

} // namespace
} // namespace velmora
