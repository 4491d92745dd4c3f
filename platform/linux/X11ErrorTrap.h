// X errors of our own requests counted instead of ending the process, as
// Xlib's default handler would.
#pragma once

#include <X11/Xlib.h>

namespace velmora::linux_desktop {

// While it lives, the errors of this thread's connections are counted; a
// trap set inside another keeps its errors to itself, and traps on other
// threads are apart.
class X11ErrorTrap {
public:
    X11ErrorTrap();
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
    // True when a request sent so far failed.
    bool Failed(Display* display);
    // Waits for the requests sent so far and forgets their errors.
    void Ignore(Display* display);

private:
    int outerCount_ = 0;
};

} // namespace velmora::linux_desktop
