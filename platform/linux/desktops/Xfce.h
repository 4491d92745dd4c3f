// Xfce: a picture per monitor and workspace in the xfce4-desktop channel
// of xfconf, read and written with xfconf-query.
#pragma once

#include "platform/linux/desktops/CommandSteps.h"
#include "platform/linux/desktops/DesktopBackend.h"
#include "platform/linux/desktops/DesktopChoice.h"
#include "platform/linux/desktops/OwnModeMemory.h"

namespace velmora::linux_desktop {

// Lists the properties of Xfce's desktop channel.
Argv XfceListCommand();
// One command per "/backdrop/.../last-image" or ".../image-path" property
// of `listing` (the output of XfceListCommand).
std::vector<Argv> XfceSetCommands(const std::string& listing, const std::string& absolutePath);
// True when `listing` holds a "/backdrop/.../last-image" property; Xfce
// writes them once its desktop has shown a picture, a fresh session has none.
bool XfceHasLastImage(const std::string& listing);
// The monitor folders ("/backdrop/screen0/monitorVirtual-1") `listing` names,
// in the order first seen.
std::vector<std::string> XfceMonitorFolders(const std::string& listing);
// The monitor folder of a RandR output name ("Virtual-1").
std::string XfceMonitorFolder(const std::string& outputName);
// Asks xfwm4 for its number of workspaces.
Argv XfceWorkspaceCountCommand();
// Commands that create ".../workspaceN/last-image" holding `absolutePath`
// in each of `monitorFolders` for workspace 0 and every workspace up to
// `workspaceCount` (at least workspace 0).
std::vector<Argv> XfceCreateCommands(const std::vector<std::string>& monitorFolders, int workspaceCount,
                                     const std::string& absolutePath);
// The xfconf-query commands that show `plan` on Xfce: for each monitor of
// the plan and each workspace up to `workspaceCount` (at least one), its
// ".../workspaceN/last-image" and, unless the placement is `desktop`,
// ".../workspaceN/image-style", created when missing. Every placement but
// `desktop` shows the monitor's rendered file stretched (1:1), so that the
// bars are black rather than Xfce's own colour; `desktop` shows the list
// entry in Xfce's own style. Monitors whose names could be misread as a
// path are left out.
std::vector<Argv> XfcePlanCommands(const DisplayPlan& plan, int workspaceCount);

// The ".../image-style" properties of `listing`: the mode of each monitor
// and workspace, which a plan changes.
std::vector<std::string> XfceImageStyles(const std::string& listing);
// Asks for the value of `property`.
Argv XfceGetCommand(const std::string& property);
// The commands that give each property of `own` its value again and reset
// the image styles of `listing` that `own` does not hold (a plan created
// them).
std::vector<Argv> XfceRestoreCommands(const OwnValues& own, const std::string& listing);

class XfceBackend final : public DesktopBackend {
public:
    // The desktop's own image styles are remembered in `store` (none: not at all).
    XfceBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit,
                SettingsStore* store = nullptr);
    // Sets every picture property; a session whose desktop has never shown
    // a picture gets them created for each monitor and workspace.
    std::optional<WallpaperProblem> ShowPicture(const std::string& absolutePath) override;
    // Remembers the image styles before the first plan changes them.
    std::optional<WallpaperProblem> ShowPlan(const DisplayPlan& plan) override;
    std::optional<WallpaperProblem> RestoreOwnMode() override;
    std::vector<Monitor> Monitors() override;
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) const override;

private:
    int WorkspaceCount() const;
    // The channel's properties; nullopt when xfconf-query did not run.
    std::optional<std::string> Listing() const;

    SessionInfo session_;
    StepRunner runner_;
    OwnModeMemory memory_;
};

} // namespace velmora::linux_desktop
