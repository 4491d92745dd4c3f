// The monitors on Windows: the attached display monitors with their device
// names and rectangles in physical pixels, named by the shell's monitor ids
// where the system has the per-monitor wallpaper object, since those ids are
// what that object takes.
#pragma once

#include "layout/DisplayLayout.h"
#include "platform/win32/ShellDesktopWallpaper.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::win32 {

using PerMonitorWallpaperOpener = std::function<std::unique_ptr<PerMonitorWallpaper>()>;

// A display monitor as the system lists it: named by its device name
// ("\\.\DISPLAY1"), with the device interface names of the screens it
// shows (what the shell's monitor ids are).
struct DisplayMonitor {
    Monitor monitor;
    std::vector<std::string> interfaceNames;
};

// EnumDisplayMonitors with GetMonitorInfoW and EnumDisplayDevicesW, in the
// system's order. Where the system can say (Windows 10 and later) the
// rectangles are physical pixels whatever the monitor's scale, so that a
// picture rendered at that size is shown pixel for pixel.
std::vector<DisplayMonitor> DisplayMonitors();

// The display monitors, each named by the shell's id for it: the id that is
// one of its interface names, else the id of the shell monitor with the same
// rectangle. A monitor the shell does not list keeps its device name; each
// id names one monitor.
std::vector<Monitor> NamedByShellIds(const std::vector<DisplayMonitor>& display,
                                     const std::vector<Monitor>& shell);

class Win32Monitors final : public MonitorSource {
public:
    // The shell's own per-monitor wallpaper object, where there is one.
    Win32Monitors();
    explicit Win32Monitors(PerMonitorWallpaperOpener open) : open_(std::move(open)) {}
    std::vector<Monitor> Monitors() override;

private:
    PerMonitorWallpaperOpener open_;
};

} // namespace velmora::win32
