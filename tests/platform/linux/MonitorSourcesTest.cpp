// Where the monitors come from outside the X server: sway's JSON answer,
// read strictly, and the screens Plasma's script prints.
#include "PlatformTestSupport.h"

#include "platform/linux/JsonReader.h"
#include "platform/linux/LinuxMonitors.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using linux_desktop::Argv;
using linux_desktop::SessionInfo;

// As `swaymsg -t get_outputs --raw` answers, trimmed: the laptop's panel
// right of a scaled 4K monitor, and a switched-off projector.
const char* const kSwayOutputs = R"([
  {"id": 3, "type": "output", "name": "eDP-1", "active": true, "dpms": true, "scale": 1.0,
   "rect": {"x": 1920, "y": 0, "width": 1366, "height": 768},
   "current_mode": {"width": 1366, "height": 768, "refresh": 60000},
   "modes": [{"width": 1366, "height": 768, "refresh": 60000}], "focused": true},
  {"id": 4, "type": "output", "name": "DP-2", "active": true, "scale": 2.0, "transform": "normal",
   "make": "Dell \"Ultra\" \u00e9", "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080}},
  {"id": 5, "type": "output", "name": "HDMI-A-1", "active": false,
   "rect": {"x": 0, "y": 0, "width": 0, "height": 0}}
])";

// The expected values come from "rect", which is in layout units: the scaled DP-2 counts as
// 1920x1080. HDMI-A-1 is dropped for "active": false. DP-2 comes first although the answer lists
// eDP-1 first, so callers must not rely on the order of the JSON.
TEST(SwayMonitorsTest, ActiveOutputsByNameAndLayoutRectangle) {
    const auto monitors = linux_desktop::SwayMonitors(kSwayOutputs);
    ASSERT_TRUE(monitors);
    EXPECT_EQ(*monitors, (std::vector<Monitor>{{"DP-2", 0, 0, 1920, 1080}, {"eDP-1", 1920, 0, 1366, 768}}));
    EXPECT_EQ(linux_desktop::SwayOutputsCommand(), (Argv{"swaymsg", "-t", "get_outputs", "--raw"}));
}

// One unusable entry must not cost the rest: the call still succeeds and gives the single good
// monitor. That entry has no "active" at all, so a missing flag counts as switched on, while
// "active": 1 is no boolean and drops its entry. A width of 1e20 is a valid JSON number but fits
// no int, so it drops the entry and not the whole answer.
TEST(SwayMonitorsTest, OddEntriesAreLeftOutAndNamesKeptAsTheyAre) {
    // In a raw string the backslashes reach the reader as typed, so the JSON reader does the
    // decoding here and not the C++ compiler.
    const char* json = R"([
      {"name": "a\"b\\c\n\u2028\ud83d\ude00", "rect": {"x": -1280, "y": 5, "width": 1280, "height": 1024}},
      {"name": "", "rect": {"x": 0, "y": 0, "width": 10, "height": 10}},
      {"name": "no-rect"},
      {"name": "half", "rect": {"x": 0, "y": 0, "width": 10.5, "height": 10}},
      {"name": "huge", "rect": {"x": 0, "y": 0, "width": 1e20, "height": 10}},
      {"name": "string-size", "rect": {"x": 0, "y": 0, "width": "10", "height": 10}},
      {"name": "odd-active", "active": 1, "rect": {"x": 0, "y": 0, "width": 10, "height": 10}},
      {"name": 7, "rect": {"x": 0, "y": 0, "width": 10, "height": 10}},
      "not an object", [1, 2], null
    ])";
    const auto monitors = linux_desktop::SwayMonitors(json);
    ASSERT_TRUE(monitors);
    EXPECT_EQ(*monitors,
              (std::vector<Monitor>{{"a\"b\\c\n\xE2\x80\xA8\xF0\x9F\x98\x80", -1280, 5, 1280, 1024}}));
}

TEST(JsonReaderTest, RefusesAnythingButOneWellFormedValue) {
    // These are std::string and not char pointers because one text carries a NUL: with the length
    // 4, "[1]" is followed by a zero byte that has to count as trailing rubbish. "[1e999]" follows
    // the grammar but overflows a double, so the whole text is refused.
    const std::vector<std::string> bad = {
        "",
        "[",
        "[1,]",
        "{\"a\":1,}",
        "[01]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[+1]",
        "[NaN]",
        "[1e999]",
        "[tru]",
        "[\"a\nb\"]",         // a raw line break inside a string
        "[\"\\x41\"]",        // not a JSON escape
        "[\"\\ud800\"]",      // half of a surrogate pair
        "[\"\\udc00x\"]",     // the other half alone
        "[\"\xC3\"]",         // a cut UTF-8 sequence
        "[\"\xC0\xAF\"]",     // an overlong one
        "[\"\xED\xA0\x80\"]", // an encoded surrogate
        "[\"\xFF\"]",
        "{\"a\" 1}",
        "{1: 2}",
        "[1] [2]",
        "[1] x",
        "'single'",
        std::string("[1]\0", 4),
        std::string(100, '[') + std::string(100, ']'), // deeper than allowed
    };
    for (const std::string& text : bad) {
        EXPECT_FALSE(linux_desktop::ReadJson(text)) << text;
        // The refusal has to pass through SwayMonitors as "no value", which a caller can tell from
        // a readable answer that lists no usable output.
        EXPECT_FALSE(linux_desktop::SwayMonitors(text)) << text;
    }
}

TEST(JsonReaderTest, ReadsValuesAndEscapes) {
    // White space before and after the value is allowed, including the closing carriage return and
    // line feed. The name "n" appears twice on purpose, first as -125 and then as 3.
    const auto value = linux_desktop::ReadJson(
        " {\"n\": -12.5e1, \"t\": true, \"f\": false, \"z\": null, \"s\": "
        "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\","
        " \"a\": [0, 1e2, {}], \"n\": 3} \r\n");
    // The fatal ASSERT forms guard the dereferences below: a refused text or a missing member ends
    // the test here instead of crashing the program.
    ASSERT_TRUE(value);
    ASSERT_NE(value->Member("s"), nullptr);
    EXPECT_EQ(value->Member("s")->text, "\"\\/\b\f\n\r\t\xC3\xA9");
    EXPECT_EQ(value->Member("n")->Int(), 3); // the last of a repeated name
    EXPECT_TRUE(value->Member("t")->boolean);
    // A member that holds null is still found, with its own kind. A name that is absent gives a
    // null pointer, as checked for "missing" below.
    EXPECT_EQ(value->Member("z")->kind, linux_desktop::JsonValue::Kind::Null);
    const linux_desktop::JsonValue& array = *value->Member("a");
    ASSERT_EQ(array.items.size(), 3u);
    // Int() goes by the value and not by the spelling, so 1e2 reads as 100.
    EXPECT_EQ(array.items[1].Int(), 100);
    EXPECT_EQ(value->Member("missing"), nullptr);
    // Asking an array for a member is allowed and finds nothing, so a caller need not check the
    // kind first.
    EXPECT_EQ(array.Member("s"), nullptr);
    // Nesting up to the limit is fine.
    EXPECT_TRUE(linux_desktop::ReadJson(std::string(32, '[') + std::string(32, ']')));
}

TEST(PlasmaScreensTest, ReadsTheScreensWhateverTheToolWrapsAroundThem) {
    struct Case {
        const char* reply;
        std::vector<Monitor> screens;
    };
    // Each case pairs a tool's whole reply with the screens found in it. The first reply names
    // screen 1 before screen 0, yet the result starts with the leftmost. In the third, the first
    // record for screen 0 wins (800x600); the others fail for a zero width, a missing height, text
    // after the fourth number, a negative screen number and a width too large for an int.
    const std::vector<Case> cases = {
        // qdbus prints the text as it is.
        {"velmora-screen 1 1920 0 1280 1024;velmora-screen 0 0 0 1920 1080;\n",
         {{"screen0", 0, 0, 1920, 1080}, {"screen1", 1920, 0, 1280, 1024}}},
        // dbus-send --print-reply wraps it.
        {"method return time=1.2 sender=:1.5 -> destination=:1.9 serial=7 reply_serial=2\n"
         "   string \"velmora-screen 0 -1280 0 1280 720;\"\n",
         {{"screen0", -1280, 0, 1280, 720}}},
        // Each screen once; broken or empty records left out.
        {"velmora-screen 0 0 0 800 600;velmora-screen 0 0 0 640 480;velmora-screen 2 0 0 0 480;"
         "velmora-screen 3 0 0 640;velmora-screen 4 0 0 640 480 velmora-screen x;velmora-screen -1 0 0 5 5;"
         "velmora-screen 5 0 0 99999999999 480;",
         {{"screen0", 0, 0, 800, 600}}},
        {"Error: Widgets are locked", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(linux_desktop::PlasmaScreens(c.reply), c.screens);
    }
}

TEST(PlasmaScreensTest, TakesTheRandrNameOfTheSameGeometry) {
    std::vector<Monitor> screens = {{"screen0", 0, 0, 1920, 1080}, {"screen1", 1920, 0, 1280, 1024}};
    // The list is renamed in place, and a name is taken when position and size all agree. HDMI-1
    // matches screen1 although it stands first in the RandR list; DP-1 is 1200 high against 1080,
    // so screen0 keeps its own name.
    linux_desktop::NameLikeRandr(screens, {{"HDMI-1", 1920, 0, 1280, 1024}, {"DP-1", 0, 0, 1920, 1200}});
    EXPECT_EQ(screens,
              (std::vector<Monitor>{{"screen0", 0, 0, 1920, 1080}, {"HDMI-1", 1920, 0, 1280, 1024}}));
}

class LinuxMonitorsTest : public ::testing::Test {
protected:
    test::FakePrograms fakes;
    // Without DISPLAY an X client has no default server to open, which keeps the screens of the
    // machine running the tests out of the results.
    test::ScopedEnv noDisplay{"DISPLAY", std::nullopt};
};

TEST_F(LinuxMonitorsTest, SwayIsAskedForItsOutputs) {
    fakes.AddRecorder("swaymsg", 0, kSwayOutputs);
    const auto monitors =
        linux_desktop::LinuxMonitors(SessionInfo{"sway", "wayland", false, true}).Monitors();
    // Checked before the recorder is replaced below: AddRecorder rewrites the script but leaves
    // the log, so later calls would be appended to this list.
    EXPECT_EQ(fakes.Calls("swaymsg"), (std::vector<Argv>{{"-t", "get_outputs", "--raw"}}));
    EXPECT_EQ(monitors, (std::vector<Monitor>{{"DP-2", 0, 0, 1920, 1080}, {"eDP-1", 1920, 0, 1366, 768}}));

    // A program that exits with 0 but prints cut-off JSON yields no monitors.
    fakes.AddRecorder("swaymsg", 0, "[{\"name\": \"DP-2\", \"rect\": ");
    EXPECT_TRUE(linux_desktop::LinuxMonitors(SessionInfo{"sway", "wayland", false, true}).Monitors().empty());
    // The reverse case: the text is good but the exit status is 1, so the output is not used.
    fakes.AddRecorder("swaymsg", 1, kSwayOutputs);
    EXPECT_TRUE(linux_desktop::LinuxMonitors(SessionInfo{"sway", "wayland", false, true}).Monitors().empty());
}

TEST_F(LinuxMonitorsTest, PlasmaIsAskedThroughTheFirstToolThatWorks) {
    // The first tool is found and fails with status 1, which has to lead on to qdbus instead of
    // ending the search.
    fakes.AddRecorder("qdbus6", 1);
    fakes.AddRecorder("qdbus", 0, "velmora-screen 0 0 0 2560 1440;\n");
    const auto monitors =
        linux_desktop::LinuxMonitors(SessionInfo{"KDE", "wayland", false, false}).Monitors();
    EXPECT_EQ(monitors, (std::vector<Monitor>{{"screen0", 0, 0, 2560, 1440}}));
    const auto calls = fakes.Calls("qdbus");
    ASSERT_EQ(calls.size(), 1u);
    // The script travels as one argument. The log ends arguments with a NUL, so spaces or line
    // breaks within the script do not split it here.
    EXPECT_EQ(calls[0], (Argv{"org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                              linux_desktop::PlasmaScreensScript()}));
    EXPECT_TRUE(fakes.Calls("dbus-send").empty());
}

TEST_F(LinuxMonitorsTest, NoDesktopToAskMeansNoMonitors) {
    // Replaces PATH outright, where the fixture merely puts its directory in front. That directory
    // is empty in this test, so a real qdbus or dbus-send on the machine cannot answer. This
    // object ends before the fixture does, so the two PATH values are restored in the right order.
    test::ScopedEnv onlyFakes("PATH", fakes.Directory());
    EXPECT_TRUE(linux_desktop::LinuxMonitors(SessionInfo{"", "tty", false, false}).Monitors().empty());
    EXPECT_TRUE(linux_desktop::LinuxMonitors(SessionInfo{"KDE", "wayland", false, false}).Monitors().empty());
}

} // namespace
} // namespace velmora
