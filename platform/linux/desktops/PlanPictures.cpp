#include "platform/linux/desktops/PlanPictures.h"

namespace velmora::linux_desktop {

WholeDesktop WholeDesktopPicture(const DisplayPlan& plan) {
    if (plan.mode == MonitorMode::Same || plan.canvas.empty()) return {plan.picture, false};
    return {plan.canvas, true};
}

RenderedOutputs WholeDesktopOutputs(MonitorMode mode) { return {mode != MonitorMode::Same, false}; }

MonitorShows PictureForMonitor(const DisplayPlan& plan, const MonitorPicture& monitor) {
    if (plan.mode == MonitorMode::Span && !monitor.rendered.empty()) return {monitor.rendered, true};
    return {monitor.source.empty() ? plan.picture : monitor.source, false};
}

RenderedOutputs PerMonitorOutputs(MonitorMode mode) { return {false, mode == MonitorMode::Span}; }

} // namespace velmora::linux_desktop
