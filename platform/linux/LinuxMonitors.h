// The monitors of a Linux session, each keyed by the name its desktop gives
// it, as the session's desktop backend reports them.
#pragma once

#include "layout/DisplayLayout.h"
#include "platform/linux/desktops/DesktopChoice.h"

#include <chrono>
#include <optional>

namespace velmora::linux_desktop {

class LinuxMonitors final : public MonitorSource {
public:
    // Looks at the environment on every call, unless `session` is given;
    // each tool asked is killed after `timeLimit`.
    explicit LinuxMonitors(std::optional<SessionInfo> session = std::nullopt,
                           std::chrono::milliseconds timeLimit = std::chrono::seconds(3));

    // On sway its outputs, on Plasma its screens, elsewhere (and where the
    // desktop does not answer) the Wayland compositor's outputs in a Wayland
    // session, else RandR's monitors of DISPLAY; ordered by left edge, then
    // top edge.
    std::vector<Monitor> Monitors() override;

private:
    std::optional<SessionInfo> session_;
    std::chrono::milliseconds timeLimit_;
};

} // namespace velmora::linux_desktop
