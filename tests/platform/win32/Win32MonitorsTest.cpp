// The monitors on Windows: Wine's one monitor by its device name and size,
// and the shell's monitor ids taking the place of device names.
#include "platform/win32/Win32Monitors.h"

#include "tests/platform/win32/FakePerMonitorWallpaper.h"

#include <gtest/gtest.h>

namespace velmora::win32 {
namespace {

using testing::FakeOpener;
using testing::NoShell;
using testing::ShellRecord;

const char kShellId[] = "\\\\?\\DISPLAY#VEL0001#4&1a2b3c&0&UID4352#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";

// "NAME WxH+X+Y" for each monitor.
std::vector<std::string> Described(const std::vector<Monitor>& monitors) {
    std::vector<std::string> texts;
    for (const Monitor& m : monitors)
        texts.push_back(m.name + " " + std::to_string(m.width) + "x" + std::to_string(m.height) + "+" +
                        std::to_string(m.x) + "+" + std::to_string(m.y));
    return texts;
}

struct Rectangle {
    int x, y, width, height;
};

// A display monitor with one interface name (none when empty).
DisplayMonitor Screen(const std::string& device, Rectangle at, const std::string& interfaceName) {
    DisplayMonitor screen;
    screen.monitor.name = device;
    screen.monitor.x = at.x;
    screen.monitor.y = at.y;
    screen.monitor.width = at.width;
    screen.monitor.height = at.height;
    if (!interfaceName.empty()) screen.interfaceNames.push_back(interfaceName);
    return screen;
}

Monitor WineScreen(const std::string& name) {
    return {name, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

TEST(Win32MonitorsTest, WinesOneMonitorByItsDeviceNameAndTheScreensSize) {
    const Monitor screen = WineScreen("\\\\.\\DISPLAY1");
    ASSERT_GT(screen.width, 0);
    const std::vector<std::string> expected = Described({screen});
    EXPECT_EQ(Described(Win32Monitors(NoShell).Monitors()), expected);
    // Wine has no per-monitor wallpaper object: the system's own source
    // gives the same.
    EXPECT_EQ(Described(Win32Monitors().Monitors()), expected);
}

TEST(Win32MonitorsTest, TheShellsIdNamesTheMonitorWithItsRectangle) {
    ShellRecord shell;
    shell.monitors = {WineScreen(kShellId)};
    EXPECT_EQ(Described(Win32Monitors(FakeOpener(shell)).Monitors()), Described({WineScreen(kShellId)}));

    // A shell rectangle that is not the monitor's (a monitor since moved)
    // names nothing.
    shell.monitors[0].x = 1;
    EXPECT_EQ(Described(Win32Monitors(FakeOpener(shell)).Monitors()),
              Described({WineScreen("\\\\.\\DISPLAY1")}));
}

TEST(Win32MonitorsTest, ShellIdsNameTheMonitorsTheyAreForEachOnce) {
    const char kLeftId[] = "\\\\?\\DISPLAY#LFT0001#5&1&0&UID256#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
    const char kRightId[] = "\\\\?\\DISPLAY#RGT0002#5&1&0&UID257#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
    const std::vector<DisplayMonitor> display{Screen("\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, kLeftId),
                                              Screen("\\\\.\\DISPLAY2", {1920, -200, 2560, 1440}, kRightId)};
    struct Case {
        const char* what;
        std::vector<Monitor> shell;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"by interface name, listed the other way round",
         {{kRightId, 1920, -200, 2560, 1440}, {kLeftId, 0, 0, 1920, 1080}},
         {kLeftId, kRightId}},
        {"by interface name in other letters' case, whatever the shell's rectangle (scaled pixels)",
         {{"\\\\?\\display#lft0001#5&1&0&uid256#{E6F07B5F-EE97-4A90-B076-33F57BF4EAA7}", 0, 0, 1280, 720}},
         {"\\\\?\\display#lft0001#5&1&0&uid256#{E6F07B5F-EE97-4A90-B076-33F57BF4EAA7}", "\\\\.\\DISPLAY2"}},
        {"by rectangle where the interface names differ",
         {{"right", 1920, -200, 2560, 1440}, {"left", 0, 0, 1920, 1080}},
         {"left", "right"}},
        // The right monitor's id carries the left one's rectangle (stale):
        // it still names the right one, and the rectangle names nothing.
        {"an interface name before a rectangle",
         {{kRightId, 0, 0, 1920, 1080}},
         {"\\\\.\\DISPLAY1", kRightId}},
        {"a detached monitor the shell still lists",
         {{"gone", 5000, 0, 800, 600}, {kRightId, 1920, -200, 2560, 1440}},
         {"\\\\.\\DISPLAY1", kRightId}},
        {"no shell monitors", {}, {"\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Monitor> expected;
        for (std::size_t i = 0; i < display.size(); ++i) {
            expected.push_back(display[i].monitor);
            expected.back().name = c.names[i];
        }
        EXPECT_EQ(Described(NamedByShellIds(display, c.shell)), Described(expected));
    }
    // Two monitors showing the same rectangle (mirrored) get an id each.
    const std::vector<DisplayMonitor> mirrored{Screen("\\\\.\\DISPLAY1", {0, 0, 800, 600}, ""),
                                               Screen("\\\\.\\DISPLAY2", {0, 0, 800, 600}, "")};
    const std::vector<Monitor> named =
        NamedByShellIds(mirrored, {{"first", 0, 0, 800, 600}, {"second", 0, 0, 800, 600}});
    EXPECT_EQ(named[0].name, "first");
    EXPECT_EQ(named[1].name, "second");
}

} // namespace
} // namespace velmora::win32
