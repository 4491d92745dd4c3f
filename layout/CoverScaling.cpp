/*
 * Scales an RGB picture to cover an area by rendering it with the Fill placement into a new
 * three-bytes-per-pixel buffer, which comes back empty for a null picture or a non-positive size.
 */
#include "layout/CoverScaling.h"

#include "layout/PlacedPicture.h"

namespace velmora {

std::vector<std::uint8_t> ScaleToCover(const std::uint8_t* rgb, int width, int height, int areaWidth,
                                       int areaHeight) {
    if (rgb == nullptr || width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return {};
    std::vector<std::uint8_t> out(static_cast<std::size_t>(areaWidth) * areaHeight * 3);
    RenderPlaced(TopDownView(rgb, width, height), Placement::Fill, areaWidth, areaHeight, 0, 0,
                 TopDownView(out.data(), areaWidth, areaHeight));
    return out;
}

} // namespace velmora
