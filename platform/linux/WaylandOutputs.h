// What the Wayland compositor of the session (WAYLAND_DISPLAY) offers: the
// names of its globals (a wlroots compositor offers zwlr_layer_shell_v1,
// the surface layer swaybg draws on) and its outputs.
#pragma once

#include "layout/DisplayLayout.h"
#include "platform/linux/ScaledOutputs.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velmora::linux_desktop {

struct WaylandSurvey {
    std::vector<std::string> globals; // interface names, as announced
    // Every output with a name (from wl_output 4, else xdg-output): its
    // name, its rectangle in the compositor's layout (logical pixels, from
    // xdg-output) and its current mode's size (the panel's pixels).
    std::vector<ScaledOutput> outputs;

    bool Offers(const std::string& interfaceName) const;
};

// Asks the compositor of WAYLAND_DISPLAY; nullopt when there is none to
// connect to, or when it does not answer within `answerTime`.
std::optional<WaylandSurvey> SurveyWayland(std::chrono::milliseconds answerTime = std::chrono::seconds(2));

inline constexpr char kLayerShell[] = "zwlr_layer_shell_v1";
// weston's desktop shell, which has no task bar or window list.
inline constexpr char kWestonDesktopShell[] = "weston_desktop_shell";

// False where a minimised window could not be brought back by the user:
// the compositor of the session is weston with its desktop shell. True
// elsewhere, and where the session cannot tell.
bool MinimisedWindowsComeBack();

} // namespace velmora::linux_desktop
