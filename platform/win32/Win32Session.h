// The clock, the main window's timers and the desktop wallpaper on Windows.
#pragma once

#include "common/Platform.h"

#include <windows.h>

namespace velmora::win32 {

// time() and the C run-time's _strdate (MM/DD/YY in local time).
class Win32Clock final : public Clock {
public:
    std::time_t Now() override;
    std::string DateText() override;
};

// SetTimer / KillTimer on a window: each expiry arrives there as WM_TIMER
// with the timer's id. Until a window is attached, starting and killing do
// nothing (the timers need the window that receives them).
class WindowTimers final : public Timers {
public:
    explicit WindowTimers(HWND window = nullptr) : window_(window) {}
    void Attach(HWND window) { window_ = window; }
    void Start(unsigned id, std::uint32_t milliseconds) override;
    void Kill(unsigned id) override;

private:
    HWND window_;
};

// SystemParametersInfoA(SPI_SETDESKWALLPAPER) for the current logon only:
// the change is announced to the other programs, the user's profile is not
// rewritten.
class DesktopWallpaper final : public WallpaperSetter {
public:
    void Set(const std::string& path) override;
};

} // namespace velmora::win32
