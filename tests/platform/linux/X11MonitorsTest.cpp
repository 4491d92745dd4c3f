// Monitors of an X server as RandR names them, including those set with
// `xrandr --setmonitor`, and the root window showing a picture per monitor.
#include "PlatformTestSupport.h"
#include "XvfbServer.h"

#include "platform/linux/ChildProcess.h"
#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/LinuxMonitors.h"
#include "platform/linux/RandrMonitors.h"
#include "platform/linux/X11RootBackground.h"
#include "tests/codecs/fixtures/CodecFixtures.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>

namespace velmora {
namespace {

using fakes::TempDir;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;

test::XvfbServer& Server() {
    static test::XvfbServer server(kScreenWidth, kScreenHeight);
    return server;
}

bool Xrandr(const linux_desktop::Argv& arguments) {
    linux_desktop::Argv command = {"xrandr", "-d", Server().Display()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return linux_desktop::RunBounded(command, std::chrono::seconds(10), true)
        .Succeeded(); // its chatter kept out
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}
const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};

// Two monitors of different size and aspect side by side, the second one
// shorter than the screen: a wide one on the server's only output and a
// tall one on none. What lies beneath the second one is on no monitor.
class X11MonitorsTest : public ::testing::Test {
protected:
    TempDir dir;
    Display* display = nullptr;

    void SetUp() override {
        display = XOpenDisplay(Server().Display().c_str());
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(Xrandr({"--setmonitor", "VELMORA-WIDE", "1000/250x900/200+0+0", "screen"}));
        ASSERT_TRUE(Xrandr({"--setmonitor", "VELMORA-TALL", "600/150x400/100+1000+0", "none"}));
    }
    void TearDown() override {
        Xrandr({"--delmonitor", "VELMORA-WIDE"});
        Xrandr({"--delmonitor", "VELMORA-TALL"});
        if (display != nullptr) XCloseDisplay(display);
    }

    std::string Bmp(const std::string& name, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::string path = dir.File(name);
        TempDir::WriteBytes(path, fixtures::SolidBmp(w, h, r, g, b));
        return path;
    }

    Rgb RootPixel(int x, int y) {
        XSync(display, False);
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return {-1, -1, -1};
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        Visual* visual = DefaultVisual(display, DefaultScreen(display));
        auto channel = [&](unsigned long mask) {
            return static_cast<int>((pixel & mask) >> __builtin_ctzl(mask));
        };
        return {channel(visual->red_mask), channel(visual->green_mask), channel(visual->blue_mask)};
    }
};

const std::vector<Monitor> kMonitors = {{"VELMORA-WIDE", 0, 0, 1000, 900},
                                        {"VELMORA-TALL", 1000, 0, 600, 400}};

TEST_F(X11MonitorsTest, RandrMonitorsIncludeThoseSetByHand) {
    EXPECT_EQ(linux_desktop::RandrMonitors(Server().Display()), kMonitors);
    // Once gone, the output's own monitor is back.
    ASSERT_TRUE(Xrandr({"--delmonitor", "VELMORA-WIDE"}));
    ASSERT_TRUE(Xrandr({"--delmonitor", "VELMORA-TALL"}));
    EXPECT_EQ(linux_desktop::RandrMonitors(Server().Display()),
              (std::vector<Monitor>{{"screen", 0, 0, kScreenWidth, kScreenHeight}}));
    EXPECT_TRUE(linux_desktop::RandrMonitors(":32000").empty());
}

TEST_F(X11MonitorsTest, APlainX11SessionAsksRandr) {
    test::ScopedEnv displayVariable("DISPLAY", Server().Display());
    EXPECT_EQ(linux_desktop::LinuxMonitors(linux_desktop::SessionInfo{"", "x11", true, false}).Monitors(),
              kMonitors);
    // Plasma that does not answer: RandR all the same.
    test::FakePrograms fakes;
    test::ScopedEnv onlyFakes("PATH", fakes.Directory());
    EXPECT_EQ(linux_desktop::LinuxMonitors(linux_desktop::SessionInfo{"KDE", "x11", true, false}).Monitors(),
              kMonitors);
}

TEST_F(X11MonitorsTest, EachPictureIsDrawnAsItIsWhereItSays) {
    ASSERT_TRUE(linux_desktop::SetRootPictures({{Bmp("red.bmp", 1000, 900, 255, 0, 0), 0, 0},
                                                // Sticks out past the screen's right edge: cut off there.
                                                {Bmp("blue.bmp", 700, 400, 0, 0, 255), 1000, 0}},
                                               Server().Display()));
    struct Case {
        int x, y;
        Rgb colour;
    };
    for (const Case& c : std::vector<Case>{{0, 0, kRed},
                                           {999, 899, kRed},
                                           {1000, 0, kBlue},
                                           {1599, 399, kBlue},
                                           {1000, 400, kBlack}, // on no monitor
                                           {1599, 899, kBlack}}) {
        EXPECT_EQ(RootPixel(c.x, c.y), c.colour) << c.x << "," << c.y;
    }

    // A picture that cannot be read changes nothing.
    TempDir::WriteBytes(dir.File("broken.bmp"), "BM not a bitmap");
    EXPECT_FALSE(linux_desktop::SetRootPictures(
        {{Bmp("green.bmp", 10, 10, 0, 255, 0), 0, 0}, {dir.File("broken.bmp"), 0, 0}}, Server().Display()));
    EXPECT_FALSE(linux_desktop::SetRootPictures({}, Server().Display()));
    EXPECT_EQ(RootPixel(0, 0), kRed);
}

TEST_F(X11MonitorsTest, ThePlainRootShowsEachMonitorsRenderedPicture) {
    test::ScopedEnv displayVariable("DISPLAY", Server().Display());
    DisplayPlan plan;
    plan.placement = Placement::Fit;
    plan.mode = MonitorMode::Each;
    plan.picture = Bmp("chosen.bmp", 64, 48, 9, 9, 9);
    plan.monitors.push_back(test::Shown(kMonitors[0], plan.picture, Bmp("wide.bmp", 1000, 900, 0, 0, 255)));
    plan.monitors.push_back(test::Shown(kMonitors[1], plan.picture, Bmp("tall.bmp", 600, 400, 255, 0, 0)));
    linux_desktop::DesktopWallpaper desktop(linux_desktop::SessionInfo{"", "x11", true, false});
    EXPECT_FALSE(desktop.ChangePlan(plan));
    EXPECT_EQ(RootPixel(500, 450), kBlue);
    EXPECT_EQ(RootPixel(1300, 200), kRed);
    EXPECT_EQ(RootPixel(1300, 600), kBlack);

    // A rendered picture gone missing: told, and the root keeps what it had.
    plan.monitors[1].rendered = dir.File("gone.bmp");
    const auto problem = desktop.ChangePlan(plan);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, linux_desktop::WallpaperProblem::Kind::RootWindow);
    EXPECT_EQ(RootPixel(1300, 200), kRed);
}

} // namespace
} // namespace velmora
