// What the Wayland compositor of the session (WAYLAND_DISPLAY) offers: the
// names of its globals (a wlroots compositor offers zwlr_layer_shell_v1,
// the surface layer swaybg draws on) and its outputs.
#pragma once

#include "layout/DisplayLayout.h"
#include "platform/linux/ScaledOutputs.h"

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
// connect to.
std::optional<WaylandSurvey> SurveyWayland();

inline constexpr char kLayerShell[] = "zwlr_layer_shell_v1";

} // namespace velmora::linux_desktop
