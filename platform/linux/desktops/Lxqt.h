// LXQt: one picture for the desktop, set with pcmanfm-qt, whose settings
// file names the mode it draws it with.
#pragma once

#include "platform/linux/desktops/CommandSteps.h"
#include "platform/linux/desktops/DesktopBackend.h"
#include "platform/linux/desktops/DesktopChoice.h"

namespace velmora::linux_desktop {

// The wallpaper mode LXQt's desktop settings (pcmanfm-qt's settings.conf,
// `settingsText`) name in [Desktop] WallpaperMode, when it draws a picture
// (stretch, fit, zoom, center or tile); otherwise "stretch": a mode that
// draws nothing (none, color) would hide the picture just set.
std::string LxqtWallpaperMode(const std::string& settingsText);

// The steps that make `absolutePath` the picture drawn in `ownMode` (empty:
// a plain colour), and those that show `plan`, with `ownMode` for the
// placement `desktop`.
std::vector<CommandStep> LxqtPictureSteps(const std::string& absolutePath,
                                          const std::string& ownMode = "stretch");
std::vector<CommandStep> LxqtPlanSteps(const DisplayPlan& plan, const std::string& ownMode = "stretch");

class LxqtBackend final : public DesktopBackend {
public:
    LxqtBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit);
    std::optional<WallpaperProblem> ShowPicture(const std::string& absolutePath) override;
    std::optional<WallpaperProblem> ShowPlan(const DisplayPlan& plan) override;
    std::vector<Monitor> Monitors() override;
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) const override;

private:
    SessionInfo session_;
    StepRunner runner_;
};

} // namespace velmora::linux_desktop
