// The monitors on Windows: Wine's one monitor by its device name and size,
// and the shell's monitor ids taking the place of device names.
#include "platform/win32/Win32Monitors.h"

#include "tests/platform_win32/FakePerMonitorWallpaper.h"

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

TEST(Win32MonitorsTest, ShellIdsGoToTheMonitorsTheyCoverEachOnce) {
    const std::vector<Monitor> display{{"\\\\.\\DISPLAY1", 0, 0, 1920, 1080},
                                       {"\\\\.\\DISPLAY2", 1920, -200, 2560, 1440}};
    struct Case {
        const char* what;
        std::vector<Monitor> shell;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"both, listed the other way round",
         {{"right", 1920, -200, 2560, 1440}, {"left", 0, 0, 1920, 1080}},
         {"left", "right"}},
        {"one, and one detached monitor without a display monitor",
         {{"gone", 5000, 0, 800, 600}, {"right", 1920, -200, 2560, 1440}},
         {"\\\\.\\DISPLAY1", "right"}},
        {"none", {}, {"\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Monitor> expected = display;
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i].name = c.names[i];
        EXPECT_EQ(Described(NamedByShellIds(display, c.shell)), Described(expected));
    }
    // Two monitors showing the same rectangle (mirrored) get an id each.
    const std::vector<Monitor> mirrored{{"\\\\.\\DISPLAY1", 0, 0, 800, 600},
                                        {"\\\\.\\DISPLAY2", 0, 0, 800, 600}};
    const std::vector<Monitor> named =
        NamedByShellIds(mirrored, {{"first", 0, 0, 800, 600}, {"second", 0, 0, 800, 600}});
    EXPECT_EQ(named[0].name, "first");
    EXPECT_EQ(named[1].name, "second");
}

} // namespace
} // namespace velmora::win32
