// KDE Plasma: a picture per screen, written by scripts that plasmashell runs
// through its D-Bus scripting interface.
#pragma once

#include "platform/linux/desktops/CommandSteps.h"
#include "platform/linux/desktops/DesktopBackend.h"
#include "platform/linux/desktops/DesktopChoice.h"
#include "platform/linux/desktops/OwnModeMemory.h"

#include <tuple>
#include <utility>

namespace velmora::linux_desktop {

// The ways to have plasmashell run `script`, in the order tried; each
// prints the script's output.
std::vector<Argv> PlasmaScriptCommands(const std::string& script);

// Plasma's script that gives every desktop the picture at `absolutePath`.
std::string PlasmaScript(const std::string& absolutePath);

// Plasma's script that gives each desktop containment the picture of the
// plan's monitor whose geometry matches its screen (the monitor with the
// nearest top-left corner when none matches exactly), with its fill mode.
std::string PlasmaPlanScript(const DisplayPlan& plan);

// The steps for a picture (Plasma's own tool, else the script) and a plan.
std::vector<CommandStep> PlasmaPictureSteps(const std::string& absolutePath);
std::vector<CommandStep> PlasmaPlanSteps(const DisplayPlan& plan);

// Plasma's script that prints the geometry of the screen of each desktop
// containment.
std::string PlasmaScreensScript();
// The screens printed by PlasmaScreensScript in `reply` (the tool's
// output, whatever it wraps around them), named "screen<N>" by Plasma's
// screen number; each screen once.
std::vector<Monitor> PlasmaScreens(const std::string& reply);
// One of Plasma's screens: its number, its geometry as Plasma's scripts
// give it (logical pixels: a scaled panel has fewer of them), and the
// monitor it is (the output's name, the panel's own pixels).
struct PlasmaScreen {
    int number = -1;
    Monitor logical;
    Monitor monitor;
};
// Plasma's `screens` (as PlasmaScreens reads them) on the session's
// `outputs`: each screen is the output of the same rectangle in the layout
// (within 2 pixels; in a Wayland session xdg-output's logical one) or, on
// X11, whose layout is in the panels' pixels, the output that is the
// screen scaled by one factor (Qt's device pixel ratio). The monitors are
// then in the panels' pixels (InPanelPixels); a screen without an output
// keeps its name and size.
std::vector<PlasmaScreen> PlasmaScreensOnOutputs(const std::vector<Monitor>& screens,
                                                 const std::vector<ScaledOutput>& outputs);
// `plan` in Plasma's geometry: each monitor that is one of `screens` (by
// name, else by rectangle) takes that screen's logical rectangle, which is
// what Plasma's scripts and its screens match.
DisplayPlan InPlasmaGeometry(const DisplayPlan& plan, const std::vector<PlasmaScreen>& screens);

// Plasma's own call for one screen's wallpaper (org.kde.PlasmaShell.setWallpaper,
// through gdbus, which waits for the reply): the picture at `uri` with
// `fillMode` (none when negative).
Argv PlasmaSetWallpaperCommand(int screen, const std::string& uri, int fillMode);
// Runs `script` through gdbus (the screens query of the setWallpaper way).
Argv PlasmaGdbusScriptCommand(const std::string& script);
// Asks the session bus whether org.kde.plasmashell has an owner; the
// answer reads "(false,)" when Plasma's shell is not running.
Argv PlasmaShellOwnerCommand();
// The problem told when no way reached Plasma because its shell is not on
// the bus.
WallpaperProblem PlasmaShellNotRunning();

// Plasma's script that prints each desktop containment's FillMode, and
// the modes it printed in `reply` (by containment id).
std::string PlasmaFillModesScript();
OwnValues PlasmaFillModes(const std::string& reply);
// Plasma's script that gives each containment of `own` its FillMode again.
std::string PlasmaRestoreScript(const OwnValues& own);

class PlasmaBackend final : public DesktopBackend {
public:
    // The desktop's own fill modes are remembered in `store` (none: not at all).
    PlasmaBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit,
                  SettingsStore* store = nullptr);
    // Plasma keeps a picture: an empty path changes nothing.
    std::optional<WallpaperProblem> ShowPicture(const std::string& absolutePath) override;
    // Remembers the fill modes before the first plan changes them.
    std::optional<WallpaperProblem> ShowPlan(const DisplayPlan& plan) override;
    std::optional<WallpaperProblem> RestoreOwnMode() override;
    // Plasma's screens (RandR's when Plasma does not answer).
    std::vector<Monitor> Monitors() override;
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) const override;

private:
    // Shows each of `pictures` (screen, uri, fill mode) with setWallpaper;
    // false when a call fails or Plasma has no such call.
    bool SetEachScreen(const std::vector<std::tuple<int, std::string, int>>& pictures) const;
    // Plasma's screens by number, asked through gdbus; empty when it cannot.
    std::vector<std::pair<int, Monitor>> NumberedScreens() const;
    // Plasma's screens through gdbus, else the script's ways, on the
    // session's outputs; empty when Plasma does not answer.
    std::vector<PlasmaScreen> ScreensOnOutputs() const;
    // Plasma's screens through the script's ways; empty when none answers.
    std::vector<Monitor> ScriptScreens() const;
    // `problem`, or the plain reason when Plasma's shell is not running.
    std::optional<WallpaperProblem> Explained(std::optional<WallpaperProblem> problem) const;

    SessionInfo session_;
    StepRunner runner_;
    OwnModeMemory memory_;
};

} // namespace velmora::linux_desktop
