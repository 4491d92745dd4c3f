// Outputs that a compositor lays out in logical pixels while their panels
// have more (a scale factor, a high-DPI panel): the monitors in the panels'
// own pixels, which is what pictures are rendered for.
#pragma once

#include "layout/DisplayLayout.h"

#include <vector>

namespace velmora::linux_desktop {

struct ScaledOutput {
    // The output's name and its rectangle in the compositor's layout.
    Monitor logical;
    // Its panel's size in pixels, in the layout's orientation.
    int pixelWidth = 0;
    int pixelHeight = 0;
};

// An output whose layout and panel sizes agree (RandR's, or a desktop that
// knows no scale).
ScaledOutput Unscaled(const Monitor& monitor);

// Each output as a monitor of its panel's size, in the order given. The
// layout's positions are scaled by the largest panel-to-layout factor (at
// most 8), so that no output, however scaled, overlaps the next one.
std::vector<Monitor> InPanelPixels(const std::vector<ScaledOutput>& outputs);

} // namespace velmora::linux_desktop
