// Xfce: the xfconf-query commands for a picture and a plan, and the setter
// asking the channel first.
#include "DesktopTestSupport.h"

#include "tests/support/FakeServices.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/desktops/Xfce.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

using namespace test;

// Properties are picked by two conditions together: they lie under /backdrop and their last part
// is image-path or last-image. Seven lines go in and three commands come out.
TEST(XfceStepsTest, XfceSetsEveryBackdropImageProperty) {
    // The styles fail on the last part, and the final two lines on the folder although they end in
    // last-image. One line ends in \r\n, and the \r must not become part of the property name.
    const std::string listing =
        "/backdrop/screen0/monitor0/image-path\n"
        "/backdrop/screen0/monitor0/image-style\n"
        "/backdrop/screen0/monitorVirtual-1/workspace0/last-image\r\n"
        "/backdrop/screen0/monitorVirtual-1/workspace1/last-image\n"
        "/backdrop/screen0/monitorVirtual-1/workspace0/color-style\n"
        "/desktop-icons/last-image\n"
        "/last-image\n";
    // The space shows that the path stays one argument, with no quoting added.
    const std::string path = "/p/x y.bmp";
    // These properties were listed and so exist already: a plain -s is enough, without -n and a
    // type.
    auto set = [&](const std::string& property) {
        return Argv{"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", path};
    };
    EXPECT_EQ(linux_desktop::XfceListCommand(), (Argv{"xfconf-query", "-c", "xfce4-desktop", "-l"}));
    EXPECT_EQ(linux_desktop::XfceSetCommands(listing, path),
              (std::vector<Argv>{set("/backdrop/screen0/monitor0/image-path"),
                                 set("/backdrop/screen0/monitorVirtual-1/workspace0/last-image"),
                                 set("/backdrop/screen0/monitorVirtual-1/workspace1/last-image")}));
    // Nothing is invented for an empty listing; creating properties is the work of
    // XfceCreateCommands.
    EXPECT_TRUE(linux_desktop::XfceSetCommands("", path).empty());
}

TEST(XfceStepsTest, XfceCreatesLastImageForEachMonitorAndWorkspace) {
    // A session where no picture was ever set: the monitors are known only through their colour
    // styles. monitorVirtual-1 appears twice, once for each workspace.
    const std::string fresh =
        "/backdrop/screen0/monitorVirtual-1/workspace0/color-style\n"
        "/backdrop/screen0/monitorVirtual-1/workspace1/color-style\n"
        "/backdrop/screen0/monitorHDMI-2/workspace0/color-style\r\n"
        "/backdrop/single-workspace-mode\n"
        "/desktop-icons/style\n";
    EXPECT_FALSE(linux_desktop::XfceHasLastImage(fresh));
    // One last-image on one monitor is enough, even while monitorVirtual-1 has none.
    EXPECT_TRUE(
        linux_desktop::XfceHasLastImage(fresh + "/backdrop/screen0/monitorHDMI-2/workspace0/last-image\n"));
    // The name alone does not count outside /backdrop.
    EXPECT_FALSE(linux_desktop::XfceHasLastImage("/desktop-icons/last-image\n"));
    // The two workspaces of monitorVirtual-1 fold into one folder, and the folders keep the order
    // in which they were first seen. The single-workspace-mode line lies under /backdrop but names
    // no monitor.
    EXPECT_EQ(
        linux_desktop::XfceMonitorFolders(fresh),
        (std::vector<std::string>{"/backdrop/screen0/monitorVirtual-1", "/backdrop/screen0/monitorHDMI-2"}));
    EXPECT_TRUE(linux_desktop::XfceMonitorFolders("/backdrop/single-workspace-mode\n").empty());
    // Builds the same kind of folder from an output's name, for when no listing supplies it.
    EXPECT_EQ(linux_desktop::XfceMonitorFolder("DP-1"), "/backdrop/screen0/monitorDP-1");

    // xfconf-query creates a property only with -n, and then has to be told its type with -t.
    auto create = [](const std::string& property) {
        return Argv{"xfconf-query", "-c", "xfce4-desktop", "-p", property,
                    "-n",           "-t", "string",        "-s", "/p/x.bmp"};
    };
    // Monitors form the outer loop and workspaces the inner one: two of each give four commands,
    // with all of monitorA before monitorB.
    EXPECT_EQ(linux_desktop::XfceCreateCommands({"/backdrop/screen0/monitorA", "/backdrop/screen0/monitorB"},
                                                2, "/p/x.bmp"),
              (std::vector<Argv>{create("/backdrop/screen0/monitorA/workspace0/last-image"),
                                 create("/backdrop/screen0/monitorA/workspace1/last-image"),
                                 create("/backdrop/screen0/monitorB/workspace0/last-image"),
                                 create("/backdrop/screen0/monitorB/workspace1/last-image")}));
    // Workspace 0 always, whatever the count said.
    EXPECT_EQ(linux_desktop::XfceCreateCommands({"/backdrop/screen0/monitorA"}, 0, "/p/x.bmp"),
              (std::vector<Argv>{create("/backdrop/screen0/monitorA/workspace0/last-image")}));
}

TEST(XfceStepsTest, EveryMonitorAndWorkspaceGetsItsPictureAndStyle) {
    // The picture is a string property. It is written with -n even where it may exist, so a plan
    // needs no listing first.
    auto image = [](const std::string& monitor, int workspace, const std::string& file) {
        return Argv{
            "xfconf-query",
            "-c",
            "xfce4-desktop",
            "-p",
            "/backdrop/screen0/monitor" + monitor + "/workspace" + std::to_string(workspace) + "/last-image",
            "-n",
            "-t",
            "string",
            "-s",
            file};
    };
    // The same shape as the picture's command, but the type is int and the number travels as text.
    auto style = [](const std::string& monitor, int workspace, int value) {
        return Argv{
            "xfconf-query",
            "-c",
            "xfce4-desktop",
            "-p",
            "/backdrop/screen0/monitor" + monitor + "/workspace" + std::to_string(workspace) + "/image-style",
            "-n",
            "-t",
            "int",
            "-s",
            std::to_string(value)};
    };
    struct Case {
        Placement placement;
        MonitorMode mode;
        int workspaces;
        std::vector<Argv> commands;
    };
    // Every placement but `desktop` shows the rendered files stretched (1:1),
    // with black bars; `desktop` the list entries in the desktop's own style.
    auto rendered = [&](int workspaces) {
        // The list is built by the same rule the code under test has to follow: the picture and
        // then its style, workspace by workspace within each monitor. A count of 0 is raised to 1,
        // so rendered(0) equals rendered(1), while rendered(2) holds 2 x 2 x 2 = 8 commands.
        std::vector<Argv> commands;
        for (const char* monitor : {"DP-1", "HDMI-2"})
            for (int workspace = 0; workspace < std::max(workspaces, 1); ++workspace) {
                commands.push_back(image(monitor, workspace, std::string("/c/r-") + monitor + ".bmp"));
                commands.push_back(style(monitor, workspace, 3));
            }
        return commands;
    };
    // The first Desktop case has no style commands at all, which leaves Xfce's own styles alone.
    // With Span the rendered files are shown instead, so the style has to be written there too.
    const std::vector<Case> cases = {
        {Placement::Fill, MonitorMode::Same, 2, rendered(2)},
        {Placement::Centre, MonitorMode::Each, 1, rendered(1)},
        {Placement::Tile, MonitorMode::Same, 0, rendered(0)},
        {Placement::Stretch, MonitorMode::Same, 1, rendered(1)},
        {Placement::Fit, MonitorMode::Same, 1, rendered(1)},
        {Placement::Fit, MonitorMode::Span, 1, rendered(1)},
        {Placement::Desktop,
         MonitorMode::Each,
         1,
         {image("DP-1", 0, "/p/sea.bmp"), image("HDMI-2", 0, "/p/moss.bmp")}},
        {Placement::Desktop,
         MonitorMode::Span,
         1,
         {image("DP-1", 0, "/c/r-DP-1.bmp"), style("DP-1", 0, 3), image("HDMI-2", 0, "/c/r-HDMI-2.bmp"),
          style("HDMI-2", 0, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PlacementWord(c.placement)) + " " + std::string(MonitorModeWord(c.mode)));
        EXPECT_EQ(linux_desktop::XfcePlanCommands(Plan(c.placement, c.mode), c.workspaces), c.commands);
    }
}

// A monitor's name becomes part of a property path, where blanks, semicolons or slashes would
// change its meaning. Such a monitor is skipped rather than its name altered; with both skipped,
// the plan yields no command.
TEST(XfceStepsTest, MonitorNamesThatCouldBeMisreadAreLeftOut) {
    DisplayPlan plan = Plan(Placement::Fill, MonitorMode::Same);
    plan.monitors[0].monitor.name = "DP-1; exec rm -rf ~";
    plan.monitors[1].monitor.name = "../../workspace0";
    EXPECT_TRUE(linux_desktop::XfcePlanCommands(plan, 2).empty());
}

using XfceDesktopTest = DesktopSetterTest;

TEST_F(XfceDesktopTest, XfceListsThenSetsEachProperty) {
    // The fake prints this listing for each call, whatever the arguments; the set commands have no
    // use for it.
    fakes.AddRecorder("xfconf-query", 0,
                      "/backdrop/screen0/monitor0/workspace0/last-image\n"
                      "/backdrop/screen0/monitor1/workspace0/last-image\n");
    linux_desktop::DesktopWallpaper(Desktop("XFCE")).Set("/p/x.bmp");
    // Recorded calls start after the program's name, unlike the full commands in the steps tests.
    // As the listing has last-image properties, no workspace count is asked for.
    EXPECT_EQ(fakes.Calls("xfconf-query"),
              (std::vector<Argv>{{"-c", "xfce4-desktop", "-l"},
                                 {"-c", "xfce4-desktop", "-p",
                                  "/backdrop/screen0/monitor0/workspace0/last-image", "-s", "/p/x.bmp"},
                                 {"-c", "xfce4-desktop", "-p",
                                  "/backdrop/screen0/monitor1/workspace0/last-image", "-s", "/p/x.bmp"}}));
}

// In the script "$*" joins the arguments with blanks, so *' -l' matches only when -l comes last.
// The create calls match no branch, and a case without a match exits with 0, so they count as
// successes.
TEST_F(XfceDesktopTest, XfceCreatesTheImagePropertiesOfAFreshSession) {
    // The listing answers -l; xfwm4 says two workspaces.
    fakes.AddScript("xfconf-query",
                    "case \"$*\" in\n"
                    "*' -l') printf '/backdrop/screen0/monitorVirtual-1/workspace0/color-style\\n' ;;\n"
                    "*workspace_count*) echo 2 ;;\n"
                    "esac\n");
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("XFCE")).Change("/p/x.bmp"));
    auto create = [](const std::string& workspace) {
        return Argv{"-c",      "xfce4-desktop",
                    "-p",      "/backdrop/screen0/monitorVirtual-1/" + workspace + "/last-image",
                    "-n",      "-t",
                    "string",  "-s",
                    "/p/x.bmp"};
    };
    // The listing has no last-image, so the setter goes on to ask xfwm4 for the count. The
    // monitor's folder comes from the colour style's line, and the answer 2 gives workspace0 and
    // workspace1.
    EXPECT_EQ(fakes.Calls("xfconf-query"),
              (std::vector<Argv>{{"-c", "xfce4-desktop", "-l"},
                                 {"-c", "xfwm4", "-p", "/general/workspace_count"},
                                 create("workspace0"),
                                 create("workspace1")}));
}

TEST_F(XfceDesktopTest, XfceWithAnEmptyChannelStillGetsAPicture) {
    // An empty channel makes the listing fail; with no display for RandR
    // either, the first monitor is named as Xfce names it without RandR.
    test::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    // Both questions fail, but the create call matches neither pattern and succeeds.
    fakes.AddScript("xfconf-query", "case \"$*\" in *' -l') exit 1 ;; *workspace_count*) exit 1 ;; esac\n");
    // The failed questions are not reported as a problem, since the picture could still be set.
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("XFCE")).Change("/p/x.bmp"));
    const auto calls = fakes.Calls("xfconf-query");
    // The listing, the workspace count and one create. Without a count only workspace 0 is
    // written.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], (Argv{"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitor0/workspace0/last-image",
                              "-n", "-t", "string", "-s", "/p/x.bmp"}));
}

TEST_F(XfceDesktopTest, XfceAsksForTheWorkspacesThenSetsEachMonitor) {
    fakes.AddScript("xfconf-query", "case \"$*\" in *workspace_count*) echo 2 ;; esac\n");
    EXPECT_FALSE(
        linux_desktop::DesktopWallpaper(Desktop("XFCE")).ChangePlan(Plan(Placement::Fit, MonitorMode::Each)));
    const auto calls = fakes.Calls("xfconf-query");
    // One question, then 2 monitors x 2 workspaces x 2 properties = 8 writes. There is no listing
    // among them: the plan names its monitors itself.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0], (Argv{"-c", "xfwm4", "-p", "/general/workspace_count"}));
    // The very last write is the second monitor's last workspace, and there the style follows the
    // picture.
    EXPECT_EQ(calls[8],
              (Argv{"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorHDMI-2/workspace1/image-style",
                    "-n", "-t", "int", "-s", "3"}));
}

// The first call with -n leaves a marker file beside the fake, and from then on the listing also
// shows the style of HDMI-2, as if the plan had created it. The branch answering 5 matches only a
// read, because a write has more arguments after the property.
TEST_F(XfceDesktopTest, TheReturnToTheDefaultsPutsTheImageStylesBack) {
    // One style of Xfce's own; the plan creates the second monitor's.
    fakes.AddScript("xfconf-query",
                    "case \"$*\" in\n"
                    "*' -l') printf '/backdrop/screen0/monitorDP-1/workspace0/image-style\\n' ;\n"
                    "  if [ -e \"$0.planned\" ]; then printf "
                    "'/backdrop/screen0/monitorHDMI-2/workspace0/image-style\\n'; fi ;;\n"
                    "*'-p /backdrop/screen0/monitorDP-1/workspace0/image-style') echo 5 ;;\n"
                    "*' -n '*) : > \"$0.planned\" ;;\n"
                    "esac\n");
    // The two setters below are separate objects. What the first one learns about the old styles
    // reaches the second only through this store.
    fakes::FakeSettingsStore store;
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("XFCE"), std::chrono::seconds(5), &store)
                     .ChangePlan(Plan(Placement::Fit, MonitorMode::Each)));
    // Marks where the plan's calls end, so that the calls of the plain change can be looked at
    // alone.
    const std::size_t before = fakes.Calls("xfconf-query").size();
    EXPECT_FALSE(
        linux_desktop::DesktopWallpaper(Desktop("XFCE"), std::chrono::seconds(5), &store).Change("/p/x.bmp"));
    auto calls = fakes.Calls("xfconf-query");
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], (Argv{"-c", "xfce4-desktop", "-l"}));
    // The style Xfce had before the plan, read as 5, is written back over the plan's 3. No -n is
    // needed, as the property was there all along.
    EXPECT_EQ(calls[1], (Argv{"-c", "xfce4-desktop", "-p",
                              "/backdrop/screen0/monitorDP-1/workspace0/image-style", "-s", "5"}));
    // This style did not exist before the plan, so there is no value to restore: -r resets the
    // property instead of setting one.
    EXPECT_EQ(calls[2], (Argv{"-c", "xfce4-desktop", "-p",
                              "/backdrop/screen0/monitorHDMI-2/workspace0/image-style", "-r"}));
}

// The fake works as in the test before, with 5 as the style of DP-1 and the marker file for
// HDMI-2. Here one setter makes both changes, and the second is a plan instead of a plain change.
TEST_F(XfceDesktopTest, TheDesktopsOwnStylesComeBackForAPlanThatShowsTheEntries) {
    // `desktop` with `each` shows the list entries in Xfce's own styles: the
    // stretched style of an earlier placement must not stay behind.
    fakes.AddScript("xfconf-query",
                    "case \"$*\" in\n"
                    "*' -l') printf '/backdrop/screen0/monitorDP-1/workspace0/image-style\\n' ;\n"
                    "  if [ -e \"$0.planned\" ]; then printf "
                    "'/backdrop/screen0/monitorHDMI-2/workspace0/image-style\\n'; fi ;;\n"
                    "*'-p /backdrop/screen0/monitorDP-1/workspace0/image-style') echo 5 ;;\n"
                    "*' -n '*) : > \"$0.planned\" ;;\n"
                    "esac\n");
    fakes::FakeSettingsStore store;
    linux_desktop::DesktopWallpaper xfce(Desktop("XFCE"), std::chrono::seconds(5), &store);
    // Puts the stretched style on both monitors, which gives the next plan something to undo.
    EXPECT_FALSE(xfce.ChangePlan(Plan(Placement::Centre, MonitorMode::Each)));
    const std::size_t before = fakes.Calls("xfconf-query").size();
    EXPECT_FALSE(xfce.ChangePlan(Plan(Placement::Desktop, MonitorMode::Each)));
    auto calls = fakes.Calls("xfconf-query");
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
    const Argv own = {
        "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorDP-1/workspace0/image-style", "-s", "5"};
    const Argv created = {"-c", "xfce4-desktop", "-p",
                          "/backdrop/screen0/monitorHDMI-2/workspace0/image-style", "-r"};
    // The entry of HDMI-2 from the list, not its rendered file.
    const Argv entry = {"-c",         "xfce4-desktop",
                        "-p",         "/backdrop/screen0/monitorHDMI-2/workspace0/last-image",
                        "-n",         "-t",
                        "string",     "-s",
                        "/p/moss.bmp"};
    // Gives the position of a call, or calls.size() when it was not made.
    const auto at = [&](const Argv& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    // These three checks must come before the comparisons: a missing call has the highest position
    // of all, so a missing entry would still pass as coming after the styles.
    ASSERT_LT(at(own), static_cast<std::ptrdiff_t>(calls.size()));
    ASSERT_LT(at(created), static_cast<std::ptrdiff_t>(calls.size()));
    ASSERT_LT(at(entry), static_cast<std::ptrdiff_t>(calls.size()));
    // The styles go back before the new picture is written, so the entry does not first appear
    // stretched.
    EXPECT_LT(at(own), at(entry));
    EXPECT_LT(at(created), at(entry));
    // A style command ends in its value, so a last argument of 3 would mean the stretched style
    // had been written once more after being undone.
    for (const Argv& call : calls) EXPECT_NE(call.back(), "3") << "a style set again";
}

} // namespace
} // namespace velmora
