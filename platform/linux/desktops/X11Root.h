// A plain X11 session: the root window's background, painted by us.
#pragma once

#include "platform/linux/desktops/DesktopBackend.h"

namespace velmora::linux_desktop {

class X11RootBackend final : public DesktopBackend {
public:
    // The picture scaled to cover each monitor.
    std::optional<WallpaperProblem> ShowPicture(const std::string& absolutePath) override;
    // Each monitor's rendered picture in its rectangle.
    std::optional<WallpaperProblem> ShowPlan(const DisplayPlan& plan) override;
    std::vector<Monitor> Monitors() override;
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) const override;
    // The root pixmap has the screen's size of when it was made.
    bool FollowsMonitorChanges() const override { return false; }
};

} // namespace velmora::linux_desktop
