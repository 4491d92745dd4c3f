/*
 * Sets and kills window timers; starting an id that still runs replaces that timer with the new
 * interval.
 */
#include "platform/win32/WindowTimers.h"

namespace velmora::win32 {

void WindowTimers::Start(unsigned id, std::uint32_t milliseconds) {
    if (window_ != nullptr) SetTimer(window_, id, milliseconds, nullptr);
}

void WindowTimers::Kill(unsigned id) {
    if (window_ != nullptr) KillTimer(window_, id);
}

} // namespace velmora::win32
