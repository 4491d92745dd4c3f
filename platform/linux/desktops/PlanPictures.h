// What a plan puts on a desktop that keeps one picture for all monitors,
// and on one that keeps a picture per monitor.
#pragma once

#include "layout/DisplayLayout.h"

#include <string>

namespace velmora::linux_desktop {

// The one picture a single-picture desktop shows: the chosen picture with
// the desktop's mode for the placement when every monitor shows it and the
// desktop draws the placement itself, else the composed canvas spanned
// across all monitors (also for `blur`, which no desktop draws).
struct WholeDesktop {
    std::string file;
    bool spanned = false;
};
WholeDesktop WholeDesktopPicture(const DisplayPlan& plan);

// What a single-picture desktop shows for each placement and mode: the
// canvas when the monitors differ or for `blur`, nothing rendered otherwise.
RenderedOutputs WholeDesktopOutputs(Placement placement, MonitorMode mode);

// The picture a monitor of a per-monitor desktop shows for `plan`, and
// whether it is the rendered file (shown stretched, which is 1:1: a span,
// `blur`) or the
// list entry (shown with the placement's mode).
struct MonitorShows {
    std::string file;
    bool rendered = false;
};
// How a per-monitor desktop takes a plan.
enum class PerMonitorUse {
    // The rendered parts of a span; the list entries, with the desktop's
    // mode for the placement, otherwise.
    OwnModes,
    // The rendered files for every placement but `desktop`: the bars and
    // surrounds are ours (black), not the desktop's colour.
    Rendered,
};
MonitorShows PictureForMonitor(const DisplayPlan& plan, const MonitorPicture& monitor,
                               PerMonitorUse use = PerMonitorUse::OwnModes);

// The rendered files a per-monitor desktop shows.
RenderedOutputs PerMonitorOutputs(Placement placement, MonitorMode mode,
                                  PerMonitorUse use = PerMonitorUse::OwnModes);

} // namespace velmora::linux_desktop
