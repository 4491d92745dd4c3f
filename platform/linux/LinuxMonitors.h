// The monitors of a Linux session, each keyed by the name its desktop gives
// it: sway's outputs, Plasma's screens, or the X server's RandR monitors.
#pragma once

#include "common/DisplayLayout.h"
#include "platform/linux/ChildProcess.h"
#include "platform/linux/WallpaperCommands.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::linux_desktop {

// Asks sway for its outputs as JSON.
Argv SwayOutputsCommand();
// The active outputs of `json` (the answer of SwayOutputsCommand): name
// and `rect` (sway's layout coordinates) of each. nullopt when `json` is not
// a JSON array; entries without a name or a proper rect are left out.
std::optional<std::vector<Monitor>> SwayMonitors(std::string_view json);

// Plasma's script that prints the geometry of the screen of each desktop
// containment, and the commands that run it (alternatives, in order).
std::string PlasmaScreensScript();
std::vector<Argv> PlasmaScreensCommands();
// The screens printed by PlasmaScreensScript in `reply` (the tool's
// output, whatever it wraps around them), named "screen<N>" by Plasma's
// screen number; each screen once.
std::vector<Monitor> PlasmaScreens(const std::string& reply);
// Gives each of `screens` the name of the RandR monitor of the same
// geometry in `randr`, where there is one.
void NameLikeRandr(std::vector<Monitor>& screens, const std::vector<Monitor>& randr);

class LinuxMonitors final : public MonitorSource {
public:
    // Looks at the environment on every call, unless `session` is given;
    // each tool asked is killed after `timeLimit`.
    explicit LinuxMonitors(std::optional<SessionInfo> session = std::nullopt,
                           std::chrono::milliseconds timeLimit = std::chrono::seconds(3));

    // On sway its outputs, on Plasma its screens (RandR's when Plasma does
    // not answer), elsewhere RandR's monitors of DISPLAY; ordered by left
    // edge, then top edge.
    std::vector<Monitor> Monitors() override;

private:
    std::optional<SessionInfo> session_;
    std::chrono::milliseconds timeLimit_;
};

} // namespace velmora::linux_desktop
