// Tests of sources/Shuffle, sources/History, sources/BannedList and
// sources/Favourites: the random order without repeats, going back and
// forward, the banned pictures and the copies kept as favourites.
#include "sources/BannedList.h"
#include "sources/Favourites.h"
#include "sources/History.h"
#include "sources/Shuffle.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora {
namespace {

using fakes::TempDir;

// A constant seed makes the order the same at each run, so a failure can be repeated.
std::uint64_t FixedSeed() { return 42; }

TEST(Shuffle, EveryPositionOnceBeforeAnyRepeatsForManyCounts) {
    // The counts include the smallest ones, where mistakes at the edges show first, and 1025, just
    // above a power of two. The state starts new for each count.
    for (const std::size_t count : {1u, 2u, 3u, 10u, 1000u, 1025u}) {
        ShuffleState state;
        std::set<std::size_t> seen;
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<std::size_t> next = NextShuffled(state, count, {}, FixedSeed);
            ASSERT_TRUE(next);
            ASSERT_LT(*next, count);
            EXPECT_TRUE(seen.insert(*next).second) << "repeat of " << *next << " among " << count;
        }
        EXPECT_EQ(seen.size(), count);
        // The next round starts with a position again.
        EXPECT_TRUE(NextShuffled(state, count, {}, FixedSeed));
    }
}

TEST(Shuffle, TheStateCarriesTheRoundOverARestart) {
    ShuffleState state;
    std::set<std::size_t> seen;
    for (int i = 0; i < 40; ++i) seen.insert(*NextShuffled(state, 100, {}, FixedSeed));
    // Goes through the text form and back after 40 of 100 positions. The 60 draws from the
    // restored state then have to fill exactly the rest, so a lost or restarted round would show
    // as a repeat.
    std::optional<ShuffleState> saved = ParseShuffleLine(ShuffleLine(state));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, state);
    for (int i = 0; i < 60; ++i) EXPECT_TRUE(seen.insert(*NextShuffled(*saved, 100, {}, FixedSeed)).second);
    // A line needs exactly three numbers separated by tabs. The last two samples have them and are
    // refused all the same, so the values are checked as well as the form.
    for (const char* damaged : {"", "1\t2", "1\t2\t3\t4", "x\t2\t3", "1\t64\t0", "1\t3\t9"})
        EXPECT_FALSE(ParseShuffleLine(damaged)) << damaged;
}

TEST(Shuffle, RefusedPositionsArePassedOverAndAllRefusedGivesNone) {
    ShuffleState state;
    std::set<std::size_t> seen;
    // Odd positions are refused, so five draws have to give the five even ones, each once, however
    // many odd ones are passed over in between.
    for (int i = 0; i < 5; ++i)
        seen.insert(*NextShuffled(
            state, 10, [](std::size_t at) { return at % 2 == 1; }, FixedSeed));
    EXPECT_EQ(seen, (std::set<std::size_t>{0, 2, 4, 6, 8}));
    // The search has to end with no value when nothing is acceptable, instead of going round
    // without end.
    EXPECT_FALSE(NextShuffled(
        state, 10, [](std::size_t) { return true; }, FixedSeed));
    EXPECT_FALSE(NextShuffled(state, 0, {}, FixedSeed));
}

// A change that shows a single picture, the simplest set a history can record.
ShownSet One(const std::string& path) { return {ShownPicture{true, 0, path}}; }

TEST(History, BackAndForwardAndANewChangeDropsWhatLayAhead) {
    History history;
    EXPECT_FALSE(history.Back());
    for (const char* path : {"/p/1.jpg", "/p/2.jpg", "/p/3.jpg"}) history.Record(One(path));
    EXPECT_EQ(history.Back(), One("/p/2.jpg"));
    EXPECT_EQ(history.Back(), One("/p/1.jpg"));
    // At the oldest change Back gives nothing and leaves the position alone, which is why Forward
    // then leads to 2.jpg.
    EXPECT_FALSE(history.Back());
    EXPECT_EQ(history.Forward(), One("/p/2.jpg"));
    EXPECT_TRUE(history.CanGoForward());
    // Recorded while standing at 2.jpg, so 3.jpg is dropped and the history reads 1, 2, new.
    history.Record(One("/p/new.jpg"));
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(history.Current(), One("/p/new.jpg"));
    EXPECT_EQ(history.Back(), One("/p/2.jpg"));
}

TEST(History, KeepsAHundredChangesBackAcrossARestart) {
    TempDir dir;
    History history;
    for (int i = 0; i < 150; ++i) history.Record(One("/p/" + std::to_string(i) + ".jpg"));
    history.Record({ShownPicture{false, 3, "/list/sea.bmp"}, ShownPicture{true, 0, "/p/x y.png"}});
    // Steps from the set of two pictures to 149.jpg before saving, so the position has to be
    // stored too and not only the changes.
    history.Back();
    ASSERT_TRUE(SaveHistory(dir.File("Velmora.history"), history));
    std::optional<std::string> problem;
    History loaded = LoadHistory(dir.File("Velmora.history"), &problem);
    EXPECT_FALSE(problem);
    EXPECT_EQ(loaded.Current(), One("/p/149.jpg"));
    EXPECT_EQ(loaded.Forward(),
              (ShownSet{ShownPicture{false, 3, "/list/sea.bmp"}, ShownPicture{true, 0, "/p/x y.png"}}));
    loaded.Back();
    int back = 0;
    while (loaded.Back()) ++back;
    // The loop starts at 149.jpg and ends at 50.jpg, which is 99 steps. With the set of two
    // pictures as the newest, the 100 changes before it are 50 to 149, and 0 to 49 have been
    // dropped.
    EXPECT_EQ(back, static_cast<int>(kHistoryBack) - 1);
    EXPECT_EQ(loaded.Current(), One("/p/50.jpg"));
}

TEST(History, ADamagedFileStartsAfresh) {
    TempDir dir;
    // In the first sample the position 5 lies beyond the only entry; in the others the entry
    // itself is malformed. Each one leaves the history empty instead of partly filled.
    for (const std::string& content : {std::string("velmora history 1\nat 5\nF/p/a.jpg\n"),
                                       std::string("velmora history 1\nat 0\nX/p/a.jpg\n"),
                                       std::string("velmora history 1\nat 0\nLx /p/a.bmp\n")}) {
        dir.Write("Velmora.history", content);
        std::optional<std::string> problem;
        const History history = LoadHistory(dir.File("Velmora.history"), &problem);
        EXPECT_TRUE(problem) << content;
        EXPECT_EQ(history.Size(), 0u);
    }
}

TEST(BannedList, StoredAndTakenBack) {
    TempDir dir;
    BannedList banned;
    EXPECT_TRUE(banned.Ban("/p/ugly.jpg"));
    EXPECT_FALSE(banned.Ban("/p/ugly.jpg"));
    // False covers two cases: the picture is already banned, or its path has a line break and is
    // refused.
    EXPECT_FALSE(banned.Ban("/p/line\nbreak.jpg"));
    ASSERT_TRUE(SaveBannedList(dir.File("Velmora.banned"), banned));
    BannedList loaded = LoadBannedList(dir.File("Velmora.banned"));
    EXPECT_TRUE(loaded.Contains("/p/ugly.jpg"));
    EXPECT_TRUE(loaded.Unban("/p/ugly.jpg"));
    EXPECT_FALSE(loaded.Unban("/p/ugly.jpg"));
}

TEST(Favourites, CopiesKeepTheirNameAndANumberWhenItIsTaken) {
    TempDir dir;
    dir.Write("a/sea.jpg", "first");
    dir.Write("b/sea.jpg", "second");
    dir.Write("c/sea.jpg", "third");
    const std::string folder = dir.File("Pictures/Velmora Favourites");
    // The favourites folder does not exist yet, so the first copy has to create it.
    EXPECT_EQ(CopyToFavourites(dir.File("a/sea.jpg"), folder), folder + fakes::NativePath("/sea.jpg"));
    EXPECT_EQ(CopyToFavourites(dir.File("b/sea.jpg"), folder), folder + fakes::NativePath("/sea (2).jpg"));
    EXPECT_EQ(CopyToFavourites(dir.File("c/sea.jpg"), folder), folder + fakes::NativePath("/sea (3).jpg"));
    // The numbered copy holds the second file's bytes, so the number did not merely hide an
    // overwritten file.
    EXPECT_EQ(dir.Read("Pictures/Velmora Favourites/sea (2).jpg"), "second");
    EXPECT_EQ(TempDir::NamesIn(folder), (std::vector<std::string>{"sea (2).jpg", "sea (3).jpg", "sea.jpg"}));
    std::error_code error;
    EXPECT_FALSE(CopyToFavourites(dir.File("missing.jpg"), folder, &error));
    EXPECT_TRUE(error);
    // Without an ending the number goes to the very end. The leading dot of ".hidden" does not
    // start an ending, so the name is not split there.
    EXPECT_EQ(NumberedName("noending", 2), "noending (2)");
    EXPECT_EQ(NumberedName(".hidden", 2), ".hidden (2)");
}

} // namespace
} // namespace velmora
