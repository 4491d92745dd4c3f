/*
 * Runs the settings functions against a fake store, clock and message box, and checks both the
 * values returned and the exact texts, keys and order of the store traffic. Reading is covered by
 * a table of stored texts, followed by tests for a failing store and for the read order. Saving is
 * checked through the recorded writes and by reading the result back, because a text that is
 * written must also be short enough to be read again. The paused flag has its own functions and
 * must survive a full read and save of the other settings.
 */
#include "rotation/Settings.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::ShownMessages;

// The fake store is keyed by the full path, so tests that name a setting "freq" must go through
// here to reach the same entry as the code under test.
std::string Key(const std::string& name) { return std::string("Software\\Zavorovaz\\Velmora\\3.0\\") + name; }

// One stored state and the result expected from it. `stored` uses the short setting names, and a
// name left out of it means that the setting is missing, which differs from one stored as an empty
// text.
struct StartupCase {
    const char* name;
    std::map<std::string, std::string> stored;
    std::int32_t freq;
    float mins;
    std::int32_t pick;
    std::int32_t lastindex;
    std::string day;
    bool minsMessage;
};

class ReadSettingsTest : public ::testing::TestWithParam<StartupCase> {};

// Compares `mins` exactly, without a tolerance. That works because the expected values, such as
// 30, 2.5, 1.25 and 0.5, have exact float forms.
TEST_P(ReadSettingsTest, ReadsEverySettingWithItsDefault) {
    const StartupCase& c = GetParam();
    FakeServices fake;
    for (const auto& [name, text] : c.stored) fake.store.values[Key(name)] = text;

    // Starts from values that no case expects for freq, mins, lastindex or day, so a field that
    // the read fails to set shows up as a mismatch instead of passing by luck.
    SettingsCopy copy{PICK_RANDOM, 77, -1.0f, 99, "stale"};
    ReadSettings(copy, fake);

    EXPECT_EQ(copy.freq, c.freq);
    EXPECT_EQ(copy.mins, c.mins);
    EXPECT_EQ(copy.pick, c.pick);
    EXPECT_EQ(copy.lastindex, c.lastindex);
    EXPECT_EQ(copy.day, c.day);
    // Stays empty unless freq is stored and mins is missing; comparing the whole list also catches
    // an extra box.
    ShownMessages expected;
    if (c.minsMessage)
        expected.push_back(
            {"missing mins error in doregstuff", "velmora", MessageButtons::Ok, MessageIcon::None});
    EXPECT_EQ(fake.messages.shown, expected);
    // Only "ver" is written, and no default.
    ASSERT_EQ(fake.store.writes.size(), 1u);
    EXPECT_EQ(fake.store.writes[0], std::make_pair(Key("ver"), std::string("3.0")));
}

// The longest text that is still read. As a day it comes back whole; as lastindex its value is
// beyond 32 bits and the expected result is the largest one, 2147483647.
const std::string k19(19, '7');
// One character more, and the setting counts as missing, so its default applies rather than a
// cut-off text.
const std::string k20(20, '7');

// The default for mins depends on freq. Without a stored freq, mins is ignored and becomes 30,
// even if "5.00" is stored; with freq stored but mins missing it becomes 0.5 and a message is
// shown. Text that is present but not a number gives 0, not the default, and a numeric prefix
// counts: " 2days" reads as 2. An unknown freq such as 5 is passed on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Stores, ReadSettingsTest,
    ::testing::Values(
        StartupCase{"Empty", {}, 0, 30.0f, 1, 1, "", false},
        StartupCase{"AllPresent",
                    {{"freq", "1"}, {"mins", "2.50"}, {"pick", "0"}, {"lastindex", "4"}, {"day", "03/04/26"}},
                    1,
                    2.5f,
                    0,
                    4,
                    "03/04/26",
                    false},
        StartupCase{"FreqWithoutMins", {{"freq", "0"}}, 0, 0.5f, 1, 1, "", true},
        StartupCase{"MinsWithoutFreqIsIgnored", {{"mins", "5.00"}}, 0, 30.0f, 1, 1, "", false},
        StartupCase{"NotNumbersReadAsZero",
                    {{"freq", "x"}, {"mins", "abc"}, {"pick", "?"}, {"lastindex", ""}},
                    0,
                    0.0f,
                    0,
                    0,
                    "",
                    false},
        StartupCase{"AtoiAndAtofPrefixes",
                    {{"freq", " 2days"}, {"mins", "  1.25min"}, {"pick", "7"}, {"lastindex", "-3"}},
                    2,
                    1.25f,
                    7,
                    -3,
                    "",
                    false},
        StartupCase{"UnknownFreqKept", {{"freq", "5"}, {"mins", "1"}}, 5, 1.0f, 1, 1, "", false},
        StartupCase{"NineteenCharactersRead",
                    {{"freq", "1"}, {"mins", "0.5"}, {"lastindex", k19}, {"day", k19}},
                    1,
                    0.5f,
                    1,
                    2147483647,
                    k19,
                    false},
        StartupCase{"TwentyCharactersAreMissing",
                    {{"freq", k20}, {"mins", "9"}, {"pick", k20}, {"lastindex", k20}, {"day", k20}},
                    0,
                    30.0f,
                    1,
                    1,
                    "",
                    false},
        StartupCase{"TwentyCharacterMinsIsMissing",
                    {{"freq", "0"}, {"mins", "1.000000000000000000"}},
                    0,
                    0.5f,
                    1,
                    1,
                    "",
                    true},
        StartupCase{"DayIsTakenAsText", {{"day", "whenever"}}, 0, 30.0f, 1, 1, "whenever", false}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

TEST(ReadSettingsTest, AStoreThatCannotBeReadGivesEveryDefault) {
    FakeServices fake;
    // A value other than the default, so the test fails if the store is read despite `failReads`.
    fake.store.values[Key("freq")] = "2";
    fake.store.failReads = true;
    SettingsCopy copy;
    ReadSettings(copy, fake);
    EXPECT_EQ(copy.freq, FREQ_MINUTES);
    EXPECT_EQ(copy.mins, 30.0f);
    EXPECT_EQ(copy.pick, PICK_IN_ORDER);
    EXPECT_EQ(copy.lastindex, 1);
    // A freq that cannot be read counts as missing, so the absent mins brings up no message
    // either.
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST(ReadSettingsTest, ReadsInOrderAndSkipsMinsWhenFreqIsMissing) {
    FakeServices fake;
    SettingsCopy copy;
    ReadSettings(copy, fake);
    // The list has no mins key: with freq missing, the store is not even asked for it.
    EXPECT_EQ(fake.store.reads,
              (std::vector<std::string>{Key("freq"), Key("pick"), Key("lastindex"), Key("day")}));
}

TEST(SaveSettingsTest, WritesPickFreqMinsLastindexThenTodaysDay) {
    FakeServices fake;
    fake.clock.date = "12/31/26";
    // The day in the copy differs from the clock's, which shows that the saved day comes from the
    // clock and that the copy keeps its own.
    SettingsCopy copy{PICK_RANDOM, FREQ_DAILY, 0.333f, 42, "01/01/20"};
    SaveSettings(copy, fake);
    const std::vector<std::pair<std::string, std::string>> expected{{Key("pick"), "0"},
                                                                    {Key("freq"), "1"},
                                                                    {Key("mins"), "0.33"},
                                                                    {Key("lastindex"), "42"},
                                                                    {Key("day"), "12/31/26"}};
    EXPECT_EQ(fake.store.writes, expected);
    EXPECT_EQ(copy.day, "01/01/20");
}

TEST(SaveSettingsTest, MinutesRoundTripThroughTheStoreWithTwoDecimals) {
    FakeServices fake;
    SettingsCopy copy{PICK_IN_ORDER, FREQ_MINUTES, 0.333f, 1, ""};
    SaveSettings(copy, fake);
    SettingsCopy next;
    ReadSettings(next, fake);
    // The third decimal is lost on the way: 0.333 is stored as "0.33" and comes back as 0.33.
    EXPECT_EQ(next.mins, 0.33f);
    EXPECT_EQ(next.freq, FREQ_MINUTES);
    EXPECT_EQ(*fake.store.Get(Key("mins")), "0.33");

    copy.mins = 30.0f;
    SaveSettings(copy, fake);
    EXPECT_EQ(*fake.store.Get(Key("mins")), "30.00");
    // A negative number of minutes is stored as it is, not clamped to zero.
    copy.mins = -1.5f;
    SaveSettings(copy, fake);
    EXPECT_EQ(*fake.store.Get(Key("mins")), "-1.50");
}

// Two decimals make large numbers too long to read back: 1e16f would be "10000000272564224.00",
// which is 20 characters. Such values need a shorter form that still yields the same float.
TEST(SaveSettingsTest, MinutesTooLongForTwoDecimalsStillReadBack) {
    FakeServices fake;
    for (float mins : {1e16f, -1e20f, 3e38f, std::numeric_limits<float>::infinity()}) {
        SettingsCopy copy{PICK_IN_ORDER, FREQ_MINUTES, mins, 1, ""};
        SaveSettings(copy, fake);
        const std::string text = *fake.store.Get(Key("mins"));
        // At 20 characters the read would treat mins as missing and, as freq is stored, return 0.5
        // with a message.
        EXPECT_LT(text.size(), 20u) << text;
        SettingsCopy next;
        ReadSettings(next, fake);
        // Infinity has no finite text to return to, so it is expected back as the largest float.
        EXPECT_EQ(next.mins, std::isfinite(mins) ? mins : std::numeric_limits<float>::max()) << text;
        EXPECT_TRUE(fake.messages.shown.empty()) << text;
    }
    // Just below that limit: 15 digits, the point and two decimals make 18 characters, so the
    // plain form is kept.
    SettingsCopy copy{PICK_IN_ORDER, FREQ_MINUTES, 1e15f, 1, ""};
    SaveSettings(copy, fake);
    EXPECT_EQ(*fake.store.Get(Key("mins")), "999999986991104.00");
}

TEST(SaveSettingsTest, AFailedWriteLeavesTheCopyAsItWas) {
    FakeServices fake;
    fake.store.failWrites = true;
    SettingsCopy copy{PICK_RANDOM, FREQ_EACH_RUN, 2.0f, 3, "x"};
    SaveSettings(copy, fake);
    EXPECT_EQ(copy.pick, PICK_RANDOM);
    EXPECT_EQ(copy.lastindex, 3);
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_TRUE(fake.store.values.empty());
}

TEST(SaveLastIndexTest, WritesTheNumberAsDecimalText) {
    FakeServices fake;
    SettingsCopy copy;
    // Written as a subtraction because 2147483648 does not fit in an int, so negating that literal
    // would give a wider type.
    copy.lastindex = -2147483647 - 1;
    SaveLastIndex(copy, fake);
    EXPECT_EQ(*fake.store.Get(Key("lastindex")), "-2147483648");
}

TEST(WriteSettingTest, WritesUnderTheProductKey) {
    FakeServices fake;
    WriteSetting(fake, "autolaunch", "1");
    EXPECT_EQ(*fake.store.Get(Key("autolaunch")), "1");
}

// An empty `stored` means that the setting was never written, unlike the case that stores an empty
// text.
struct PausedCase {
    const char* name;
    std::optional<std::string> stored;
    bool paused;
};

class ReadPausedTest : public ::testing::TestWithParam<PausedCase> {};

TEST_P(ReadPausedTest, OnlyAStoredOneMeansPaused) {
    FakeServices fake;
    if (GetParam().stored) fake.store.values[Key("paused")] = *GetParam().stored;
    EXPECT_EQ(ReadPaused(fake), GetParam().paused);
    EXPECT_TRUE(fake.store.writes.empty());
    EXPECT_TRUE(fake.messages.shown.empty());
}

// The whole text has to be "1". "10" is not paused, so the numeric prefix rule of the other
// settings does not apply here, and a text of 31 characters is not paused although it begins with
// 1.
INSTANTIATE_TEST_SUITE_P(
    StoredTexts, ReadPausedTest,
    ::testing::Values(PausedCase{"OlderSettingsWithoutIt", std::nullopt, false}, PausedCase{"One", "1", true},
                      PausedCase{"Zero", "0", false}, PausedCase{"Empty", "", false},
                      PausedCase{"Word", "yes", false}, PausedCase{"OneAndMore", "10", false},
                      PausedCase{"TooLongForTheReadBuffer", "1" + std::string(30, ' '), false}),
    [](const ::testing::TestParamInfo<PausedCase>& info) { return std::string(info.param.name); });

TEST(SavePausedTest, RoundTripsAndIsLeftAloneByTheOtherSettings) {
    FakeServices fake;
    SavePaused(fake, true);
    EXPECT_EQ(*fake.store.Get(Key("paused")), "1");
    EXPECT_TRUE(ReadPaused(fake));

    // Start-up and Exit read and write the other settings only.
    SettingsCopy copy;
    // Reading writes "ver" and saving writes five settings; neither may touch the paused entry.
    ReadSettings(copy, fake);
    SaveSettings(copy, fake);
    EXPECT_TRUE(ReadPaused(fake));

    SavePaused(fake, false);
    EXPECT_EQ(*fake.store.Get(Key("paused")), "0");
    EXPECT_FALSE(ReadPaused(fake));
}

} // namespace
} // namespace velmora
