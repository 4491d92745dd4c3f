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
   "make": "Dell \"Ultra\" \u00e9", "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080}},
  {"id": 5, "type": "output", "name": "HDMI-A-1", "active": false,
   "rect": {"x": 0, "y": 0, "width": 0, "height": 0}}
])";

TEST(SwayMonitorsTest, ActiveOutputsByNameAndLayoutRectangle) {
    const auto monitors = linux_desktop::SwayMonitors(kSwayOutputs);
    ASSERT_TRUE(monitors);
    EXPECT_EQ(*monitors, (std::vector<Monitor>{{"DP-2", 0, 0, 1920, 1080}, {"eDP-1", 1920, 0, 1366, 768}}));
    EXPECT_EQ(linux_desktop::SwayOutputsCommand(), (Argv{"swaymsg", "-t", "get_outputs", "--raw"}));
}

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

TEST(SwayStepsTest, APictureForEveryOutput) {
    EXPECT_EQ(FirstAlternatives(linux_desktop::SwayPictureSteps("/p/x.bmp")),
              (std::vector<Argv>{{"swaymsg", "output", "*", "bg", "/p/x.bmp", "fill"}}));
    EXPECT_EQ(FirstAlternatives(linux_desktop::SwayPictureSteps("")),
              (std::vector<Argv>{{"swaymsg", "output", "*", "bg", "#000000", "solid_color"}}));
}

TEST(SwayStepsTest, APlanGoesOutputByOutput) {
    auto sway = [](const char* output, const char* file, const char* mode) {
        return Argv{"swaymsg", "output", output, "bg", file, mode};
    };
    struct Case {
        Placement placement;
        MonitorMode mode;
        std::vector<Argv> commands;
    };
    // Its own mode for the list entries, the rendered parts stretched (1:1)
    // for a span.
    const std::vector<Case> cases = {
        {Placement::Centre,
         MonitorMode::Same,
         {sway("DP-1", "/p/sea.bmp", "center"), sway("HDMI-2", "/p/sea.bmp", "center")}},
        {Placement::Tile,
         MonitorMode::Each,
         {sway("DP-1", "/p/sea.bmp", "tile"), sway("HDMI-2", "/p/moss.bmp", "tile")}},
        {Placement::Desktop,
         MonitorMode::Each,
         {sway("DP-1", "/p/sea.bmp", "fill"), sway("HDMI-2", "/p/moss.bmp", "fill")}},
        {Placement::Fit,
         MonitorMode::Span,
         {sway("DP-1", "/c/r-DP-1.bmp", "stretch"), sway("HDMI-2", "/c/r-HDMI-2.bmp", "stretch")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.placement, c.mode));
        EXPECT_EQ(FirstAlternatives(linux_desktop::SwayPlanSteps(Plan(c.placement, c.mode))), c.commands);
    }
}

TEST(SwayStepsTest, OutputNamesThatCouldBeMisreadAreLeftOut) {
    DisplayPlan plan = Plan(Placement::Fill, MonitorMode::Same);
    plan.monitors[0].monitor.name = "DP-1; exec rm -rf ~";
    plan.monitors[1].monitor.name = "../../workspace0";
    EXPECT_TRUE(linux_desktop::SwayPlanSteps(plan).empty());
}

TEST(SwayStepsTest, SwayGetsOnlyPlainPaths) {
    for (const char* plain : {"/home/me/pic.bmp", "/p/a-b_c+d,e@f=g:h.bmp", "/p/caf\xC3\xA9.bmp"}) {
        EXPECT_FALSE(linux_desktop::SwayNeedsPlainPath(plain)) << plain;
    }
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
    auto shownLink = [&] { return fakes.Calls("swaymsg").back()[3]; };
    {
        linux_desktop::DesktopWallpaper run(sway);
        for (int i = 0; i < 3; ++i) {
            run.Set(odd[i]);
            links.push_back(shownLink());
        }
        // The links of older changes are gone; the last two stay.
        EXPECT_EQ(TempDir::NamesIn(dir.File("runtime/velmora")).size(), 2u);
    }
    EXPECT_NE(links[0], links[1]);
    EXPECT_NE(links[0], links[2]);
    EXPECT_NE(links[1], links[2]);
    // A new object, as a new run has: its first link is none of those
    // still in the folder (the last one shown and the one before).
    linux_desktop::DesktopWallpaper(sway).Set(odd[3]);
    links.push_back(shownLink());
    EXPECT_NE(links[3], links[2]);
    EXPECT_NE(links[3], links[1]);
    // Those of an earlier run go at the first change.
    EXPECT_EQ(TempDir::NamesIn(dir.File("runtime/velmora")).size(), 1u);
    char target[PATH_MAX] = {};
    ASSERT_GT(::readlink(links.back().c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), odd[3]);
}

TEST_F(SwayDesktopTest, SwayGetsAPlainLinkToAnOddPath) {
    fakes.AddRecorder("swaymsg");
    const std::string odd = dir.File("my $(touch pwned) pic.bmp");
    TempDir::WriteBytes(odd, "BM");
    linux_desktop::DesktopWallpaper(SessionInfo{"sway", "wayland", false, true}).Set(odd);
    const auto calls = fakes.Calls("swaymsg");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 5u);
    EXPECT_EQ(calls[0][1], "*");
    const std::string link = calls[0][3];
    EXPECT_FALSE(linux_desktop::SwayNeedsPlainPath(link)) << link;
    char target[PATH_MAX] = {};
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), odd);

    // A plain path goes as it is.
    TempDir::WriteBytes(dir.File("plain.bmp"), "BM");
    linux_desktop::DesktopWallpaper(SessionInfo{"sway", "wayland", false, true}).Set(dir.File("plain.bmp"));
    EXPECT_EQ(fakes.Calls("swaymsg").back(), (Argv{"output", "*", "bg", dir.File("plain.bmp"), "fill"}));
}

TEST_F(SwayDesktopTest, SwayGetsPlainLinksForEveryOddFileOfOneChange) {
    fakes.AddRecorder("swaymsg");
    DisplayPlan plan = Plan(Placement::Fill, MonitorMode::Each);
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
        EXPECT_EQ(calls[i][1], plan.monitors[i].monitor.name);
        const std::string link = calls[i][3];
        EXPECT_FALSE(linux_desktop::SwayNeedsPlainPath(link)) << link;
        // Both links of the one change still exist, each to its own file.
        char target[PATH_MAX] = {};
        ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), plan.monitors[i].source);
    }
}

TEST_F(SwayDesktopTest, SwayIsAskedForItsOutputs) {
    ScopedEnv noDisplay("DISPLAY", std::nullopt);
    fakes.AddRecorder("swaymsg", 0, kSwayOutputs);
    const auto monitors =
        linux_desktop::LinuxMonitors(SessionInfo{"sway", "wayland", false, true}).Monitors();
    EXPECT_EQ(fakes.Calls("swaymsg"), (std::vector<Argv>{{"-t", "get_outputs", "--raw"}}));
    EXPECT_EQ(monitors, (std::vector<Monitor>{{"DP-2", 0, 0, 1920, 1080}, {"eDP-1", 1920, 0, 1366, 768}}));

    fakes.AddRecorder("swaymsg", 0, "[{\"name\": \"DP-2\", \"rect\": ");
    EXPECT_TRUE(linux_desktop::LinuxMonitors(SessionInfo{"sway", "wayland", false, true}).Monitors().empty());
    fakes.AddRecorder("swaymsg", 1, kSwayOutputs);
    EXPECT_TRUE(linux_desktop::LinuxMonitors(SessionInfo{"sway", "wayland", false, true}).Monitors().empty());
}

} // namespace
} // namespace velmora
