// A private headless sway compositor for one test, with its own runtime
// folder and two outputs (HEADLESS-1 and HEADLESS-2, 1280x720 side by
// side). sway refuses to run as the super-user, so a test run as root
// starts it as the user "nobody". Tests skip when sway is not installed.
#pragma once

#include "tests/support/TempDir.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace velmora::test {

class HeadlessSway {
public:
    // Starts sway; Ready() says whether it came up, Problem() why not.
    HeadlessSway();
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    bool Ready() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }

    // Sets XDG_RUNTIME_DIR, WAYLAND_DISPLAY and SWAYSOCK of this process to
    // the compositor's (and unsets DISPLAY), as a session inside it has them.
    void EnterSession() const;

    // The colour grim sees at (x, y) of `output` as 0xRRGGBB; nullopt when
    // grim cannot take the picture.
    std::optional<unsigned> PixelOf(const std::string& output, int x, int y) const;

    const std::string& RuntimeDir() const { return runtimeDir_; }
    const std::string& SwaySocket() const { return swaySocket_; }

private:
    velmora::fakes::TempDir dir_;
    std::string runtimeDir_;
    std::string swaySocket_;
    std::string problem_;
    pid_t pid_ = -1;
};

// The colour sway shows where no background is drawn.
inline constexpr unsigned kSwayGrey = 0x3f3f3f;

// "sway is not installed (sudo apt install sway)" or empty when the tools
// a sway test needs (sway, swaybg, grim) are all there.
std::string MissingSwayTools();

} // namespace velmora::test
