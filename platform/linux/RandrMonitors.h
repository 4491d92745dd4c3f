// The monitors an X server drives, by the names RandR gives its outputs.
#pragma once

#include "layout/DisplayLayout.h"

#include <string>
#include <vector>

struct _XDisplay; // Xlib's Display

namespace velmora::linux_desktop {

// Names of the connected outputs ("Virtual-1", "HDMI-1") of the display
// `displayName` (DISPLAY when empty), in the server's order; empty when the
// display cannot be opened or has no RandR.
std::vector<std::string> ConnectedOutputNames(const std::string& displayName = std::string());

// The active RandR monitors of `displayName` (DISPLAY when empty), each
// named as the server names it: the output's name for a monitor of one
// output, the given name for one set with `xrandr --setmonitor`. A server
// older than RandR 1.5 gives its active CRTCs instead, named by their first
// output. Ordered by left edge, then top edge; empty when the display
// cannot be opened or has no RandR.
std::vector<Monitor> RandrMonitors(const std::string& displayName = std::string());

// The same for a connection already open; X errors of the queries (an
// output gone meanwhile) are trapped and leave what they touched out.
std::vector<Monitor> RandrMonitorsOf(_XDisplay* display);

} // namespace velmora::linux_desktop
