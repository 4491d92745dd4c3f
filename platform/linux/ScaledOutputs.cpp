/*
 * Turns each output's logical rectangle into a monitor of its panel's pixel size, moving all
 * positions by one shared factor.
 */
#include "platform/linux/ScaledOutputs.h"

#include <algorithm>
#include <cmath>

namespace velmora::linux_desktop {

ScaledOutput Unscaled(const Monitor& monitor) { return {monitor, monitor.width, monitor.height}; }

std::vector<Monitor> InPanelPixels(const std::vector<ScaledOutput>& outputs) {
    double factor = 1.0;
    for (const ScaledOutput& output : outputs) {
        // An empty logical size would divide by zero; such an output has no say in the factor but
        // still gets its monitor below.
        if (output.logical.width <= 0 || output.logical.height <= 0) continue;
        factor = std::max({factor, static_cast<double>(output.pixelWidth) / output.logical.width,
                           static_cast<double>(output.pixelHeight) / output.logical.height});
    }
    factor = std::min(factor, 8.0);
    std::vector<Monitor> monitors;
    for (const ScaledOutput& output : outputs) {
        Monitor monitor = output.logical;
        // With a 3840-pixel panel shown as 1920 and an unscaled neighbour at x 1920, the factor 2
        // moves the neighbour to 3840, where the first ends.
        monitor.x = static_cast<int>(std::lround(monitor.x * factor));
        monitor.y = static_cast<int>(std::lround(monitor.y * factor));
        monitor.width = output.pixelWidth;
        monitor.height = output.pixelHeight;
        monitors.push_back(std::move(monitor));
    }
    return monitors;
}

} // namespace velmora::linux_desktop
