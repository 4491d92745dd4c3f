// Which desktop the session runs, and the backend that talks to it.
#pragma once

#include "common/Platform.h"
#include "platform/linux/ScaledOutputs.h"
#include "platform/linux/desktops/DesktopBackend.h"

#include <chrono>
#include <memory>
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
    Wlroots,  // a compositor with the layer shell: swaybg per output (hyprpaper on Hyprland)
    X11Root,  // any other X11 session: the root window, set by us
    None,     // nothing known to talk to (an unknown Wayland session, no display)
};

// What the environment says about the session.
struct SessionInfo {
    std::string currentDesktop;     // XDG_CURRENT_DESKTOP, e.g. "ubuntu:GNOME"
    std::string sessionType;        // XDG_SESSION_TYPE: "x11", "wayland", "tty"...
    bool hasDisplay = false;        // DISPLAY is set
    bool hasSwaySocket = false;     // SWAYSOCK is set
    bool hasWaylandDisplay = false; // WAYLAND_DISPLAY is set: a Wayland session
    bool offersLayerShell = false;  // its compositor offers zwlr_layer_shell_v1

    static SessionInfo FromEnvironment();
};

// The first entry of XDG_CURRENT_DESKTOP that names a known desktop decides
// (sway without its socket, Hyprland, river, labwc, wayfire and niri are
// Wlroots); without one, a sway socket means sway, and in a Wayland session
// (WAYLAND_DISPLAY, or XDG_SESSION_TYPE wayland) a compositor with the layer
// shell means Wlroots and any other None: the X root window there belongs
// to Xwayland, which nobody sees. An X display outside a Wayland session
// means the root window, and anything else None.
DesktopKind ChooseDesktop(const SessionInfo& session);

// The outputs of the session: in a Wayland session the compositor's (RandR's
// of Xwayland when it names none), else the X server's (RandR, whose
// layout is in the panels' pixels) when the session has a display.
std::vector<ScaledOutput> DisplayOutputs(const SessionInfo& session);
// Those outputs as monitors in the panels' pixels (InPanelPixels), ordered
// by left edge, then top.
std::vector<Monitor> DisplayMonitors(const SessionInfo& session);

// The backend of `desktop` (null for None); each tool it runs is killed
// after `timeLimit`. The desktop's own values are remembered in `store`
// (none: not remembered).
std::unique_ptr<DesktopBackend> MakeDesktopBackend(DesktopKind desktop, const SessionInfo& session,
                                                   std::chrono::milliseconds timeLimit,
                                                   SettingsStore* store = nullptr);

} // namespace velmora::linux_desktop
