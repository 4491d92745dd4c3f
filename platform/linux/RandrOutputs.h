// The monitors an X server drives, by the names RandR gives its outputs.
#pragma once

#include <string>
#include <vector>

namespace velmora::linux_desktop {

// Names of the connected outputs ("Virtual-1", "HDMI-1") of the display
// `displayName` (DISPLAY when empty), in the server's order; empty when the
// display cannot be opened or has no RandR.
std::vector<std::string> ConnectedOutputNames(const std::string& displayName = std::string());

} // namespace velmora::linux_desktop
