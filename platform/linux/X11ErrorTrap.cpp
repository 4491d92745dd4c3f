#include "platform/linux/X11ErrorTrap.h"

#include <mutex>

namespace velmora::linux_desktop {

namespace {

// The handler is process-wide: traps taken on different threads (the
// wallpaper worker, the window asking for monitors) wait for each other.
std::recursive_mutex trapMutex;
int errorCount = 0;

int CountError(Display*, XErrorEvent*) {
    ++errorCount;
    return 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap() {
    trapMutex.lock();
    previous_ = XSetErrorHandler(CountError);
    outerCount_ = errorCount;
    errorCount = 0;
}

X11ErrorTrap::~X11ErrorTrap() {
    XSetErrorHandler(previous_);
    errorCount = outerCount_;
    trapMutex.unlock();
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
