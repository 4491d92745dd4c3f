// One picture rendered for one monitor and written into a folder of
// rendered sets: what a lock screen shows of the first monitor.
#pragma once

#include "layout/DisplayLayout.h"

#include <string>

namespace velmora {

// `picture` read, placed on `monitor` with `placement` (the desktop's own
// placement: covered, as the plain X11 root shows it) and written as a new
// rendered set in `folder` (see RenderedSets), the older ones removed. The
// file's path; empty when the picture cannot be read or the file written.
std::string RenderPictureForMonitor(const std::string& picture, Placement placement, const Monitor& monitor,
                                    const std::string& folder);

} // namespace velmora
