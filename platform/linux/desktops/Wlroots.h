// The wlroots compositors (Hyprland, river, labwc, wayfire, niri, and sway
// without its IPC): anything that offers the layer shell gets one swaybg per
// output. On Hyprland with hyprpaper running, hyprpaper is told through
// hyprctl instead. The outputs come from the compositor itself.
#pragma once

#include "platform/linux/SwaybgProcesses.h"
#include "platform/linux/desktops/CommandSteps.h"
#include "platform/linux/desktops/DesktopBackend.h"
#include "platform/linux/desktops/DesktopChoice.h"

namespace velmora::linux_desktop {

// The swaybg processes that show `absolutePath` on every output (those
// that appear later too), and those that show `plan` output by output:
// the rendered files, stretched (which is 1:1), for every placement but
// the desktop's own.
std::vector<SwaybgPicture> SwaybgPictureFor(const std::string& absolutePath);
std::vector<SwaybgPicture> SwaybgPlanPictures(const DisplayPlan& plan);

// Whether hyprpaper answers (asked through hyprctl).
Argv HyprpaperQueryCommand();
// hyprctl's commands that make hyprpaper show `absolutePath` on every
// monitor, and `plan` monitor by monitor (the rendered files, as swaybg).
std::vector<Argv> HyprpaperPictureCommands(const std::string& absolutePath);
std::vector<Argv> HyprpaperPlanCommands(const DisplayPlan& plan);

class WlrootsBackend final : public DesktopBackend {
public:
    WlrootsBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit);
    std::optional<WallpaperProblem> ShowPicture(const std::string& absolutePath) override;
    std::optional<WallpaperProblem> ShowPlan(const DisplayPlan& plan) override;
    std::vector<Monitor> Monitors() override;
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) const override;
    void KeepProgramsAtExit() override { swaybg_.KeepAtExit(); }

private:
    // True on Hyprland while hyprpaper answers.
    bool HyprpaperRuns() const;

    SessionInfo session_;
    StepRunner runner_;
    SwaybgProcesses swaybg_;
};

} // namespace velmora::linux_desktop
