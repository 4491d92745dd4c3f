/*
 * Gathers facts about the session once, picks a desktop kind from them and builds the backend for
 * that kind. ChooseDesktop looks only at the SessionInfo it is given, so its answer follows from
 * those fields alone. The output and monitor lookups use the same facts to choose whom to ask, but
 * query the compositor or the X server anew on each call, so they see monitors that have changed
 * since.
 */
#include "platform/linux/desktops/DesktopChoice.h"

#include "common/AsciiCase.h"
#include "layout/MonitorLayout.h"
#include "platform/linux/RandrMonitors.h"
#include "platform/linux/WaylandOutputs.h"
#include "platform/linux/desktops/Gnome.h"
#include "platform/linux/desktops/Lxde.h"
#include "platform/linux/desktops/Lxqt.h"
#include "platform/linux/desktops/Plasma.h"
#include "platform/linux/desktops/Sway.h"
#include "platform/linux/desktops/Wlroots.h"
#include "platform/linux/desktops/X11Root.h"
#include "platform/linux/desktops/Xfce.h"

#include <cstdlib>

namespace velmora::linux_desktop {

namespace {

// An unset variable and an empty one look the same to the callers, which is why the flags below
// test for empty text.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Compares the whole name, ignoring ASCII case. `kind` is written only when the result is true, so
// callers must not read it after false.
bool KnownDesktop(const std::string& name, DesktopKind& kind) {
    const std::string n = ToLowerAscii(name);
    if (n == "gnome" || n == "gnome-classic" || n == "unity" || n == "budgie" || n == "budgie-desktop") {
        kind = DesktopKind::Gnome;
    } else if (n == "x-cinnamon" || n == "cinnamon") {
        kind = DesktopKind::Cinnamon;
    } else if (n == "mate") {
        kind = DesktopKind::Mate;
    } else if (n == "xfce") {
        kind = DesktopKind::Xfce;
    } else if (n == "kde") {
        kind = DesktopKind::Kde;
    } else if (n == "lxde") {
        kind = DesktopKind::Lxde;
    } else if (n == "lxqt") {
        kind = DesktopKind::Lxqt;
    } else if (n == "sway") {
        kind = DesktopKind::Sway;
    } else if (n == "hyprland" || n == "river" || n == "labwc" || n == "wayfire" || n == "niri") {
        kind = DesktopKind::Wlroots;
    } else {
        return false;
    }
    return true;
}

} // namespace

SessionInfo SessionInfo::FromEnvironment() {
    SessionInfo session;
    session.currentDesktop = Env("XDG_CURRENT_DESKTOP");
    session.sessionType = Env("XDG_SESSION_TYPE");
    session.hasDisplay = !Env("DISPLAY").empty();
    session.hasSwaySocket = !Env("SWAYSOCK").empty();
    session.hasWaylandDisplay = !Env("WAYLAND_DISPLAY").empty();
    // The compositor is surveyed only when there is a Wayland display. Otherwise, or when the
    // survey fails, offersLayerShell stays false.
    if (session.hasWaylandDisplay) {
        const std::optional<WaylandSurvey> survey = SurveyWayland();
        session.offersLayerShell = survey && survey->Offers(kLayerShell);
    }
    return session;
}

DesktopKind ChooseDesktop(const SessionInfo& session) {
    std::size_t start = 0;
    const std::string& list = session.currentDesktop;
    // For "ubuntu:GNOME" the first pass tests "ubuntu", which is unknown, and moves start to 7;
    // the second tests "GNOME" and returns Gnome. An empty list gets one pass with an empty name,
    // which matches nothing. The end of the list counts as a separator, so start then passes the
    // size and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        DesktopKind kind;
        if (KnownDesktop(list.substr(start, end - start), kind)) {
            // Without its socket sway is asked nothing: swaybg draws there.
            if (kind == DesktopKind::Sway && !session.hasSwaySocket) return DesktopKind::Wlroots;
            return kind;
        }
        start = end + 1;
    }
    // This comes before the Wayland test, since a sway session has a Wayland display too and would
    // otherwise be taken for Wlroots or None.
    if (session.hasSwaySocket) return DesktopKind::Sway;
    // This must come before the DISPLAY test, because Xwayland sets DISPLAY as well. A session
    // known as Wayland by its type alone was never surveyed by FromEnvironment, so it ends as
    // None.
    if (session.hasWaylandDisplay || EqualsIgnoringCase(session.sessionType, "wayland"))
        return session.offersLayerShell ? DesktopKind::Wlroots : DesktopKind::None;
    if (session.hasDisplay) return DesktopKind::X11Root;
    return DesktopKind::None;
}

std::vector<ScaledOutput> DisplayOutputs(const SessionInfo& session) {
    if (session.hasWaylandDisplay) {
        // A failed survey and one without outputs both fall through to RandR. With no display
        // either, the list is empty.
        if (std::optional<WaylandSurvey> survey = SurveyWayland(); survey && !survey->outputs.empty())
            return survey->outputs;
    }
    std::vector<ScaledOutput> outputs;
    if (session.hasDisplay) {
        for (const Monitor& monitor : RandrMonitors()) outputs.push_back(Unscaled(monitor));
    }
    return outputs;
}

std::vector<Monitor> DisplayMonitors(const SessionInfo& session) {
    // Converted before sorting, so that the edges compared are those in the panels' pixels, the
    // same ones callers receive.
    std::vector<Monitor> monitors = InPanelPixels(DisplayOutputs(session));
    OrderMonitors(monitors);
    return monitors;
}

std::unique_ptr<DesktopBackend> MakeDesktopBackend(DesktopKind desktop, const SessionInfo& session,
                                                   std::chrono::milliseconds timeLimit,
                                                   SettingsStore* store) {
    // Gnome, Cinnamon and Mate share one backend and differ only in the schema. Sway, Wlroots and
    // X11Root are given no store, so the caller's store plays no part there, and X11Root takes no
    // time limit either. The switch has no default, which lets compilers warn when a new kind is
    // left out.
    switch (desktop) {
    case DesktopKind::Gnome:
        return std::make_unique<GnomeBackend>(kGnomeSchema, session, timeLimit, store);
    case DesktopKind::Cinnamon:
        return std::make_unique<GnomeBackend>(kCinnamonSchema, session, timeLimit, store);
    case DesktopKind::Mate:
        return std::make_unique<GnomeBackend>(kMateSchema, session, timeLimit, store);
    case DesktopKind::Xfce:
        return std::make_unique<XfceBackend>(session, timeLimit, store);
    case DesktopKind::Kde:
        return std::make_unique<PlasmaBackend>(session, timeLimit, store);
    case DesktopKind::Lxde:
        return std::make_unique<LxdeBackend>(session, timeLimit, store);
    case DesktopKind::Lxqt:
        return std::make_unique<LxqtBackend>(session, timeLimit, store);
    case DesktopKind::Sway:
        return std::make_unique<SwayBackend>(timeLimit);
    case DesktopKind::Wlroots:
        return std::make_unique<WlrootsBackend>(session, timeLimit);
    case DesktopKind::X11Root:
        return std::make_unique<X11RootBackend>();
    case DesktopKind::None:
        break;
    }
    // Reached for None, so callers must test the pointer before using it.
    return nullptr;
}

} // namespace velmora::linux_desktop
