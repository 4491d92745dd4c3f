// sway: its commands, the plain paths it is given, and its outputs.
#include "DesktopTestSupport.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/LinuxMonitors.h"
#include "platform/linux/desktops/Sway.h"

#include <gtest/gtest.h>

#include <climits>

namespace velmora {
namespace {

using namespace test;

// As `swaymsg -t get_outputs --raw` answers, trimmed: the laptop's panel
// right of a scaled 4K monitor, and a switched-off projector.
const char* const kSwayOutputs = R"([
  {"id": 3, "type": "output", "name": "eDP-1", "active": true, "dpms": true, "scale": 1.0,
   "rect": {"x": 1920, "y": 0, "width": 1366, "height": 768},
   "current_mode": {"width": 1366, "height": 768, "refresh": 60000},
   "modes": [{"width": 1366, "height": 768, "refresh": 60000}], "focused": true},
  {"id": 4, "type": "output", "name": "DP-2", "active": true, "scale": 2.0, "transform": "normal",
   "make": "Dell \"Ultra\" \u00e9", "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
   "current_mode": {"width": 3840, "height": 2160, "refresh": 60000}},
  {"id": 5, "type": "output", "name": "HDMI-A-1", "active": false,
   "rect": {"x": 0, "y": 0, "width": 0, "height": 0}}
])";

// The commands sway reads from swaymsg's arguments: swaymsg joins them with
// blanks; sway splits the text into commands at ',' and ';' outside quotes,
// each command into words at blanks outside quotes, and takes the quotes off.
std::vector<std::vector<std::string>> SwayReads(const Argv& arguments) {
    // First the arguments are joined as swaymsg does. The borders between them are lost here,
    // which is why a path needs quotes of its own inside its argument.
    std::string text;
    for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    // Starts with one empty command, so that `commands.back()` is valid from the first word on. An
    // empty text therefore gives one command without words, not an empty list.
    std::vector<std::vector<std::string>> commands(1);
    std::string word;
    // Kept apart from `word` so that an empty pair of quotes still counts as a word, while a run
    // of blanks makes none.
    bool inWord = false;
    char quote = 0;
    auto endWord = [&] {
        if (inWord) commands.back().push_back(word);
        word.clear();
        inWord = false;
    };
    for (char c : text) {
        // Inside quotes only the same quote ends the text; separators and the other kind of quote
        // are copied. `bg "/p/a,b.bmp" fill` is thus one command of three words, whereas without
        // the quotes the comma would start a second command.
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            // The quote itself is not copied. It opens a word or goes on with the current one, so
            // `a"b c"` reads as the single word `ab c`.
            quote = c;
            inWord = true;
        } else if (c == ',' || c == ';') {
            // The word must be closed before the new command is added, or it would end up in the
            // wrong command.
            endWord();
            commands.emplace_back();
        } else if (c == ' ') {
            endWord();
        } else {
            word += c;
            inWord = true;
        }
    }
    // No separator follows the last word, so it has to be closed here.
    endWord();
    return commands;
}

// The file a link names, or the path itself when it is no link.
std::string Target(const std::string& path) {
    // readlink writes no terminating zero; the zeroed buffer, read into for one byte less than its
    // size, supplies it. For a path that is no link the call returns -1, and the path comes back
    // unchanged.
    char target[PATH_MAX] = {};
    return ::readlink(path.c_str(), target, sizeof target - 1) > 0 ? std::string(target) : path;
}

TEST(SwayMonitorsTest, ActiveOutputsByNameAtTheirPanelsSize) {
    // The scaled 4K monitor gets its 3840x2160 pixels; the layout is scaled
    // by its factor, so the panel right of it starts where it ends.
    const auto monitors = linux_desktop::SwayMonitors(kSwayOutputs);
    // Must hold before the result is dereferenced. The result can be empty, which is told apart
    // from a list without monitors.
    ASSERT_TRUE(monitors);
    // DP-2 has the factor 3840 / 1920 = 2, so eDP-1 moves from x 1920 to 3840 and keeps its own
    // 1366x768. The result goes from left to right, although eDP-1 is first in the reply, and the
    // inactive HDMI-A-1 is dropped.
    EXPECT_EQ(*monitors, (std::vector<Monitor>{{"DP-2", 0, 0, 3840, 2160}, {"eDP-1", 3840, 0, 1366, 768}}));
    EXPECT_EQ(linux_desktop::SwayOutputsCommand(), (Argv{"swaymsg", "-t", "get_outputs", "--raw"}));
}

// A turn by 90 or 270 degrees swaps the mode's sides before it is compared with the rectangle.
// DP-1's 1920x1080 becomes 1080x1920, equal to its rectangle, so its factor is 1. DP-2's 1600x1200
// becomes 1200x1600 against 600x800, a factor of 2. That moves DP-2 from x 1080 to 2160 and DP-3
// from y 1920 to 3840.
TEST(SwayMonitorsTest, ATurnedPanelIsMeasuredInTheLayoutsOrientation) {
    const char* json = R"([
      {"name": "DP-1", "transform": "90", "rect": {"x": 0, "y": 0, "width": 1080, "height": 1920},
       "current_mode": {"width": 1920, "height": 1080}},
      {"name": "DP-2", "transform": "flipped-270", "rect": {"x": 1080, "y": 0, "width": 600, "height": 800},
       "current_mode": {"width": 1600, "height": 1200}},
      {"name": "DP-3", "rect": {"x": 0, "y": 1920, "width": 800, "height": 600},
       "current_mode": {"width": 0, "height": 600}}
    ])";
    const auto monitors = linux_desktop::SwayMonitors(json);
    ASSERT_TRUE(monitors);
    // DP-2 is scaled by 2: the layout with it; a mode without a size
    // leaves the rectangle.
    EXPECT_EQ(*monitors,
              (std::vector<Monitor>{
                  {"DP-1", 0, 0, 1080, 1920}, {"DP-3", 0, 3840, 800, 600}, {"DP-2", 2160, 0, 1200, 1600}}));
}

// The first entry has neither "active" nor "current_mode" and is still taken, at its rectangle's
// size. The entries after it are dropped one by one without spoiling the reply: a fraction, a
// number out of range, a string or a non-boolean "active" is not converted.
TEST(SwayMonitorsTest, OddEntriesAreLeftOutAndNamesKeptAsTheyAre) {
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

// The quotes are part of the argument, because sway splits the joined text again. With an empty
// path there is no file to name, so the outputs get plain black by sway's `solid_color` mode.
TEST(SwayStepsTest, APictureForEveryOutput) {
    EXPECT_EQ(FirstAlternatives(linux_desktop::SwayPictureSteps("/p/x.bmp")),
              (std::vector<Argv>{{"swaymsg", "output", "*", "bg", "\"/p/x.bmp\"", "fill"}}));
    EXPECT_EQ(FirstAlternatives(linux_desktop::SwayPictureSteps("")),
              (std::vector<Argv>{{"swaymsg", "output", "*", "bg", "#000000", "solid_color"}}));
}

TEST(SwayStepsTest, APlanGoesOutputByOutput) {
    // Builds the expected command for one output, with the file in the quotes that sway itself
    // reads.
    auto sway = [](const char* output, const char* file, const char* mode) {
        return Argv{"swaymsg", "output", output, "bg", std::string("\"") + file + "\"", mode};
    };
    struct Case {
        Placement placement;
        MonitorMode mode;
        std::vector<Argv> commands;
    };
    // The rendered files stretched (1:1), with black bars rather than
    // swaybg's grey; `desktop` shows the list entries with sway's usual fill.
    const std::vector<Argv> rendered = {sway("DP-1", "/c/r-DP-1.bmp", "stretch"),
                                        sway("HDMI-2", "/c/r-HDMI-2.bmp", "stretch")};
    // Of these cases only `desktop` with `each` hands over the list entries themselves. `desktop`
    // with `span` takes the rendered files like the rest, so the placement alone does not decide
    // it.
    const std::vector<Case> cases = {
        {Placement::Centre, MonitorMode::Same, rendered},
        {Placement::Tile, MonitorMode::Each, rendered},
        {Placement::Fit, MonitorMode::Span, rendered},
        {Placement::Desktop,
         MonitorMode::Each,
         {sway("DP-1", "/p/sea.bmp", "fill"), sway("HDMI-2", "/p/moss.bmp", "fill")}},
        {Placement::Desktop, MonitorMode::Span, rendered},
        {Placement::Blur, MonitorMode::Same, rendered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.placement, c.mode));
        EXPECT_EQ(FirstAlternatives(linux_desktop::SwayPlanSteps(Plan(c.placement, c.mode))), c.commands);
    }
}

// sway would end the command at the semicolon of the first name and read what follows as a command
// of its own. The second name holds slashes and dots like a path. Both outputs are dropped, which
// leaves no steps at all, rather than steps with altered names.
TEST(SwayStepsTest, OutputNamesThatCouldBeMisreadAreLeftOut) {
    DisplayPlan plan = Plan(Placement::Fill, MonitorMode::Same);
    plan.monitors[0].monitor.name = "DP-1; exec rm -rf ~";
    plan.monitors[1].monitor.name = "../../workspace0";
    EXPECT_TRUE(linux_desktop::SwayPlanSteps(plan).empty());
}

TEST(SwayStepsTest, SwayGetsOnlyPlainPaths) {
    // In quotes a comma is taken as part of the path; what the shell-like
    // expansion could misread still needs a link.
    for (const char* plain : {"/home/me/pic.bmp", "/p/a-b_c+d,e@f=g:h.bmp", "/p/caf\xC3\xA9.bmp"}) {
        // The list includes the comma, other punctuation and the two UTF-8 bytes of an accented
        // letter, so a path with those is handed over without a link.
        EXPECT_FALSE(linux_desktop::SwayNeedsPlainPath(plain)) << plain;
    }
    // Quotes keep a path together as one word but do not rule out its expansion, so `$(`,
    // backticks, `*`, `~` and braces still call for a link. A relative path and an empty one count
    // as not plain too.
    for (const char* odd : {"/p/a b.bmp", "/p/$(id).bmp", "/p/`id`.bmp", "/p/'.bmp", "/p/\".bmp", "/p/\\.bmp",
                            "/p/*.bmp", "/p/~x", "/p/a;b", "/p/{a,b}", "rel.bmp", ""}) {
        EXPECT_TRUE(linux_desktop::SwayNeedsPlainPath(odd)) << odd;
    }
}

using SwayDesktopTest = DesktopSetterTest;

TEST_F(SwayDesktopTest, SwayNeverGetsTheSameLinkNameTwice) {
    fakes.AddRecorder("swaymsg");
    const SessionInfo sway{"sway", "wayland", false, true};
    std::vector<std::string> odd;
    for (const char* name : {"a b.bmp", "c d.bmp", "e f.bmp", "g h.bmp"}) {
        odd.push_back(dir.File(name));
        TempDir::WriteBytes(odd.back(), "BM");
    }
    std::vector<std::string> links;
    // Reads the path from the newest call: in `output * bg <path> fill` it is word 3. It must be
    // called straight after each change, before another one is recorded.
    auto shownLink = [&] { return SwayReads(fakes.Calls("swaymsg").back())[0][3]; };
    {
        // The block ends this object's life before the next one is made, so that the later change
        // has nothing but the folder to tell it which names are taken.
        linux_desktop::DesktopWallpaper run(sway);
        for (int i = 0; i < 3; ++i) {
            run.Set(odd[i]);
            links.push_back(shownLink());
        }
        // The links of older changes are gone; the last two stay.
        EXPECT_EQ(TempDir::NamesIn(dir.File("runtime/velmora")).size(), 2u);
    }
    // The three are compared pairwise: a name must differ from the one before the last too, not
    // just alternate between two.
    EXPECT_NE(links[0], links[1]);
    EXPECT_NE(links[0], links[2]);
    EXPECT_NE(links[1], links[2]);
    // A new object, as a new run has: its first link is none of those
    // still in the folder (the last one shown and the one before).
    linux_desktop::DesktopWallpaper(sway).Set(odd[3]);
    links.push_back(shownLink());
    // The first two comparisons to make are with `links[2]` and `links[1]`, the two links left in
    // the folder by the first object. `links[0]` was already removed there and is not compared.
    EXPECT_NE(links[3], links[2]);
    EXPECT_NE(links[3], links[1]);
    // Those of an earlier run go at the first change.
    EXPECT_EQ(TempDir::NamesIn(dir.File("runtime/velmora")).size(), 1u);
    char target[PATH_MAX] = {};
    // A unique name is not enough: the link that is left must lead to the file of the latest
    // change.
    ASSERT_GT(::readlink(links.back().c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), odd[3]);
}

TEST_F(SwayDesktopTest, SwayGetsAPlainLinkToAnOddPath) {
    fakes.AddRecorder("swaymsg");
    // The name is created as a real file with blanks and a command substitution in it, so it must
    // arrive as a link and not as text that sway could expand.
    const std::string odd = dir.File("my $(touch pwned) pic.bmp");
    TempDir::WriteBytes(odd, "BM");
    linux_desktop::DesktopWallpaper(SessionInfo{"sway", "wayland", false, true}).Set(odd);
    const auto calls = fakes.Calls("swaymsg");
    ASSERT_EQ(calls.size(), 1u);
    // Five arguments are output, the name, bg, the path and the mode; a path split at its blanks
    // would give more.
    ASSERT_EQ(calls[0].size(), 5u);
    EXPECT_EQ(calls[0][1], "*");
    const std::string link = SwayReads(calls[0])[0][3];
    // The link's own path has to pass the same test as a path given directly, or the link would
    // gain nothing.
    EXPECT_FALSE(linux_desktop::SwayNeedsPlainPath(link)) << link;
    char target[PATH_MAX] = {};
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), odd);

    // A plain path goes as it is.
    TempDir::WriteBytes(dir.File("plain.bmp"), "BM");
    linux_desktop::DesktopWallpaper(SessionInfo{"sway", "wayland", false, true}).Set(dir.File("plain.bmp"));
    EXPECT_EQ(fakes.Calls("swaymsg").back(),
              (Argv{"output", "*", "bg", "\"" + dir.File("plain.bmp") + "\"", "fill"}));
}

// Each name goes through both ways, a single picture and a plan, and is read back with SwayReads.
// One command of five words means that no comma, semicolon, quote or blank in the name has split
// it.
TEST_F(SwayDesktopTest, EveryPathReachesSwayWholeAsOneCommand) {
    fakes.AddRecorder("swaymsg");
    for (const char* name :
         {"a,b.bmp", "a;b.bmp", "it's.bmp", "say \"x\".bmp", "two  spaces.bmp", "a, b; c.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        TempDir::WriteBytes(path, "BM");
        linux_desktop::DesktopWallpaper sway(SessionInfo{"sway", "wayland", false, true});
        sway.Set(path);
        const auto read = SwayReads(fakes.Calls("swaymsg").back());
        ASSERT_EQ(read.size(), 1u);
        ASSERT_EQ(read[0].size(), 5u);
        // Target accepts both forms: it follows a link to the odd file, and returns a path that
        // was plain enough to be given directly.
        EXPECT_EQ(Target(read[0][3]), path);
        EXPECT_EQ(read[0][4], "fill");

        DisplayPlan plan = Plan(Placement::Desktop, MonitorMode::Each);
        // Both outputs show the same file, so the two calls can be checked against one path.
        plan.picture = plan.monitors[0].source = plan.monitors[1].source = path;
        sway.SetPlan(plan);
        const auto calls = fakes.Calls("swaymsg");
        // The records also hold the call of the single picture, so only the last two, one for each
        // output of the plan, are looked at.
        for (std::size_t i = calls.size() - 2; i < calls.size(); ++i) {
            const auto planRead = SwayReads(calls[i]);
            ASSERT_EQ(planRead.size(), 1u);
            ASSERT_EQ(planRead[0].size(), 5u);
            EXPECT_EQ(Target(planRead[0][3]), path);
            EXPECT_EQ(planRead[0][4], "fill");
        }
    }
}

// Older links are removed as changes are made, but the two made for one change belong together:
// making the second must not take away the first, which the other output still needs.
TEST_F(SwayDesktopTest, SwayGetsPlainLinksForEveryOddFileOfOneChange) {
    fakes.AddRecorder("swaymsg");
    DisplayPlan plan = Plan(Placement::Desktop, MonitorMode::Each);
    plan.monitors[0].source = dir.File("my $(id) sea.bmp");
    plan.monitors[1].source = dir.File("moss & fern.bmp");
    plan.picture = plan.monitors[0].source;
    for (const MonitorPicture& monitor : plan.monitors) fakes::TempDir::WriteBytes(monitor.source, "BM");
    linux_desktop::DesktopWallpaper(SessionInfo{"sway", "wayland", false, true}).SetPlan(plan);
    const auto calls = fakes.Calls("swaymsg");
    ASSERT_EQ(calls.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(calls[i].size(), 5u);
        // The calls come in the order of the plan's monitors, so the index links each call to its
        // source file.
        EXPECT_EQ(calls[i][1], plan.monitors[i].monitor.name);
        const std::string link = SwayReads(calls[i])[0][3];
        EXPECT_FALSE(linux_desktop::SwayNeedsPlainPath(link)) << link;
        // Both links of the one change still exist, each to its own file.
        char target[PATH_MAX] = {};
        ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), plan.monitors[i].source);
    }
}

TEST_F(SwayDesktopTest, SwayIsAskedForItsOutputs) {
    // Without an X display, the answer has to come from swaymsg.
    ScopedEnv noDisplay("DISPLAY", std::nullopt);
    fakes.AddRecorder("swaymsg", 0, kSwayOutputs);
    const auto monitors =
        linux_desktop::LinuxMonitors(SessionInfo{"sway", "wayland", false, true}).Monitors();
    EXPECT_EQ(fakes.Calls("swaymsg"), (std::vector<Argv>{{"-t", "get_outputs", "--raw"}}));
    EXPECT_EQ(monitors, (std::vector<Monitor>{{"DP-2", 0, 0, 3840, 2160}, {"eDP-1", 3840, 0, 1366, 768}}));

    // The text breaks off inside an object although the tool reports success. The whole reply is
    // refused and the list is empty, with no half-read DP-2 in it.
    fakes.AddRecorder("swaymsg", 0, "[{\"name\": \"DP-2\", \"rect\": ");
    EXPECT_TRUE(linux_desktop::LinuxMonitors(SessionInfo{"sway", "wayland", false, true}).Monitors().empty());
    // The reverse case: the output is complete, but the exit status 1 makes it count for nothing.
    fakes.AddRecorder("swaymsg", 1, kSwayOutputs);
    EXPECT_TRUE(linux_desktop::LinuxMonitors(SessionInfo{"sway", "wayland", false, true}).Monitors().empty());
}

} // namespace
} // namespace velmora
