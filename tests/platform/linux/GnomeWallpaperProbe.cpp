// Run inside a private D-Bus session by the GNOME wallpaper test: sets the
// wallpaper as velmora does on GNOME (one picture; or, given two, a plan
// for the light look carrying the dark look's plan), then prints both keys
// as gsettings reads them back, one a line.
#include "platform/linux/ChildProcess.h"
#include "platform/linux/DesktopWallpaper.h"

#include <chrono>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    using namespace velmora::linux_desktop;
    if (argc != 2 && argc != 3) return 2;
    DesktopWallpaper desktop(SessionInfo{"GNOME", "wayland", false, false});
    if (argc == 2) {
        desktop.Set(argv[1]);
    } else {
        const auto plan = [](const char* picture) {
            velmora::DisplayPlan plan;
            plan.placement = velmora::Placement::Fill;
            plan.picture = picture;
            plan.monitors.push_back({{"DP-1", 0, 0, 640, 480}, picture, {}});
            return plan;
        };
        velmora::DisplayPlan light = plan(argv[1]);
        light.otherLook = std::make_shared<const velmora::DisplayPlan>(plan(argv[2]));
        desktop.SetPlan(light);
    }
    for (const char* key : {"picture-uri", "picture-uri-dark"}) {
        RunResult result = RunBounded({"gsettings", "get", "org.gnome.desktop.background", key},
                                      std::chrono::seconds(20), true);
        if (!result.Succeeded()) return 3;
        std::fputs(result.output.c_str(), stdout);
    }
    return 0;
}
