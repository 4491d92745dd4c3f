// Plasma: its scripts, the ways of running them, and its screens.
#include "DesktopTestSupport.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/LinuxMonitors.h"
#include "platform/linux/desktops/Plasma.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace test;

TEST(PlasmaStepsTest, APictureGoesThroughPlasmasToolElseItsScript) {
    const std::string path = "/home/me/My Pictures/it's.bmp";
    const auto steps = linux_desktop::PlasmaPictureSteps(path);
    ASSERT_EQ(steps.size(), 1u);
    std::vector<Argv> expected = {{"plasma-apply-wallpaperimage", path}};
    for (const Argv& command : linux_desktop::PlasmaScriptCommands(linux_desktop::PlasmaScript(path)))
        expected.push_back(command);
    EXPECT_EQ(steps[0].alternatives, expected);
    // Plasma keeps a picture; there is no "no wallpaper".
    EXPECT_TRUE(linux_desktop::PlasmaPictureSteps("").empty());
}

TEST(PlasmaStepsTest, PlasmaScriptCarriesTheUriAsAStringLiteral) {
    const std::string script = linux_desktop::PlasmaScript("/p/a\"b\\c.bmp");
    EXPECT_NE(script.find("d.writeConfig(\"Image\", \"file:///p/a%22b%5Cc.bmp\");"), std::string::npos)
        << script;
    EXPECT_NE(script.find("d.wallpaperPlugin = \"org.kde.image\";"), std::string::npos);
}

TEST(PlasmaStepsTest, PlasmaRunsItsScriptThroughTheSessionBus) {
    const DisplayPlan plan = Plan(Placement::Fit, MonitorMode::Each);
    const std::string script = linux_desktop::PlasmaPlanScript(plan);
    const auto steps = linux_desktop::PlasmaPlanSteps(plan);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(
        steps[0].alternatives,
        (std::vector<Argv>{
            {"qdbus6", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script},
            {"qdbus", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script},
            {"dbus-send", "--session", "--print-reply", "--dest=org.kde.plasmashell", "--type=method_call",
             "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", "string:" + script}}));
}

TEST(PlasmaScreensTest, ReadsTheScreensWhateverTheToolWrapsAroundThem) {
    struct Case {
        const char* reply;
        std::vector<Monitor> screens;
    };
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
    linux_desktop::NameLikeRandr(screens, {{"HDMI-1", 1920, 0, 1280, 1024}, {"DP-1", 0, 0, 1920, 1200}});
    EXPECT_EQ(screens,
              (std::vector<Monitor>{{"screen0", 0, 0, 1920, 1080}, {"HDMI-1", 1920, 0, 1280, 1024}}));
}

class PlasmaDesktopTest : public DesktopSetterTest {
protected:
    ScopedEnv noDisplay{"DISPLAY", std::nullopt};
};

TEST_F(PlasmaDesktopTest, PlasmaFallsBackToItsScriptingInterface) {
    ScopedEnv onlyFakes("PATH", fakes.Directory());
    fakes.AddRecorder("plasma-apply-wallpaperimage", 1);
    fakes.AddRecorder("qdbus6", 1);
    fakes.AddRecorder("qdbus", 1);
    fakes.AddRecorder("dbus-send");
    linux_desktop::DesktopWallpaper(Desktop("KDE")).Set("/p/x.bmp");
    EXPECT_EQ(fakes.Calls("plasma-apply-wallpaperimage"), (std::vector<Argv>{{"/p/x.bmp"}}));
    const auto calls = fakes.Calls("dbus-send");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].back(), "string:" + linux_desktop::PlasmaScript("/p/x.bmp"));

    // Once the first way works, the others are not tried.
    fakes.AddRecorder("plasma-apply-wallpaperimage", 0);
    linux_desktop::DesktopWallpaper(Desktop("KDE")).Set("/p/y.bmp");
    EXPECT_EQ(fakes.Calls("qdbus6").size(), 1u);
    EXPECT_EQ(fakes.Calls("dbus-send").size(), 1u);
}

TEST_F(PlasmaDesktopTest, PlasmaIsAskedThroughTheFirstToolThatWorks) {
    fakes.AddRecorder("qdbus6", 1);
    fakes.AddRecorder("qdbus", 0, "velmora-screen 0 0 0 2560 1440;\n");
    const auto monitors =
        linux_desktop::LinuxMonitors(SessionInfo{"KDE", "wayland", false, false}).Monitors();
    EXPECT_EQ(monitors, (std::vector<Monitor>{{"screen0", 0, 0, 2560, 1440}}));
    const auto calls = fakes.Calls("qdbus");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (Argv{"org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                              linux_desktop::PlasmaScreensScript()}));
    EXPECT_TRUE(fakes.Calls("dbus-send").empty());
}

} // namespace
} // namespace velmora
