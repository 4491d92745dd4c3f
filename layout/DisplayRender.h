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
    // The files the desktop shows (WallpaperSetter::OutputsFor); nullopt:
    // the monitors' files, and the canvas in Each and Span.
    std::optional<RenderedOutputs> outputs;
};

// The plan with the files the desktop shows written: a picture per monitor
// at its size (monitors of one size share it in Same) and the canvas of the
// whole layout, each when `outputs` asks for it. A file not asked for is
// left empty in the plan (nothing is rendered when neither is). nullopt when nothing can be rendered (no monitors,
// no cache folder, the chosen picture unreadable, a file not written): the
// caller then hands the chosen picture to the desktop as it is.
std::optional<DisplayPlan> RenderDisplay(const DisplayRequest& request);

} // namespace velmora
