// What the command line does without a window: the status report and one
// change made by a process that is not the running instance.
#include "control/HeadlessCommands.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using fakes::FakeServices;

// Checks the work done straight on the services, with no dialog or dispatcher: building a status
// report, printing it, and making a single change. StoredStatus takes the whole report from the
// store and the list file, while LiveStatus is handed the settings, pause state and due time by
// its caller; FormatStatus turns either into text. ChangeOnce moves to the next entry, applies it
// and saves the position. The key ends in a backslash because value names are appended to it.
const std::string kKey = "Software\\Zavorovaz\\Velmora\\3.0\\";

// ----------------------------------------------------------- the report

struct FormatCase {
    const char* name;
    bool running;
    std::int32_t pick;
    std::int32_t freq;
    float mins;
    // The saved date of the last change; empty means that none was saved. It matters only to the
    // once-a-day rows.
    const char* day;
    bool paused;
    // Whether the report carries a due time at all. Without one, the next change has to be
    // described in words.
    bool due;
    std::string mode;
    std::string nextChange;
    // From here on the members have defaults, so rows about the schedule can stop after
    // nextChange. A row that sets a mode must also give the word expected for it.
    Placement placement = Placement::Desktop;
    MonitorMode monitors = MonitorMode::Same;
    const char* placementWord = "desktop";
    const char* monitorsWord = "same";
    Look look = Look::Light;
    const char* lookWord = "light";
};

class FormatStatusTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatStatusTest, PrintsOneLinePerFact) {
    const FormatCase& c = GetParam();
    StatusReport report;
    report.running = c.running;
    report.listPath = "/home/u/.local/share/velmora/Velmora.LST";
    report.entryCount = 3;
    // The blank in the name must be printed as it is, without quotes or escapes.
    report.currentEntry = "/p/a picture.bmp";
    report.settings.pick = c.pick;
    report.settings.freq = c.freq;
    report.settings.mins = c.mins;
    report.settings.day = c.day;
    report.paused = c.paused;
    report.display = {c.placement, c.monitors};
    report.look = c.look;
    const std::time_t due = 1767225600;
    if (c.due) report.nextChangeDue = due;
    // The local time depends on the zone of the machine running the test, so the expected text is
    // made here and not written out in the table.
    const std::string next = c.nextChange.empty() ? LocalTimeText(due) : c.nextChange;

    // The whole text is compared, so a line that is lost, added or moved fails. The report lists
    // no monitors, hence no monitor lines after the look.
    EXPECT_EQ(FormatStatus(report),
              std::string(c.running ? "velmora is running\n" : "velmora is not running\n") +
                  "list file: /home/u/.local/share/velmora/Velmora.LST\n"
                  "entries: 3\n"
                  "current entry: /p/a picture.bmp\n"
                  "mode: " +
                  c.mode + "\n" + "paused: " + (c.paused ? "yes" : "no") + "\n" + "next change: " + next +
                  "\n" + "placement: " + c.placementWord + "\n" + "monitors: " + c.monitorsWord + "\n" +
                  "look: " + c.lookWord + "\n");
}

// Zero minutes is reported as 0.50, the shortest period, and the pick value 7 counts as random. A
// process that is not running has no timer, so its minutes rows name a period after the start in
// place of a time. Once a day depends on the saved day: with one, the change waits for a start on
// another date; with none, for the next start. An unknown frequency is reported with its number
// and promises no change.
INSTANTIATE_TEST_SUITE_P(
    Reports, FormatStatusTest,
    ::testing::Values(
        // An empty nextChange stands for the due time's text.
        FormatCase{"RunningMinutes", true, PICK_IN_ORDER, FREQ_MINUTES, 2.5f, "", false, true,
                   "every 2.50 minutes, in list order", ""},
        FormatCase{"StoredMinutes", false, PICK_RANDOM, FREQ_MINUTES, 30.0f, "", false, false,
                   "every 30.00 minutes, random", "one period after velmora starts"},
        FormatCase{"ZeroMinutesIsHalfAMinute", false, PICK_IN_ORDER, FREQ_MINUTES, 0.0f, "", false, false,
                   "every 0.50 minutes, in list order", "one period after velmora starts"},
        FormatCase{"Paused", true, PICK_IN_ORDER, FREQ_MINUTES, 5.0f, "", true, false,
                   "every 5.00 minutes, in list order", "none while paused"},
        FormatCase{"Daily", true, PICK_IN_ORDER, FREQ_DAILY, 5.0f, "12/15/26", false, false,
                   "once a day, in list order", "when velmora starts on a day other than 12/15/26"},
        FormatCase{"DailyNeverSaved", false, PICK_IN_ORDER, FREQ_DAILY, 5.0f, "", false, false,
                   "once a day, in list order", "when velmora starts"},
        FormatCase{"EachRun", false, 7, FREQ_EACH_RUN, 5.0f, "", false, false,
                   "each time velmora starts, random", "when velmora starts"},
        FormatCase{"UnknownMode", true, PICK_IN_ORDER, 5, 5.0f, "", false, false,
                   "no changes (unknown mode 5)", "none"},
        FormatCase{"FitEach", true, PICK_IN_ORDER, FREQ_DAILY, 5.0f, "", false, false,
                   "once a day, in list order", "when velmora starts", Placement::Fit, MonitorMode::Each,
                   "fit", "each"},
        FormatCase{"CentreSpan", false, PICK_IN_ORDER, FREQ_EACH_RUN, 5.0f, "", false, false,
                   "each time velmora starts, in list order", "when velmora starts", Placement::Centre,
                   MonitorMode::Span, "centre", "span"},
        FormatCase{"BlurDark", true, PICK_IN_ORDER, FREQ_EACH_RUN, 5.0f, "", false, false,
                   "each time velmora starts, in list order", "when velmora starts", Placement::Blur,
                   MonitorMode::Same, "blur", "same", Look::Dark, "dark"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(StoredStatusTest, ReadsSettingsAndListAndWritesNothing) {
    FakeServices fake;
    fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n/p/2.bmp\r\n/p/3.bmp\r\n");
    fake.store.values[kKey + "freq"] = "0";
    fake.store.values[kKey + "mins"] = "10.00";
    // Counted from one, so the current entry is the second line, /p/2.bmp.
    fake.store.values[kKey + "lastindex"] = "2";
    fake.store.values[kKey + "paused"] = "1";
    fake.store.values[kKey + "placement"] = "tile";
    fake.store.values[kKey + "monitors"] = "span";
    fake.look.look = Look::Dark;

    const StatusReport report = StoredStatus(fake);
    EXPECT_EQ(report.look, Look::Dark);
    EXPECT_FALSE(report.running);
    EXPECT_EQ(report.listPath, fake.dir.File("windows/Velmora.LST"));
    EXPECT_EQ(report.entryCount, 3);
    EXPECT_EQ(report.currentEntry, "/p/2.bmp");
    EXPECT_EQ(report.settings.mins, 10.0f);
    EXPECT_TRUE(report.paused);
    EXPECT_EQ(report.display.placement, Placement::Tile);
    EXPECT_EQ(report.display.monitors, MonitorMode::Span);
    // Only a running instance has a timer, so a stored report has no due time even with minutes
    // set.
    EXPECT_EQ(report.nextChangeDue, std::nullopt);
    // Asking for the status must leave the store alone, since a running instance may be using the
    // same values.
    EXPECT_TRUE(fake.store.writes.empty());
    EXPECT_TRUE(fake.messages.shown.empty());
}

// The monitors as the `each` mode orders them (left edge, then top edge),
// whatever order the platform reports; a monitor left of the origin keeps
// its sign.
TEST(StoredStatusTest, ListsTheMonitorsInTheOrderOfTheEachMode) {
    FakeServices fake;
    // Reported with the left edges 1920, 0 and -1280; the text must list them as -1280, 0 and
    // 1920.
    fake.monitors.monitors = {
        {"HDMI-A-1", 1920, 0, 2560, 1440}, {"eDP-1", 0, 0, 1920, 1080}, {"DP-2", -1280, 200, 1280, 1024}};
    const std::string text = FormatStatus(StoredStatus(fake));
    // Each monitor is printed as width x height, then left and top, each after a plus sign. The
    // sign of a negative edge follows that plus, which gives "+-1280".
    EXPECT_TRUE(
        text.ends_with("monitors: same\n"
                       "look: light\n"
                       "monitor: DP-2 1280x1024+-1280+200\n"
                       "monitor: eDP-1 1920x1080+0+0\n"
                       "monitor: HDMI-A-1 2560x1440+1920+0\n"))
        << text;
}

TEST(StoredStatusTest, NoListFileYetIsAnEmptyList) {
    FakeServices fake;
    const StatusReport report = StoredStatus(fake);
    EXPECT_EQ(report.entryCount, 0);
    // No entry is std::nullopt and not an empty string, so a caller can tell it from a name.
    EXPECT_EQ(report.currentEntry, std::nullopt);
    EXPECT_FALSE(report.paused);
    EXPECT_TRUE(fake.messages.shown.empty());
    // Looking for the list must not create it.
    EXPECT_FALSE(fake.dir.Exists("windows/Velmora.LST"));
}

TEST(LiveStatusTest, TakesTheRunningStateAndTheEntryAtLastindex) {
    FakeServices fake;
    fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n/p/2.bmp\r\n");
    // The path and an entry count of 2. The store stays unseeded in this test, so the running
    // state can come only from the arguments.
    ListState list{fake.dir.File("windows/Velmora.LST"), 2};
    // Position 0, the random draw's first value, stands for the last line.
    const StatusReport report =
        LiveStatus(SettingsCopy{PICK_RANDOM, FREQ_MINUTES, 1.0f, 0, ""}, list, false, 1234, fake);
    EXPECT_TRUE(report.running);
    EXPECT_EQ(report.currentEntry, "/p/2.bmp");
    // The due time is passed on as the caller gave it.
    EXPECT_EQ(report.nextChangeDue, 1234);
}

// ----------------------------------------------------------- one change

TEST(ChangeOnceTest, AppliesTheNextEntryAndSavesItsPositionAndTheDay) {
    FakeServices fake;
    fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n/p/2.bmp\r\n");
    // The last of the two lines, so the next position in list order is past the end and returns to
    // 1.
    fake.store.values[kKey + "lastindex"] = "2";
    fake.clock.date = "12/16/26";
    EXPECT_EQ(ChangeOnce(fake), "/p/1.bmp"); // wraps after the last
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{"/p/1.bmp"});
    EXPECT_EQ(fake.store.Get(kKey + "lastindex"), "1");
    // The date is saved just as the clock gives it. In once-a-day mode it is this value that tells
    // a later start whether the day has had its change.
    EXPECT_EQ(fake.store.Get(kKey + "day"), "12/16/26");
    // Only what a timed change writes (and the version every start writes).
    EXPECT_FALSE(fake.store.Get(kKey + "freq").has_value());
    // Settings that were never stored must not appear in the store as defaults because of a single
    // change.
    EXPECT_FALSE(fake.store.Get(kKey + "paused").has_value());
}

TEST(ChangeOnceTest, AnEmptyOrMissingListChangesNothingAndSaysNothing) {
    FakeServices fake;
    // No list file exists at this point; below, the file exists but has no lines. Both must end
    // the same way.
    EXPECT_EQ(ChangeOnce(fake), std::nullopt);
    fake.dir.Write("windows/Velmora.LST", "");
    EXPECT_EQ(ChangeOnce(fake), std::nullopt);
    EXPECT_TRUE(fake.wallpaper.paths.empty());
    // A change made without a window must not put up a message, even when there is nothing to
    // show.
    EXPECT_TRUE(fake.messages.shown.empty());
}

} // namespace
} // namespace velmora
