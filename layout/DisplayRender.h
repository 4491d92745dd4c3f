// Turns the chosen pictures, the monitors and the user's placement into
// the files a desktop is asked to show: read, rendered for each monitor (or
// spanned across them), written as a new set in the cache folder.
#pragma once

#include "common/DisplayLayout.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct DisplayRequest {
    Placement placement = Placement::Desktop;
    MonitorMode mode = MonitorMode::Same;
    // The list entry the rotation chose.
    std::string picture;
    // In Each: the pictures of the second and later monitors, in order.
    // A monitor without one, or whose picture cannot be read, shows the
    // chosen picture.
    std::vector<std::string> following;
    // In any order; monitors without an area are left out.
    std::vector<Monitor> monitors;
    std::string cacheFolder;
};

// The plan with every file written: a picture per monitor at its size
// (monitors of one size share it in Same), and in Each and Span (and for
// Blur in any mode) the canvas of the whole layout. nullopt when nothing can
// be rendered (no monitors, no cache folder, the chosen picture unreadable,
// a file not written): the caller then hands the chosen picture to the
// desktop as it is.
std::optional<DisplayPlan> RenderDisplay(const DisplayRequest& request);

} // namespace velmora
