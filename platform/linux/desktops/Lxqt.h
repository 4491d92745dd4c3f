// LXQt: one picture for the desktop, set with pcmanfm-qt, whose settings
// file names the mode it draws it with.
#pragma once

#include "platform/linux/desktops/CommandSteps.h"
#include "platform/linux/desktops/DesktopBackend.h"
#include "platform/linux/desktops/DesktopChoice.h"
#include "platform/linux/desktops/OwnModeMemory.h"

namespace velmora::linux_desktop {

// The wallpaper mode LXQt's desktop settings (pcmanfm-qt's settings.conf,
// `settingsText`) name in [Desktop] WallpaperMode, when it draws a picture
// (stretch, fit, zoom, center or tile); otherwise "stretch": a mode that
// draws nothing (none, color) would hide the picture just set.
std::string LxqtWallpaperMode(const std::string& settingsText);

// The steps that make `absolutePath` the picture drawn in `ownMode` (empty:
// a plain colour), and those that show `plan`: the composed canvas
// stretched over the whole desktop (1:1) wherever there is one, since
// pcmanfm-qt draws one picture across all monitors (its centre and fit
// would straddle them) and before 1.4 ignores zoom; else the chosen picture
// in the placement's mode, `ownMode` for the placement `desktop`.
std::vector<CommandStep> LxqtPictureSteps(const std::string& absolutePath,
                                          const std::string& ownMode = "stretch");
std::vector<CommandStep> LxqtPlanSteps(const DisplayPlan& plan, const std::string& ownMode = "stretch");

// The file pcmanfm-qt keeps its desktop settings in for the session's
// profile: "lxqt", or "default" when only that one exists.
std::string LxqtSettingsFile();

// The command that asks the session bus whether pcmanfm-qt runs.
Argv LxqtOnBusCommand();
// The profile the settings file belongs to, for pcmanfm-qt's --profile.
std::string LxqtProfileName();

class LxqtBackend final : public DesktopBackend {
public:
    // The desktop's own mode is remembered in `store` (none: not at all).
    LxqtBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit,
                SettingsStore* store = nullptr);
    // Each change is written to the settings file as well: pcmanfm-qt
    // before 1.4 applies --wallpaper-mode without keeping it, so a change
    // of the mode starts its desktop again on the written file.
    std::optional<WallpaperProblem> ShowPicture(const std::string& absolutePath) override;
    std::optional<WallpaperProblem> ShowPlan(const DisplayPlan& plan) override;
    std::optional<WallpaperProblem> RestoreOwnMode() override;
    std::vector<Monitor> Monitors() override;
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) const override;

private:
    // Runs `steps` and records what they set in the settings file.
    std::optional<WallpaperProblem> RunAndSave(const std::vector<CommandStep>& steps);
    // Turns pcmanfm-qt's desktop off, writes `values` once it has ended and
    // starts it again, waiting until it answers on the bus.
    std::optional<WallpaperProblem> RestartWith(
        const std::vector<std::pair<std::string, std::string>>& values,
        const std::vector<CommandStep>& steps);
    // Whether pcmanfm-qt owns its name on the session bus; none when the
    // bus gives no answer.
    std::optional<bool> OnBus() const;
    // Waits (up to the tools' time limit) until it is there, or gone.
    bool WaitOnBus(bool there) const;

    SessionInfo session_;
    StepRunner runner_;
    OwnModeMemory memory_;
};

} // namespace velmora::linux_desktop
