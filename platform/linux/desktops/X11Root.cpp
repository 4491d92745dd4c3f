/*
 * Paints the X11 root window, either from one picture file or from a plan's rendered files, each
 * put at the x and y of its monitor. Both ways turn a refused painting into a RootWindow problem
 * that carries a picture path, and return nullopt on success.
 */
#include "platform/linux/desktops/X11Root.h"

#include "platform/linux/RandrMonitors.h"
#include "platform/linux/X11RootBackground.h"

namespace velmora::linux_desktop {

namespace {

WallpaperProblem RootWindowProblem(const std::string& picture) {
    WallpaperProblem problem;
    problem.kind = WallpaperProblem::Kind::RootWindow;
    problem.picture = picture;
    return problem;
}

} // namespace

std::optional<WallpaperProblem> X11RootBackend::ShowPicture(const std::string& absolutePath) {
    if (!SetRootBackground(absolutePath)) return RootWindowProblem(absolutePath);
    return std::nullopt;
}

std::optional<WallpaperProblem> X11RootBackend::ShowPlan(const DisplayPlan& plan) {
    std::vector<RootPicture> pictures;
    for (const MonitorPicture& monitor : plan.monitors)
        pictures.push_back({monitor.rendered, monitor.monitor.x, monitor.monitor.y});
    // One result covers all the pictures, so the problem names the plan's chosen picture rather
    // than a rendered file.
    if (!SetRootPictures(pictures)) return RootWindowProblem(plan.picture);
    return std::nullopt;
}

std::vector<Monitor> X11RootBackend::Monitors() { return RandrMonitors(); }

RenderedOutputs X11RootBackend::OutputsFor(Placement, MonitorMode) const { return {false, true}; }

} // namespace velmora::linux_desktop
