// LXDE: one picture for the desktop, set with pcmanfm.
#pragma once

#include "platform/linux/desktops/CommandSteps.h"
#include "platform/linux/desktops/DesktopBackend.h"
#include "platform/linux/desktops/DesktopChoice.h"

namespace velmora::linux_desktop {

// The steps that make `absolutePath` the picture with pcmanfm's own mode
// (empty: a plain colour), and those that show `plan`.
std::vector<CommandStep> LxdePictureSteps(const std::string& absolutePath);
std::vector<CommandStep> LxdePlanSteps(const DisplayPlan& plan);

class LxdeBackend final : public DesktopBackend {
public:
    LxdeBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit);
    std::optional<WallpaperProblem> ShowPicture(const std::string& absolutePath) override;
    std::optional<WallpaperProblem> ShowPlan(const DisplayPlan& plan) override;
    std::vector<Monitor> Monitors() override;
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) const override;

private:
    SessionInfo session_;
    StepRunner runner_;
};

} // namespace velmora::linux_desktop
