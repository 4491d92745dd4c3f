// What a plan puts on a desktop that keeps one picture for all monitors,
// and on one that keeps a picture per monitor.
#pragma once

#include "common/DisplayLayout.h"

#include <string>

namespace velmora::linux_desktop {

// The one picture a single-picture desktop shows: the chosen picture with
// the desktop's mode for the placement when every monitor shows it, else
// the composed canvas spanned across all monitors.
struct WholeDesktop {
    std::string file;
    bool spanned = false;
};
WholeDesktop WholeDesktopPicture(const DisplayPlan& plan);

// What a single-picture desktop shows for each placement and mode: the
// canvas when the monitors differ, nothing rendered otherwise.
RenderedOutputs WholeDesktopOutputs(MonitorMode mode);

// The picture a monitor of a per-monitor desktop shows for `plan`, and
// whether it is the rendered part (shown stretched) or the list entry (shown
// with the placement's mode).
struct MonitorShows {
    std::string file;
    bool rendered = false;
};
MonitorShows PictureForMonitor(const DisplayPlan& plan, const MonitorPicture& monitor);

// What a per-monitor desktop shows: the rendered parts of a span, the list
// entries otherwise.
RenderedOutputs PerMonitorOutputs(MonitorMode mode);

} // namespace velmora::linux_desktop
