/*
 * Forwards the clock, timer and wallpaper calls to the C run-time and to user32.
 */
#include "platform/win32/Win32Session.h"

#include <ctime>
#include <time.h>

namespace velmora::win32 {

std::time_t Win32Clock::Now() { return std::time(nullptr); }

std::string Win32Clock::DateText() {
    // _strdate writes eight characters and a null, so nine bytes are the least it needs.
    char text[16] = {};
    _strdate(text);
    return text;
}

// Starting an id that is already running on the window replaces that timer with the new interval.
void WindowTimers::Start(unsigned id, std::uint32_t milliseconds) {
    if (window_ != nullptr) SetTimer(window_, id, milliseconds, nullptr);
}

void WindowTimers::Kill(unsigned id) {
    if (window_ != nullptr) KillTimer(window_, id);
}

void DesktopWallpaper::Set(const std::string& path) {
    // The call takes a writable text; it does not change it.
    std::string text = path;
    SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, text.data(), SPIF_SENDWININICHANGE);
}

} // namespace velmora::win32
