/*
 * Checks which picture the schedule applies, when it does so and what it stores. RunSchedule
 * counts the list, stops the change timer, applies a picture or starts the timer according to the
 * mode, and saves the last index and the day; ChangeNow then makes one further change with the
 * count from that run. The schedule works on the fixture's own `settings` and `list`, so tests
 * fill these before a run and read the results from them and from the fakes. The fixture fixes the
 * date and the random draw, which makes the results exact. The last tests turn to RandomIndex and
 * SetWallpaper.
 */
#include "rotation/Schedule.h"
#include "tests/support/FakeServices.h"
#include "tests/support/SystemErrorCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::TempDir;
using fakes::TimerEvent;

std::string Key(const std::string& name) { return std::string("Software\\Zavorovaz\\Velmora\\3.0\\") + name; }

std::string Entry(int n) { return "/p/" + std::to_string(n) + ".bmp"; }

// Numbering starts at 1, as the list positions do, so Entry(n) is the text at position n.
std::string ListOf(int lines) {
    std::string bytes;
    for (int n = 1; n <= lines; ++n) bytes += Entry(n) + "\r\n";
    return bytes;
}

class ScheduleFixture : public ::testing::Test {
protected:
    ScheduleFixture() {
        PrepareListFile(list, fake);
        fake.clock.date = "06/15/26";
        // The source reads `draw` at each call, so a test can alter it between two changes, and
        // the recorded counts show whether a draw took place and over how many lines.
        schedule.SetRandomSource([this](std::int32_t count) {
            drawCounts.push_back(count);
            return draw;
        });
    }
    void WriteList(const std::string& bytes) { TempDir::WriteBytes(list.listPath, bytes); }

    FakeServices fake;
    ListState list;
    SettingsCopy settings;
    // Must come after the members it is built from. It keeps working on them, so a test may assign
    // `settings` after this.
    Schedule schedule{settings, list, fake};
    std::int32_t draw = 0;
    std::vector<std::int32_t> drawCounts;
};

// ------------------------------------------------------------- RunSchedule

struct RunCase {
    const char* name;
    std::int32_t freq;
    std::int32_t pick;
    std::int32_t lastindex;
    int lines;
    bool sameDay; // the copy's day is today
    std::int32_t draw;
    std::optional<std::string> applied;
    // Also the value that is stored, even where it isn't a valid line number.
    std::int32_t lastindexAfter;
    bool drawn;
};

constexpr std::int32_t kOther = 5; // no such mode

class RunScheduleTest : public ScheduleFixture, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunScheduleTest, ChangesAppliesAndSavesByMode) {
    const RunCase& c = GetParam();
    WriteList(ListOf(c.lines));
    settings = SettingsCopy{c.pick, c.freq, 1.0f, c.lastindex, c.sameDay ? "06/15/26" : "06/14/26"};
    draw = c.draw;

    schedule.RunSchedule();

    EXPECT_EQ(list.entryCount, c.lines);
    EXPECT_EQ(fake.wallpaper.paths,
              c.applied ? std::vector<std::string>{*c.applied} : std::vector<std::string>{});
    EXPECT_EQ(settings.lastindex, c.lastindexAfter);
    // A draw may happen once at most, and only with the number of lines as its range.
    EXPECT_EQ(drawCounts, c.drawn ? std::vector<std::int32_t>{c.lines} : std::vector<std::int32_t>{});
    ASSERT_FALSE(fake.timers.events.empty());
    // The old timer is stopped first in every mode, or it would go on firing after a switch to
    // another one.
    EXPECT_EQ(fake.timers.events[0], (TimerEvent{TimerEvent::Kind::Kill, kChangeTimerId, 0}));
    EXPECT_EQ(fake.timers.IsRunning(kChangeTimerId), c.freq == FREQ_MINUTES);
    // Always ends by saving lastindex, then today's date; the copy keeps its day.
    ASSERT_GE(fake.store.writes.size(), 2u);
    const auto n = fake.store.writes.size();
    EXPECT_EQ(fake.store.writes[n - 2], std::make_pair(Key("lastindex"), std::to_string(c.lastindexAfter)));
    EXPECT_EQ(fake.store.writes[n - 1], std::make_pair(Key("day"), std::string("06/15/26")));
    EXPECT_EQ(settings.day, c.sameDay ? "06/15/26" : "06/14/26");
    EXPECT_TRUE(fake.messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RunScheduleTest,
    ::testing::Values(
        // freq, pick, lastindex, lines, sameDay, draw -> applied, lastindex, drawn
        RunCase{"EachRunInOrderNext", FREQ_EACH_RUN, PICK_IN_ORDER, 1, 5, false, 0, Entry(2), 2, false},
        RunCase{"EachRunInOrderWraps", FREQ_EACH_RUN, PICK_IN_ORDER, 5, 5, false, 0, Entry(1), 1, false},
        RunCase{"EachRunInOrderFromZero", FREQ_EACH_RUN, PICK_IN_ORDER, 0, 5, false, 0, Entry(1), 1, false},
        RunCase{"EachRunInOrderPastTheEnd", FREQ_EACH_RUN, PICK_IN_ORDER, 9, 5, false, 0, Entry(1), 1, false},
        RunCase{"EachRunInOrderLargest", FREQ_EACH_RUN, PICK_IN_ORDER, 2147483647, 5, false, 0, Entry(1), 1,
                false},
        RunCase{"EachRunInOrderNegativeGivesLast", FREQ_EACH_RUN, PICK_IN_ORDER, -3, 5, true, 0, Entry(5), -2,
                false},
        RunCase{"EachRunRandom", FREQ_EACH_RUN, PICK_RANDOM, 1, 5, false, 2, Entry(2), 2, true},
        RunCase{"EachRunRandomZeroGivesLast", FREQ_EACH_RUN, PICK_RANDOM, 3, 5, false, 0, Entry(5), 0, true},
        RunCase{"EachRunOtherPickIsRandom", FREQ_EACH_RUN, 7, 1, 5, false, 3, Entry(3), 3, true},
        RunCase{"EachRunEmptyListChangesNothing", FREQ_EACH_RUN, PICK_RANDOM, 4, 0, false, 0, std::nullopt, 4,
                false},
        RunCase{"EachRunEmptyListInOrder", FREQ_EACH_RUN, PICK_IN_ORDER, 4, 0, false, 0, std::nullopt, 4,
                false},
        RunCase{"DailySameDayReapplies", FREQ_DAILY, PICK_IN_ORDER, 3, 5, true, 0, Entry(3), 3, false},
        RunCase{"DailySameDayRandomReapplies", FREQ_DAILY, PICK_RANDOM, 3, 5, true, 1, Entry(3), 3, false},
        RunCase{"DailySameDayShorterList", FREQ_DAILY, PICK_IN_ORDER, 9, 5, true, 0, Entry(1), 9, false},
        RunCase{"DailySameDayZeroGivesLast", FREQ_DAILY, PICK_IN_ORDER, 0, 5, true, 0, Entry(5), 0, false},
        RunCase{"DailySameDayEmptyList", FREQ_DAILY, PICK_IN_ORDER, 2, 0, true, 0, std::nullopt, 2, false},
        RunCase{"DailyNewDayAdvances", FREQ_DAILY, PICK_IN_ORDER, 3, 5, false, 0, Entry(4), 4, false},
        RunCase{"DailyNewDayRandom", FREQ_DAILY, PICK_RANDOM, 3, 5, false, 4, Entry(4), 4, true},
        RunCase{"DailyNewDayOneEntry", FREQ_DAILY, PICK_IN_ORDER, 1, 1, false, 0, Entry(1), 1, false},
        RunCase{"MinutesChangesNothingNow", FREQ_MINUTES, PICK_IN_ORDER, 2, 5, false, 0, std::nullopt, 2,
                false},
        RunCase{"MinutesEmptyList", FREQ_MINUTES, PICK_RANDOM, 2, 0, false, 0, std::nullopt, 2, false},
        RunCase{"OtherModeChangesNothing", kOther, PICK_IN_ORDER, 2, 5, false, 0, std::nullopt, 2, false},
        RunCase{"NegativeModeChangesNothing", -1, PICK_RANDOM, 2, 5, true, 0, std::nullopt, 2, false}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(ScheduleFixture, DailyComparesWithTheStartUpDayEvenAfterSavingToday) {
    WriteList(ListOf(5));
    // The day in the copy stays at 06/14/26 although the store gets today's date, so the second
    // run counts as a new day too and goes on from 2 to 3.
    settings = SettingsCopy{PICK_IN_ORDER, FREQ_DAILY, 1.0f, 1, "06/14/26"};
    schedule.RunSchedule();
    schedule.RunSchedule();
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{Entry(2), Entry(3)}));
    EXPECT_EQ(*fake.store.Get(Key("day")), "06/15/26");
}

TEST_F(ScheduleFixture, EachRunAppliesTheNextPictureAtEveryRestart) {
    WriteList(ListOf(3));
    settings = SettingsCopy{PICK_IN_ORDER, FREQ_EACH_RUN, 1.0f, 2, ""};
    // Starting from 2 of 3 lines, the index goes to 3, then back to 1, 2 and 3. Each run stands
    // for one program start.
    for (int i = 0; i < 4; ++i) schedule.RunSchedule();
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{Entry(3), Entry(1), Entry(2), Entry(3)}));
}

TEST_F(ScheduleFixture, SwitchingModesKillsTheChangeTimer) {
    WriteList(ListOf(3));
    settings.freq = FREQ_MINUTES;
    schedule.RunSchedule();
    EXPECT_TRUE(fake.timers.IsRunning(kChangeTimerId));
    settings.freq = FREQ_DAILY;
    schedule.RunSchedule();
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));
}

TEST_F(ScheduleFixture, AMissingListIsReportedAndChangesNothing) {
    std::filesystem::remove(list.listPath);
    settings = SettingsCopy{PICK_IN_ORDER, FREQ_EACH_RUN, 1.0f, 2, ""};
    schedule.RunSchedule();
    // A list that is gone counts as zero lines, like an empty one, but here the reason is shown.
    // The index 2 is saved unchanged.
    EXPECT_EQ(list.entryCount, 0);
    EXPECT_TRUE(fake.wallpaper.paths.empty());
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, fake.errors.ErrorText(fakes::kErrorNoSuchFile));
    EXPECT_EQ(*fake.store.Get(Key("lastindex")), "2");
}

// ----------------------------------------------------------- timer period

struct PeriodCase {
    const char* name;
    float mins;
    std::uint32_t milliseconds;
};

class TimerPeriodTest : public ScheduleFixture, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(TimerPeriodTest, StartsTheChangeTimerWithTheBoundedPeriod) {
    WriteList(ListOf(2));
    settings = SettingsCopy{PICK_IN_ORDER, FREQ_MINUTES, GetParam().mins, 1, ""};
    schedule.RunSchedule();
    EXPECT_EQ(fake.timers.Period(kChangeTimerId), GetParam().milliseconds);
    EXPECT_EQ(fake.timers.events.back(),
              (TimerEvent{TimerEvent::Kind::Start, kChangeTimerId, GetParam().milliseconds}));
    EXPECT_TRUE(fake.wallpaper.paths.empty());
}

// The period is minutes times 60000. Zero, negative and not-a-number values give half a minute,
// 30000. Positive ones are kept between 10 and 2147483647 ms: 0.0000001 minutes would be 0.006 ms
// and becomes 10, and 40000 minutes would be 2400000000 and becomes the maximum. 35791 minutes are
// 2147460000 ms, but a float of that size moves in steps of 128, so 2147459968 comes out.
INSTANTIATE_TEST_SUITE_P(
    Minutes, TimerPeriodTest,
    ::testing::Values(PeriodCase{"Half", 0.5f, 30000}, PeriodCase{"OneAndAQuarter", 1.25f, 75000},
                      PeriodCase{"Thirty", 30.0f, 1800000}, PeriodCase{"Zero", 0.0f, 30000},
                      PeriodCase{"Negative", -2.0f, 30000},
                      PeriodCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 30000},
                      PeriodCase{"Thousandth", 0.001f, 60}, PeriodCase{"TwoTenThousandths", 0.0002f, 12},
                      PeriodCase{"BelowTheTimersFloor", 1e-7f, 10},
                      PeriodCase{"LargestThatFits", 35791.0f, 2147459968},
                      PeriodCase{"AboveTheTimersRange", 40000.0f, 2147483647},
                      PeriodCase{"Infinite", std::numeric_limits<float>::infinity(), 2147483647}),
    [](const ::testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

TEST_F(ScheduleFixture, AMinutesTextThatIsNoNumberGivesHalfAMinute) {
    fake.store.values[Key("freq")] = "0";
    fake.store.values[Key("mins")] = "soon";
    ReadSettings(settings, fake);
    schedule.RunSchedule();
    EXPECT_EQ(fake.timers.Period(kChangeTimerId), 30000u);
    EXPECT_EQ(schedule.TimerPeriod(), 30000.0f);
}

// ---------------------------------------------------------- timed changes

TEST_F(ScheduleFixture, ATimedChangeAdvancesAppliesSavesAndReturnsThePath) {
    WriteList(ListOf(3));
    settings = SettingsCopy{PICK_IN_ORDER, FREQ_MINUTES, 1.0f, 2, ""};
    schedule.RunSchedule();
    // RunSchedule has saved already; without this its writes would stand before those of
    // ChangeNow.
    fake.store.writes.clear();
    // A new day after the run: the date saved is taken at each change and not remembered from the
    // start.
    fake.clock.date = "06/16/26";

    EXPECT_EQ(schedule.ChangeNow(), Entry(3));
    EXPECT_EQ(schedule.ChangeNow(), Entry(1));
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{Entry(3), Entry(1)}));
    EXPECT_EQ(settings.lastindex, 1);
    const std::vector<std::pair<std::string, std::string>> expected{
        {Key("lastindex"), "3"}, {Key("day"), "06/16/26"}, {Key("lastindex"), "1"}, {Key("day"), "06/16/26"}};
    EXPECT_EQ(fake.store.writes, expected);
    EXPECT_TRUE(fake.timers.IsRunning(kChangeTimerId));
}

TEST_F(ScheduleFixture, LinesAddedDuringARunWaitForTheNextCountInOrder) {
    WriteList(ListOf(2));
    settings = SettingsCopy{PICK_IN_ORDER, FREQ_MINUTES, 1.0f, 1, ""};
    schedule.RunSchedule();
    WriteList(ListOf(4));
    for (int i = 0; i < 3; ++i) schedule.ChangeNow();
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{Entry(2), Entry(1), Entry(2)}));
}

TEST_F(ScheduleFixture, LinesAddedDuringARunComeUpAtRandomOnlyAsTheLastLine) {
    WriteList(ListOf(2));
    settings = SettingsCopy{PICK_RANDOM, FREQ_MINUTES, 1.0f, 1, ""};
    schedule.RunSchedule();
    WriteList(ListOf(4));
    draw = 1;
    EXPECT_EQ(schedule.ChangeNow(), Entry(1));
    draw = 0;
    EXPECT_EQ(schedule.ChangeNow(), Entry(4));
    EXPECT_EQ(drawCounts, (std::vector<std::int32_t>{2, 2}));
}

TEST_F(ScheduleFixture, TheLastCharacterOfALineIsCutWhateverItIs) {
    // The three lines are read as "/p/1.bmp" with an LF, a lone LF, and "/p/last.bmp" with no line
    // end. One character is cut from each, so the first two lose their LF and the last loses its
    // p.
    WriteList("/p/1.bmp\r\n\r\n/p/last.bmp");
    settings = SettingsCopy{PICK_IN_ORDER, FREQ_MINUTES, 1.0f, 0, ""};
    schedule.RunSchedule();
    EXPECT_EQ(schedule.ChangeNow(), "/p/1.bmp");
    EXPECT_EQ(schedule.ChangeNow(), ""); // a blank line removes the wallpaper
    EXPECT_EQ(schedule.ChangeNow(), "/p/last.bm");
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{"/p/1.bmp", "", "/p/last.bm"}));
}

TEST_F(ScheduleFixture, ATimedChangeWithAnEmptyListChangesNothingButSaves) {
    WriteList("");
    settings = SettingsCopy{PICK_RANDOM, FREQ_MINUTES, 1.0f, 3, ""};
    schedule.RunSchedule();
    fake.store.writes.clear();
    EXPECT_EQ(schedule.ChangeNow(), std::nullopt);
    EXPECT_TRUE(fake.wallpaper.paths.empty());
    // An empty list offers no range to draw from, so the source isn't asked.
    EXPECT_TRUE(drawCounts.empty());
    EXPECT_EQ(fake.store.writes.size(), 2u);
    EXPECT_EQ(*fake.store.Get(Key("lastindex")), "3");
}

TEST_F(ScheduleFixture, AListGoneBeforeATimedChangeIsReportedAndStillSaved) {
    WriteList(ListOf(3));
    settings = SettingsCopy{PICK_IN_ORDER, FREQ_MINUTES, 1.0f, 1, ""};
    schedule.RunSchedule();
    std::filesystem::remove(list.listPath);
    EXPECT_EQ(schedule.ChangeNow(), std::nullopt);
    EXPECT_TRUE(fake.wallpaper.paths.empty());
    EXPECT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(settings.lastindex, 2);
    EXPECT_EQ(*fake.store.Get(Key("lastindex")), "2");
}

// ------------------------------------------------------- pause and restart

struct PausedRunCase {
    const char* name;
    std::int32_t freq;
    bool sameDay;
};

class PausedRunScheduleTest : public ScheduleFixture, public ::testing::WithParamInterface<PausedRunCase> {};

TEST_P(PausedRunScheduleTest, MakesNoChangeAndStartsNoTimerButStillSaves) {
    WriteList(ListOf(3));
    settings = SettingsCopy{PICK_IN_ORDER, GetParam().freq, 1.0f, 2, GetParam().sameDay ? "06/15/26" : ""};
    schedule.SetPaused(true);
    schedule.RunSchedule();
    // The pause holds back the change and the timer, not the counting and the saving.
    EXPECT_EQ(list.entryCount, 3);
    EXPECT_TRUE(fake.wallpaper.paths.empty());
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));
    EXPECT_EQ(schedule.NextChangeDue(), std::nullopt);
    EXPECT_EQ(settings.lastindex, 2);
    EXPECT_EQ(*fake.store.Get(Key("lastindex")), "2");
    EXPECT_EQ(*fake.store.Get(Key("day")), "06/15/26");
}

// Daily comes twice, because on the same day a run that isn't paused would apply the current
// picture again, and the pause must hold that back too.
INSTANTIATE_TEST_SUITE_P(Modes, PausedRunScheduleTest,
                         ::testing::Values(PausedRunCase{"Minutes", FREQ_MINUTES, false},
                                           PausedRunCase{"EachRun", FREQ_EACH_RUN, false},
                                           PausedRunCase{"DailyNewDay", FREQ_DAILY, false},
                                           PausedRunCase{"DailySameDay", FREQ_DAILY, true}),
                         [](const ::testing::TestParamInfo<PausedRunCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ScheduleFixture, PausingStopsTheChangeTimerAndResumingStartsAWholePeriod) {
    WriteList(ListOf(3));
    settings = SettingsCopy{PICK_IN_ORDER, FREQ_MINUTES, 1.5f, 1, ""};
    schedule.RunSchedule();
    ASSERT_TRUE(fake.timers.IsRunning(kChangeTimerId));

    schedule.SetPaused(true);
    EXPECT_TRUE(schedule.Paused());
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));
    schedule.RestartChangeTimer(); // a change asked for while paused starts no timer
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));

    fake.timers.events.clear();
    schedule.SetPaused(false);
    // 1.5 minutes are 90000 ms; the time that had passed before the pause isn't counted.
    EXPECT_EQ(fake.timers.events,
              (std::vector<TimerEvent>{{TimerEvent::Kind::Start, kChangeTimerId, 90000}}));
    EXPECT_TRUE(fake.wallpaper.paths.empty()); // resuming applies nothing by itself
}

TEST_F(ScheduleFixture, ResumingInAModeWithoutTimerStartsNothingAndAppliesNothing) {
    WriteList(ListOf(3));
    settings = SettingsCopy{PICK_IN_ORDER, FREQ_EACH_RUN, 1.0f, 1, ""};
    schedule.SetPaused(true);
    schedule.RunSchedule();
    // The change that the paused run left out isn't made up for on resuming, so the wallpaper
    // stays as it was.
    schedule.SetPaused(false);
    schedule.RestartChangeTimer();
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));
    EXPECT_TRUE(fake.wallpaper.paths.empty());
}

TEST_F(ScheduleFixture, RestartingTheChangeTimerMovesTheNextChangeAWholePeriodAway) {
    WriteList(ListOf(3));
    settings = SettingsCopy{PICK_IN_ORDER, FREQ_MINUTES, 1.5f, 1, ""};
    const std::time_t start = fake.clock.now;
    schedule.RunSchedule();
    EXPECT_EQ(schedule.NextChangeDue(), start + 90);
    // The timer repeats: 100 s in, the second expiry is next.
    fake.clock.now = start + 100;
    EXPECT_EQ(schedule.NextChangeDue(), start + 180);

    fake.timers.events.clear();
    schedule.RestartChangeTimer();
    EXPECT_EQ(fake.timers.events,
              (std::vector<TimerEvent>{{TimerEvent::Kind::Start, kChangeTimerId, 90000}}));
    // Counted from the restart at 100 s: 100 + 90. Without the restart it would still be 180.
    EXPECT_EQ(schedule.NextChangeDue(), start + 190);
}

// ------------------------------------------------------------ random draw

TEST(RandomIndexTest, DrawsLikeTheCRuntimeSeededWithTheSeconds) {
    fakes::FakeClock clock;
    clock.now = 1;
    EXPECT_EQ(RandomIndex(1000, clock), 41); // srand(1); rand() == 41
    // A range above 32768 is more than one draw covers, so two are combined: 41 * 32768 + 18467 =
    // 1361955, and the remainder by 100000 is 61955.
    EXPECT_EQ(RandomIndex(100000, clock), (41 * 32768 + 18467) % 100000);
    clock.now = 0;
    // 32768 still takes one draw, whose values run from 0 to 32767.
    EXPECT_EQ(RandomIndex(32768, clock), 38); // srand(0); rand() == 38
}

TEST(RandomIndexTest, TheSameSecondGivesTheSameDraw) {
    fakes::FakeClock clock;
    const std::int32_t first = RandomIndex(97, clock);
    EXPECT_EQ(RandomIndex(97, clock), first);
    EXPECT_EQ(RandomIndex(1, clock), 0);
    // A remainder by 0 would be undefined, so counts of 0 and below give 0.
    EXPECT_EQ(RandomIndex(0, clock), 0);
    EXPECT_EQ(RandomIndex(-5, clock), 0);
}

TEST(RandomIndexTest, StaysWithinTheListAndReachesAllOfIt) {
    fakes::FakeClock clock;
    for (std::int32_t count : {2, 7, 40000}) {
        std::set<std::int32_t> seen;
        for (int second = 0; second < 20000; ++second) {
            clock.now = 1767225600 + second;
            const std::int32_t draw = RandomIndex(count, clock);
            ASSERT_GE(draw, 0);
            ASSERT_LT(draw, count);
            seen.insert(draw);
        }
        // Small ranges must show each index. 20000 draws can't cover 40000 values, so there it is
        // enough that one lies above 32768, which a single draw can't reach.
        if (count < 100)
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(count));
        else
            EXPECT_GT(*seen.rbegin(), 32768);
    }
}

TEST(RandomIndexTest, TheScheduleDrawsFromTheClockByDefault) {
    FakeServices fake;
    ListState list;
    PrepareListFile(list, fake);
    TempDir::WriteBytes(list.listPath, ListOf(5));
    // No random source is set here, so the draw comes from RandomIndex and the clock. Picking in
    // order would go from 1 to 2, so Entry(1) below shows that the draw decided.
    SettingsCopy settings{PICK_RANDOM, FREQ_EACH_RUN, 1.0f, 1, ""};
    Schedule schedule(settings, list, fake);
    fake.clock.now = 1; // 41 % 5 == 1
    schedule.RunSchedule();
    EXPECT_EQ(settings.lastindex, 1);
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{Entry(1)});
}

TEST(SetWallpaperTest, HandsThePathOverAsItIs) {
    FakeServices fake;
    SetWallpaper("/p/caf\xc3\xa9 1.bmp", fake);
    // An empty path is passed on as well; the schedule relies on that for a blank line, which
    // removes the wallpaper.
    SetWallpaper("", fake);
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{"/p/caf\xc3\xa9 1.bmp", ""}));
}

} // namespace
} // namespace velmora
