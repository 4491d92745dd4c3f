// The monitors' changes as the main window takes them: WM_DISPLAYCHANGE
// comes in bursts (a monitor plugged in or a resolution switched brings
// several), each sent by the system while the sender waits. The burst is
// settled into one call, made from a window timer once no change has come
// for a while: after every sender's SendMessage has returned, so that what
// the call does may call out to other processes (the shell's wallpaper
// object refuses calls from inside an input-synchronous one).
#pragma once

#include <windows.h>

#include <functional>

namespace velmora::win32 {

// How long no further change must come before the monitors are taken as
// settled; the Qt front end waits as long.
inline constexpr UINT kDisplaySettleMs = 400;
// The settling timer's id on the main window: apart from the logic's timers.
inline constexpr UINT_PTR kDisplaySettleTimerId = 0x5644;

class DisplayChanges {
public:
    explicit DisplayChanges(std::function<void()> onSettled, UINT settleMs = kDisplaySettleMs)
        : onSettled_(std::move(onSettled)), settleMs_(settleMs) {}
    // The window whose timer settles the changes.
    void Attach(HWND window) { window_ = window; }

    // For WM_DISPLAYCHANGE: starts the wait again.
    void Changed();
    // For WM_TIMER: true when `id` was the settling timer, whose wait is
    // over: the handler has run.
    bool OnTimer(UINT_PTR id);

private:
    std::function<void()> onSettled_;
    UINT settleMs_;
    HWND window_ = nullptr;
};

} // namespace velmora::win32
