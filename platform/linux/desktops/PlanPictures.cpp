/*
 * Chooses the file a desktop is given, from a whole plan or from placement and mode alone; both
 * routes must agree on when a rendered picture is used.
 */
#include "platform/linux/desktops/PlanPictures.h"

namespace velmora::linux_desktop {

WholeDesktop WholeDesktopPicture(const DisplayPlan& plan) {
    const bool composed = plan.mode != MonitorMode::Same || ShowsRenderedPictures(plan);
    // A plan that calls for the canvas but has none falls back to the chosen picture, not spanned.
    if (!composed || plan.canvas.empty()) return {plan.picture, false};
    return {plan.canvas, true};
}

RenderedOutputs WholeDesktopOutputs(Placement placement, MonitorMode mode) {
    return {mode != MonitorMode::Same || placement == Placement::Blur, false};
}

namespace {

bool ShowsRendered(Placement placement, MonitorMode mode, PerMonitorUse use) {
    return mode == MonitorMode::Span || placement == Placement::Blur ||
           (use == PerMonitorUse::Rendered && placement != Placement::Desktop);
}

} // namespace

MonitorShows PictureForMonitor(const DisplayPlan& plan, const MonitorPicture& monitor, PerMonitorUse use) {
    // An empty rendered name falls through to the list entry, then to the plan's picture.
    if (ShowsRendered(plan.placement, plan.mode, use) && !monitor.rendered.empty())
        return {monitor.rendered, true};
    return {monitor.source.empty() ? plan.picture : monitor.source, false};
}

RenderedOutputs PerMonitorOutputs(Placement placement, MonitorMode mode, PerMonitorUse use) {
    return {false, ShowsRendered(placement, mode, use)};
}

} // namespace velmora::linux_desktop
