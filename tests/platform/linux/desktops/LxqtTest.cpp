// LXQt: pcmanfm-qt's commands, with the mode its settings name.
#include "DesktopTestSupport.h"

#include "tests/support/FakeServices.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/desktops/Lxqt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace velmora {
namespace {

using namespace test;

TEST(LxqtStepsTest, LxqtKeepsAModeThatDrawsThePicture) {
    struct Case {
        const char* settings;
        const char* mode;
    };
    const std::vector<Case> cases = {
        {"[Desktop]\nWallpaperMode=zoom\nWallpaper=/x.png\n", "zoom"},
        {"[Desktop]\r\nWallpaperMode=Center\r\n", "center"},
        {"[Desktop]\nWallpaperMode=tile\n[Other]\nWallpaperMode=fit\n", "tile"},
        {"[Desktop]\nWallpaperMode=none\n", "stretch"},
        {"[Desktop]\nWallpaperMode=color\n", "stretch"},
        {"[Other]\nWallpaperMode=fit\n", "stretch"},
        {"[Desktop]\nWallpaperMode=--help\n", "stretch"},
        {"", "stretch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(linux_desktop::LxqtWallpaperMode(c.settings), c.mode);
    }
}

TEST(LxqtStepsTest, APictureAndAPlan) {
    EXPECT_EQ(
        FirstAlternatives(linux_desktop::LxqtPictureSteps("/p/a b.bmp")),
        (std::vector<Argv>{{"pcmanfm-qt", "--set-wallpaper", "/p/a b.bmp", "--wallpaper-mode=stretch"}}));
    EXPECT_EQ(FirstAlternatives(linux_desktop::LxqtPictureSteps("")),
              (std::vector<Argv>{{"pcmanfm-qt", "--wallpaper-mode=none"}}));
    struct Case {
        Placement placement;
        MonitorMode mode;
        std::vector<Argv> commands;
    };
    // pcmanfm-qt draws one picture across all monitors: the canvas,
    // stretched (1:1), wherever there is one, in every mode.
    const Argv canvas = {"pcmanfm-qt", "--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=stretch"};
    const std::vector<Case> cases = {
        {Placement::Fit, MonitorMode::Same, {canvas}},     {Placement::Fill, MonitorMode::Same, {canvas}},
        {Placement::Centre, MonitorMode::Same, {canvas}},  {Placement::Centre, MonitorMode::Span, {canvas}},
        {Placement::Desktop, MonitorMode::Each, {canvas}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.placement, c.mode));
        EXPECT_EQ(FirstAlternatives(linux_desktop::LxqtPlanSteps(Plan(c.placement, c.mode))), c.commands);
    }
}

TEST(LxqtStepsTest, WithoutACanvasThePictureGoesInThePlacementsMode) {
    struct Case {
        Placement placement;
        std::string ownMode;
        std::string mode;
    };
    const std::vector<Case> cases = {
        {Placement::Fit, "stretch", "fit"},
        {Placement::Fill, "stretch", "zoom"},
        {Placement::Centre, "stretch", "center"},
        {Placement::Desktop, "tile", "tile"},
    };
    for (const Case& c : cases) {
        DisplayPlan plan = Plan(c.placement, MonitorMode::Same);
        plan.canvas.clear();
        EXPECT_EQ(FirstAlternatives(linux_desktop::LxqtPlanSteps(plan, c.ownMode)),
                  (std::vector<Argv>{
                      {"pcmanfm-qt", "--set-wallpaper", "/p/sea.bmp", "--wallpaper-mode=" + c.mode}}));
    }
}

// A stand-in for pcmanfm-qt 1.2 as it behaves: while it runs (its name on
// the bus, answered by the stand-in gdbus) it remembers the mode it loaded
// when its desktop started, draws a command's mode but saves the settings
// file after each command, and when it quits, with the loaded mode.
// `windows` in the runtime folder keeps it running with its desktop off (a
// window of its own is open); `broken` makes a started desktop die at once.
class LxqtDesktopTest : public DesktopSetterTest {
protected:
    LxqtDesktopTest() {
        dir.Write("runtime/.made", "");
        fakes.AddScript("gdbus", "[ -e \"$XDG_RUNTIME_DIR/loaded\" ] && echo '(true,)' || echo '(false,)'\n");
    }

    void AddPcmanfmQt() {
        fakes.AddScript(
            "pcmanfm-qt",
            "settings=\"$XDG_CONFIG_HOME/pcmanfm-qt/lxqt/settings.conf\"\n"
            "loaded=\"$XDG_RUNTIME_DIR/loaded\"\n"
            "save() { [ -e \"$loaded\" ] && sed -i \"s/^WallpaperMode=.*/WallpaperMode=$(cat "
            "\"$loaded\")/\" \"$settings\"; }\n"
            "case \"$1\" in\n"
            "--desktop-off) [ -e \"$XDG_RUNTIME_DIR/windows\" ] || { save; rm -f \"$loaded\"; } ;;\n"
            "--quit) save; rm -f \"$loaded\" ;;\n"
            "--desktop) [ -e \"$loaded\" ] || [ -e \"$XDG_RUNTIME_DIR/broken\" ] ||\n"
            "  sed -n 's/^WallpaperMode=//p' \"$settings\" > \"$loaded\" ;;\n"
            "--set-wallpaper) sed -i \"s|^Wallpaper=.*|Wallpaper=$2|\" \"$settings\"; save ;;\n"
            "*) save ;;\n"
            "esac\n"
            "exit 0\n");
    }

    // Runs the stand-in as the session would, outside the backend.
    static void Session(const Argv& argv) {
        ASSERT_TRUE(linux_desktop::RunBounded(argv, std::chrono::seconds(5)).Succeeded());
    }

    const std::string settings = "config/pcmanfm-qt/lxqt/settings.conf";
};

TEST_F(LxqtDesktopTest, LxqtKeepsTheModeOfTheDesktopsSettings) {
    fakes.AddRecorder("pcmanfm-qt");
    linux_desktop::DesktopWallpaper(Desktop("LXQt")).Set("/p/x.bmp");
    dir.Write("config/pcmanfm-qt/lxqt/settings.conf", "[Desktop]\nWallpaperMode=fit\n");
    linux_desktop::DesktopWallpaper(Desktop("LXQt")).Set("/p/y.bmp");
    EXPECT_EQ(fakes.Calls("pcmanfm-qt"),
              (std::vector<Argv>{{"--set-wallpaper", "/p/x.bmp", "--wallpaper-mode=stretch"},
                                 {"--set-wallpaper", "/p/y.bmp", "--wallpaper-mode=fit"}}));
}

TEST_F(LxqtDesktopTest, EachChangeIsSavedAndTheDefaultsPutTheOwnModeBack) {
    fakes.AddRecorder("pcmanfm-qt");
    const std::string settings = "config/pcmanfm-qt/lxqt/settings.conf";
    dir.Write(settings,
              "[Desktop]\nWallpaperMode=zoom\nWallpaper=/old.png\nShowHidden=true\n\n[Behavior]\nx=1\n");
    fakes::FakeSettingsStore store;
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("LXQt"), std::chrono::seconds(5), &store)
                     .ChangePlan(Plan(Placement::Fit, MonitorMode::Same)));
    // Saved as well: pcmanfm-qt before 1.4 does not save the mode itself.
    EXPECT_EQ(
        dir.Read(settings),
        "[Desktop]\nWallpaperMode=stretch\nWallpaper=/c/canvas.bmp\nShowHidden=true\n\n[Behavior]\nx=1\n");
    EXPECT_FALSE(
        linux_desktop::DesktopWallpaper(Desktop("LXQt"), std::chrono::seconds(5), &store).Change("/p/x.bmp"));
    EXPECT_EQ(fakes.Calls("pcmanfm-qt"),
              (std::vector<Argv>{{"--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=stretch"},
                                 {"--wallpaper-mode=zoom"},
                                 {"--set-wallpaper", "/p/x.bmp", "--wallpaper-mode=zoom"}}));
    EXPECT_EQ(dir.Read(settings),
              "[Desktop]\nWallpaperMode=zoom\nWallpaper=/p/x.bmp\nShowHidden=true\n\n[Behavior]\nx=1\n");
}

TEST_F(LxqtDesktopTest, AChangedModeOutlivesPcmanfmQtsQuitAndAPictureChangeDoesNotRestartIt) {
    AddPcmanfmQt();
    dir.Write(settings, "[Desktop]\nWallpaperMode=zoom\nWallpaper=/old.png\n");
    Session({"pcmanfm-qt", "--desktop", "--profile=lxqt"});
    const Argv off = {"--desktop-off"};
    const Argv on = {"--desktop", "--profile=lxqt"};
    fakes::FakeSettingsStore store;
    const auto setter = [&] {
        return linux_desktop::DesktopWallpaper(Desktop("LXQt"), std::chrono::seconds(5), &store);
    };

    // The canvas is drawn stretched: a mode pcmanfm-qt did not load, so its
    // desktop starts again on the written file.
    EXPECT_FALSE(setter().ChangePlan(Plan(Placement::Fit, MonitorMode::Same)));
    // Another picture in the same mode: pcmanfm-qt saves it itself.
    DisplayPlan next = Plan(Placement::Centre, MonitorMode::Each);
    next.canvas = "/c/canvas-2.bmp";
    EXPECT_FALSE(setter().ChangePlan(next));
    Session({"pcmanfm-qt", "--quit"});
    EXPECT_EQ(dir.Read(settings), "[Desktop]\nWallpaperMode=stretch\nWallpaper=/c/canvas-2.bmp\n");
    EXPECT_EQ(fakes.Calls("pcmanfm-qt"),
              (std::vector<Argv>{on,
                                 {"--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=stretch"},
                                 off,
                                 on,
                                 {"--set-wallpaper", "/c/canvas-2.bmp", "--wallpaper-mode=stretch"},
                                 {"--quit"}}));

    // The next login; then the defaults put pcmanfm-qt's own mode back,
    // kept over its next quit too.
    Session({"pcmanfm-qt", "--desktop", "--profile=lxqt"});
    EXPECT_FALSE(setter().Change("/p/x.bmp"));
    Session({"pcmanfm-qt", "--quit"});
    EXPECT_EQ(dir.Read(settings), "[Desktop]\nWallpaperMode=zoom\nWallpaper=/p/x.bmp\n");
    const std::vector<Argv> calls = fakes.Calls("pcmanfm-qt");
    EXPECT_EQ(std::vector<Argv>(calls.begin() + 6, calls.end()),
              (std::vector<Argv>{on,
                                 {"--wallpaper-mode=zoom"},
                                 off,
                                 on,
                                 {"--set-wallpaper", "/p/x.bmp", "--wallpaper-mode=zoom"},
                                 {"--quit"}}));
}

TEST_F(LxqtDesktopTest, AnEmptyListLineLeavesTheColourOnceTheDesktopStartsAgain) {
    AddPcmanfmQt();
    dir.Write(settings, "[Desktop]\nWallpaperMode=stretch\nWallpaper=/p/x.bmp\n");
    Session({"pcmanfm-qt", "--desktop", "--profile=lxqt"});
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("LXQt")).Change(""));
    EXPECT_EQ(dir.Read(settings), "[Desktop]\nWallpaperMode=none\nWallpaper=/p/x.bmp\n");
    EXPECT_EQ(fakes.Calls("pcmanfm-qt").back(), (Argv{"--desktop", "--profile=lxqt"}));
}

TEST_F(LxqtDesktopTest, PcmanfmQtsDesktopIsNeverLeftOff) {
    struct Case {
        const char* marker; // in the runtime folder
        std::vector<Argv> afterTheCommand;
        bool problem;
    };
    const Argv command = {"--set-wallpaper", "/c/canvas.bmp", "--wallpaper-mode=stretch"};
    const Argv on = {"--desktop", "--profile=lxqt"};
    const std::vector<Case> cases = {
        // It has windows open and stays: its desktop is turned on again and
        // shows the change again (the old mode comes back at its next start).
        {"windows", {{"--desktop-off"}, on, command}, false},
        // Its started desktop does not answer: started once more, and told.
        {"broken", {{"--desktop-off"}, on, on}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        AddPcmanfmQt();
        dir.Write(settings, "[Desktop]\nWallpaperMode=zoom\n");
        Session({"pcmanfm-qt", "--desktop", "--profile=lxqt"});
        const std::size_t before = fakes.Calls("pcmanfm-qt").size();
        dir.Write(std::string("runtime/") + c.marker, "");
        const std::optional<linux_desktop::WallpaperProblem> problem =
            linux_desktop::DesktopWallpaper(Desktop("LXQt"), std::chrono::milliseconds(300))
                .ChangePlan(Plan(Placement::Fit, MonitorMode::Same));
        std::vector<Argv> expected = {command};
        expected.insert(expected.end(), c.afterTheCommand.begin(), c.afterTheCommand.end());
        const std::vector<Argv> calls = fakes.Calls("pcmanfm-qt");
        EXPECT_EQ(std::vector<Argv>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
                  expected);
        ASSERT_EQ(problem.has_value(), c.problem);
        if (problem) {
            EXPECT_EQ(problem->kind, linux_desktop::WallpaperProblem::Kind::DesktopNotRunning);
            EXPECT_NE(linux_desktop::WallpaperProblemText(*problem).find("org.pcmanfm.PCManFM"),
                      std::string::npos);
        }
        std::remove(dir.File(std::string("runtime/") + c.marker).c_str());
        std::remove(dir.File("runtime/loaded").c_str());
    }
}

} // namespace
} // namespace velmora
