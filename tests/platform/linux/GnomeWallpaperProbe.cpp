// Run inside a private D-Bus session by the GNOME wallpaper test: sets the
// wallpaper as velmora does on GNOME, then prints both keys as gsettings
// reads them back, one a line.
#include "platform/linux/ChildProcess.h"
#include "platform/linux/DesktopWallpaper.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace velmora::linux_desktop;
    if (argc != 2) return 2;
    DesktopWallpaper(SessionInfo{"GNOME", "wayland", false, false}).Set(argv[1]);
    for (const char* key : {"picture-uri", "picture-uri-dark"}) {
        RunResult result = RunBounded({"gsettings", "get", "org.gnome.desktop.background", key},
                                      std::chrono::seconds(20), true);
        if (!result.Succeeded()) return 3;
        std::fputs(result.output.c_str(), stdout);
    }
    return 0;
}
