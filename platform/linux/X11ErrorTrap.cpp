#include "platform/linux/X11ErrorTrap.h"

#include <mutex>

namespace velmora::linux_desktop {

namespace {

// Xlib's error handler is process-wide, but it runs on the thread whose
// connection received the error: the handler is installed once and counts
// for the thread's innermost trap, so that traps on different threads (the
// wallpaper worker painting the root window, the window asking for the
// monitors) neither wait for each other nor take each other's errors.
// Errors on a thread without a trap go to the handler that was there before.
XErrorHandler previousHandler = nullptr;
std::once_flag installed;
thread_local int trapDepth = 0;
thread_local int errorCount = 0;

int CountError(Display* display, XErrorEvent* event) {
    if (trapDepth > 0) {
        ++errorCount;
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, event) : 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap() {
    std::call_once(installed, [] { previousHandler = XSetErrorHandler(CountError); });
    ++trapDepth;
    outerCount_ = errorCount;
    errorCount = 0;
}

X11ErrorTrap::~X11ErrorTrap() {
    errorCount = outerCount_;
    --trapDepth;
}

bool X11ErrorTrap::Failed(Display* display) {
    XSync(display, False);
    return errorCount != 0;
}

void X11ErrorTrap::Ignore(Display* display) {
    XSync(display, False);
    errorCount = 0;
}

} // namespace velmora::linux_desktop
