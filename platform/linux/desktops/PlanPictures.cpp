#include "platform/linux/desktops/PlanPictures.h"

namespace velmora::linux_desktop {

WholeDesktop WholeDesktopPicture(const DisplayPlan& plan) {
    const bool composed = plan.mode != MonitorMode::Same || ShowsRenderedPictures(plan);
    if (!composed || plan.canvas.empty()) return {plan.picture, false};
    return {plan.canvas, true};
}

RenderedOutputs WholeDesktopOutputs(Placement placement, MonitorMode mode) {
    return {mode != MonitorMode::Same || placement == Placement::Blur, false};
}

MonitorShows PictureForMonitor(const DisplayPlan& plan, const MonitorPicture& monitor) {
    if (ShowsRenderedPictures(plan) && !monitor.rendered.empty()) return {monitor.rendered, true};
    return {monitor.source.empty() ? plan.picture : monitor.source, false};
}

RenderedOutputs PerMonitorOutputs(Placement placement, MonitorMode mode) {
    return {false, mode == MonitorMode::Span || placement == Placement::Blur};
}

} // namespace velmora::linux_desktop
