// A private X server (Xvfb) for one test binary, on a display number the
// server picks itself, so test binaries running side by side never meet.
#pragma once

#include <string>
#include <sys/types.h>

namespace velmora::test {

class XvfbServer {
public:
    // Starts Xvfb with one screen of `width` x `height` at 24 bits. Throws
    // when it does not come up.
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N"
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace velmora::test
