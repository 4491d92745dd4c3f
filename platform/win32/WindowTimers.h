// The main window's timers on Windows.
#pragma once

#include "common/Platform.h"

#include <windows.h>

namespace velmora::win32 {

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

} // namespace velmora::win32
