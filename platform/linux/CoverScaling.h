// Scaling a picture to cover an area: the picture keeps its aspect, fills
// the whole area, is centred, and what sticks out is cut off.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::linux_desktop {

// `rgb` holds `width` x `height` pixels of 3 bytes (R, G, B), rows top
// first, packed. Returns `areaWidth` x `areaHeight` pixels in the same
// order. Smooth in both directions: bilinear when enlarging, averaging the
// covered source pixels when shrinking. Empty for empty input or area.
std::vector<std::uint8_t> ScaleToCover(const std::uint8_t* rgb, int width, int height, int areaWidth,
                                       int areaHeight);

} // namespace velmora::linux_desktop
