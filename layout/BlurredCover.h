// The background of the `blur` placement: the picture scaled to cover the
// whole area, blurred wide and dimmed to half its brightness.
//
// The blur is made on a small copy (the area's longer side reduced to at
// most kBlurGridSize pixels) with three box passes along each axis, close to
// a Gaussian, and the copy is scaled up bilinearly where the bars show it.
// The copy depends only on the picture and the area, so pieces of one area
// rendered apart match at their edges.
#pragma once

#include "layout/PixelView.h"

#include <cstdint>
#include <vector>

namespace velmora {

inline constexpr int kBlurGridSize = 128;

class BlurredCover {
public:
    BlurredCover(ConstPixelView picture, int areaWidth, int areaHeight);

    // Writes the background into `target`, whose top-left corner is at
    // (`areaX`, `areaY`) of the area.
    void Render(int areaX, int areaY, PixelView target) const;

private:
    std::vector<std::uint8_t> pixels_; // top row first, packed
    int width_ = 0;
    int height_ = 0;
    // Area pixels per pixel of the copy, and where the copy's left and top
    // edges lie in the area (the copy is centred and may reach past it).
    int cell_ = 1;
    double originX_ = 0.0;
    double originY_ = 0.0;
};

} // namespace velmora
