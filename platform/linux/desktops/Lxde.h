// LXDE: one picture for the desktop, set with pcmanfm.
#pragma once

#include "platform/linux/desktops/CommandSteps.h"
#include "platform/linux/desktops/DesktopBackend.h"
#include "platform/linux/desktops/DesktopChoice.h"
#include "platform/linux/desktops/OwnModeMemory.h"

namespace velmora::linux_desktop {

// The steps that make `absolutePath` the picture with pcmanfm's own mode
// (empty: a plain colour), and those that show `plan`.
std::vector<CommandStep> LxdePictureSteps(const std::string& absolutePath);
std::vector<CommandStep> LxdePlanSteps(const DisplayPlan& plan);

// The folder of pcmanfm's settings for the session's profile: "LXDE", or
// "default" when only that one exists.
std::string LxdeProfileFolder();
// That profile's name, for pcmanfm's --profile.
std::string LxdeProfileName();
// The settings file of monitor `index` there (desktop-items-N.conf).
std::string LxdeMonitorFile(int index);

class LxdeBackend final : public DesktopBackend {
public:
    // The desktop's own mode is remembered in `store` (none: not at all).
    LxdeBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit,
                SettingsStore* store = nullptr);
    // pcmanfm's command changes the first monitor only: with more than one,
    // every monitor's settings file gets the picture and mode, and pcmanfm's
    // desktop starts again to read them.
    std::optional<WallpaperProblem> ShowPicture(const std::string& absolutePath) override;
    std::optional<WallpaperProblem> ShowPlan(const DisplayPlan& plan) override;
    std::optional<WallpaperProblem> RestoreOwnMode() override;
    std::vector<Monitor> Monitors() override;
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) const override;

private:
    // Runs `steps`, then gives the other monitors (up to `monitors`, or
    // those with a settings file) what they set.
    std::optional<WallpaperProblem> RunForAllMonitors(const std::vector<CommandStep>& steps, int monitors);
    // The indexes of the monitors' settings files: those below `monitors`
    // and every further one that exists.
    std::vector<int> MonitorFiles(int monitors) const;

    SessionInfo session_;
    StepRunner runner_;
    OwnModeMemory memory_;
};

} // namespace velmora::linux_desktop
