// Which desktop the session runs, and the argument vectors that make a
// picture its wallpaper. Everything here is pure: the commands are run by
// DesktopWallpaper.
#pragma once

#include "common/DisplayLayout.h"
#include "platform/linux/ChildProcess.h"

#include <string>
#include <vector>

namespace velmora::linux_desktop {

enum class DesktopKind {
    Gnome,    // GNOME, Unity, Budgie (org.gnome.desktop.background)
    Cinnamon, // org.cinnamon.desktop.background
    Mate,     // org.mate.background
    Xfce,     // xfconf-query, channel xfce4-desktop
    Kde,      // Plasma
    Lxde,     // pcmanfm
    Lxqt,     // pcmanfm-qt
    Sway,     // swaymsg
    X11Root,  // any other X11 session: the root window, set by us
    None,     // nothing known to talk to (an unknown Wayland session, no display)
};

// What the environment says about the session.
struct SessionInfo {
    std::string currentDesktop; // XDG_CURRENT_DESKTOP, e.g. "ubuntu:GNOME"
    std::string sessionType;    // XDG_SESSION_TYPE: "x11", "wayland", "tty"...
    bool hasDisplay = false;    // DISPLAY is set
    bool hasSwaySocket = false; // SWAYSOCK is set

    static SessionInfo FromEnvironment();
};

// The first entry of XDG_CURRENT_DESKTOP that names a known desktop decides;
// without one, a sway socket means sway, an X display (outside a Wayland
// session) means the root window, and anything else None.
DesktopKind ChooseDesktop(const SessionInfo& session);

// "file://" and the absolute path, every byte outside A-Z a-z 0-9 - . _ ~ /
// percent-encoded.
std::string FileUri(const std::string& absolutePath);

// `text` as a GVariant string literal in single quotes ('...'), as gsettings
// parses its value argument.
std::string GVariantStringLiteral(const std::string& text);

// `text` as a JavaScript string literal in double quotes: quotes,
// backslashes, control characters, '<', '>' and the line separators U+2028
// and U+2029 escaped, so that no text can end the literal or the line.
std::string JavaScriptStringLiteral(const std::string& text);

// One step of a wallpaper change: its alternatives are tried in order until
// one runs and succeeds; a step whose alternatives all fail is skipped.
struct CommandStep {
    std::vector<Argv> alternatives;
};

// The steps for every desktop but Xfce (whose commands depend on its
// property list), X11Root and None (no commands). `absolutePath` is the
// picture; empty removes the wallpaper where the desktop can do that.
// `lxqtMode` is how LXQt draws the picture (see LxqtWallpaperMode).
std::vector<CommandStep> WallpaperSteps(DesktopKind desktop, const std::string& absolutePath,
                                        const std::string& lxqtMode = "stretch");

// The wallpaper mode LXQt's desktop settings (pcmanfm-qt's settings.conf,
// `settingsText`) name in [Desktop] WallpaperMode, when it draws a picture
// (stretch, fit, zoom, center or tile); otherwise "stretch": a mode that
// draws nothing (none, color) would hide the picture just set.
std::string LxqtWallpaperMode(const std::string& settingsText);

// Plasma's script that gives every desktop the picture at `absolutePath`.
std::string PlasmaScript(const std::string& absolutePath);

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

// ------------------------------------------------ placements and monitors
//
// A plan (see DisplayPlan) shows, on the desktops that keep a picture per
// monitor (Xfce, Plasma, sway), each monitor's list entry with the desktop's
// own mode for the placement, or, for a span and for `blur`, each monitor's
// rendered part stretched over it (rendered at the monitor's size, it shows
// 1:1). The desktops that keep one picture (GNOME, Cinnamon, MATE, LXDE,
// LXQt) get the chosen picture with their mode for the placement when every
// monitor shows it and the placement is one they draw, else the composed
// canvas spanned over all monitors. The placement
// `desktop` leaves the desktop's mode as it is.

// The steps that show `plan` on GNOME, Cinnamon, MATE, Plasma, LXDE, LXQt and
// sway (none for the others). Every path in `plan` is absolute; sway's are
// plain (see SwayNeedsPlainPath), and outputs whose names sway could misread
// are left out. `lxqtMode` is LXQt's mode for the placement `desktop`.
std::vector<CommandStep> PlanSteps(DesktopKind desktop, const DisplayPlan& plan,
                                   const std::string& lxqtMode = "stretch");

// The picture a monitor of a per-monitor desktop shows for `plan`, and
// whether it is the rendered part (shown stretched) or the list entry (shown
// with the placement's mode).
struct MonitorShows {
    std::string file;
    bool rendered = false;
};
MonitorShows PictureForMonitor(const DisplayPlan& plan, const MonitorPicture& monitor);

// Plasma's script that gives each desktop containment the picture of the
// plan's monitor whose geometry matches its screen (the monitor with the
// nearest top-left corner when none matches exactly), with its fill mode.
std::string PlasmaPlanScript(const DisplayPlan& plan);

// The xfconf-query commands that show `plan` on Xfce: for each monitor of
// the plan and each workspace up to `workspaceCount` (at least one), its
// ".../workspaceN/last-image" and, unless the placement is `desktop`,
// ".../workspaceN/image-style", created when missing.
std::vector<Argv> XfcePlanCommands(const DisplayPlan& plan, int workspaceCount);

// True when sway's command parser (which splits on blanks and expands words
// like a shell) could misread `absolutePath`; such a path is handed to
// sway through a plainly named link instead.
bool SwayNeedsPlainPath(const std::string& absolutePath);

} // namespace velmora::linux_desktop
