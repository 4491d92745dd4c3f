#include "platform/win32/Win32Monitors.h"

#include "common/WideName.h"

namespace velmora::win32 {
namespace {

BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM found) {
    MONITORINFOEXW info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(handle, &info)) return TRUE;
    const RECT& rect = info.rcMonitor;
    reinterpret_cast<std::vector<Monitor>*>(found)->push_back(
        {NarrowName(info.szDevice), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
    return TRUE;
}

bool SameRectangle(const Monitor& a, const Monitor& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

std::vector<Monitor> DisplayMonitors() {
    std::vector<Monitor> found;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<Monitor> NamedByShellIds(std::vector<Monitor> display, const std::vector<Monitor>& shell) {
    std::vector<bool> taken(shell.size(), false);
    for (Monitor& monitor : display) {
        for (std::size_t i = 0; i < shell.size(); ++i) {
            if (taken[i] || !SameRectangle(monitor, shell[i])) continue;
            monitor.name = shell[i].name;
            taken[i] = true;
            break;
        }
    }
    return display;
}

Win32Monitors::Win32Monitors() : open_(OpenShellDesktopWallpaper) {}

std::vector<Monitor> Win32Monitors::Monitors() {
    std::vector<Monitor> display = DisplayMonitors();
    std::unique_ptr<PerMonitorWallpaper> shell = open_ ? open_() : nullptr;
    if (shell == nullptr) return display;
    return NamedByShellIds(std::move(display), shell->Monitors());
}

} // namespace velmora::win32
