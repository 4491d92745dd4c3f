// The monitors on Windows: the attached display monitors with their device
// names and rectangles, named by the shell's monitor ids where the system has
// the per-monitor wallpaper object, since those ids are what that object
// takes.
#pragma once

#include "common/DisplayLayout.h"
#include "platform/win32/ShellDesktopWallpaper.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmora::win32 {

using PerMonitorWallpaperOpener = std::function<std::unique_ptr<PerMonitorWallpaper>()>;

// EnumDisplayMonitors with GetMonitorInfoW: each monitor named by its device
// name ("\\.\DISPLAY1"), in the system's order.
std::vector<Monitor> DisplayMonitors();

// `display` with each monitor renamed to the id of the shell monitor that
// covers the same rectangle; a monitor the shell does not list keeps its
// device name, and shell monitors without a display monitor are left out.
std::vector<Monitor> NamedByShellIds(std::vector<Monitor> display, const std::vector<Monitor>& shell);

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
