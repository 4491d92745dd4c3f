// Turns the chosen pictures, the monitors and the user's placement into
// the files a desktop is asked to show: read, rendered for each monitor (or
// spanned across them), written as a new set in the cache folder.
#pragma once

#include "layout/DisplayLayout.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct DisplayRequest {
    Placement placement = Placement::Desktop;
    MonitorMode mode = MonitorMode::Same;
    // The list entry the rotation chose.
    std::string picture;
    // In Each: the picture of each monitor, by the monitor's name. A monitor
    // without one, or whose picture cannot be read, shows the chosen
    // picture.
    std::map<std::string, std::string> pictureFor;
    // In any order; monitors without an area are left out, and a monitor
    // with the same rectangle as one before it (a mirrored display) shows
    // what that one shows.
    std::vector<Monitor> monitors;
    std::string cacheFolder;
    // What the desktop takes (see WallpaperSetter::OutputsFor).
    RenderedOutputs outputs;
    // The setter removes the sets nothing refers to (it shows the plans
    // later, from a queue: WallpaperSetter::RemovesRenderedSets); otherwise
    // the last few are kept and the older ones removed here.
    bool setterRemovesSets = false;
    // The pictures reach the desktop only as rendered (DisplayPlan::renderedOnly).
    bool renderedOnly = false;
    // Decode each picture no larger than the monitors need: a JPEG at the
    // cheapest of libjpeg's M/8 scalings that still has a pixel for every
    // pixel its placement covers on the largest monitor showing it (see
    // DecodeScale.h), and with Fill only the rows the monitors show; in
    // Same, a monitor at most half as wide as another of its shape is
    // rendered from that one's picture. For the folders' pictures; the
    // list's entries are decoded and rendered whole, as they always were.
    bool decodeSmaller = false;
};

// The plan with the files the request asks for written: a picture per
// monitor at its size (monitors of one size share it in Same), and the
// canvas of the whole layout (in Same only when asked with canvasInSame,
// and for Blur, which no desktop draws). Asked for neither, the plan names
// what each monitor shows and nothing is read. nullopt when nothing can be
// rendered (no monitors, no cache folder, the chosen picture unreadable, a
// file not written): the caller then hands the chosen picture to the
// desktop as it is.
std::optional<DisplayPlan> RenderDisplay(const DisplayRequest& request);

// The monitors as a plan lists them: those with an area, left edge first,
// then top edge.
std::vector<Monitor> PlanMonitors(const std::vector<Monitor>& monitors);
// Whether `monitor` mirrors one before it in `ordered` (the same rectangle).
bool MirrorsEarlier(const std::vector<Monitor>& ordered, std::size_t index);

// `picture` written as a bitmap at its own size as a new set in
// `cacheFolder` (where no monitor sizes are known); its path, nullopt when
// it cannot be read or written.
std::optional<std::string> RenderAtOwnSize(const std::string& picture, const std::string& cacheFolder);

} // namespace velmora
