// The shell's per-monitor wallpaper object (IDesktopWallpaper, Windows 8 and
// later) behind a small interface, so that what the wallpaper setter asks of
// it can be followed without the shell. MinGW-w64's shobjidl.h declares the
// interface, its positions and CLSID_DesktopWallpaper (libuuid defines the
// GUIDs).
#pragma once

#include "layout/DisplayLayout.h"

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include <shobjidl.h>

namespace velmora::win32 {

class PerMonitorWallpaper {
public:
    virtual ~PerMonitorWallpaper() = default;
    // The attached monitors, each named by the shell's monitor id (in the
    // ANSI code page) with its rectangle. Ids the shell keeps for monitors
    // that are not attached now have no rectangle and are left out.
    virtual std::vector<Monitor> Monitors() = 0;
    // How every monitor's picture is placed on it. False when refused.
    virtual bool SetPosition(DESKTOP_WALLPAPER_POSITION position) = 0;
    // Shows the picture file `path` on the monitor with id `monitorId`.
    // False when refused (unknown id, unreadable file).
    virtual bool SetPicture(const std::string& monitorId, const std::string& path) = 0;
};

// Opens the shell's object for this thread; nullptr where the system has
// none (Windows 7, Wine).
std::unique_ptr<PerMonitorWallpaper> OpenShellDesktopWallpaper();

} // namespace velmora::win32
