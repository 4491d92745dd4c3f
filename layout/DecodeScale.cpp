/*
 * Works out how far a decoder may shrink a picture and which of its rows it needs for a placement.
 * The scale along each axis is turned into eighths, rounded up so that no sharpness is lost, and
 * can then be adjusted to a scaling that is cheap to decode. Unusable sizes fall back to the full
 * size or to all rows.
 */
#include "layout/DecodeScale.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The smallest M in 1..8 with M / 8 >= scale, with a little slack for a
// scale that is an exact eighth worked out in floating point.
int EighthsCovering(double scale) {
    constexpr double kSlack = 1e-9;
    const double eighths = std::ceil(scale * 8.0 - kSlack);
    // Negated so that NaN also gives 8, and tested before the cast so that a huge scale cannot
    // overflow int.
    if (!(eighths < 8.0)) return 8;
    return std::max(1, static_cast<int>(eighths));
}

} // namespace

int SharpScaleEighths(int width, int height, Placement placement, int areaWidth, int areaHeight) {
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return 8;
    const double wide = static_cast<double>(areaWidth) / width;
    const double high = static_cast<double>(areaHeight) / height;
    switch (placement) {
    case Placement::Tile:
    case Placement::Centre:
        return 8;
    case Placement::Stretch:
    case Placement::Desktop:
    case Placement::Fill:
        return EighthsCovering(std::max(wide, high));
    case Placement::Fit:
    case Placement::Blur: {
        // Fit rounds its size to whole pixels: the larger of the two
        // rounded scales.
        const double scale = std::min(wide, high);
        // A 1000 x 3 picture on 100 x 100 has scale 0.1, but its height is held at 1 row: 1/3
        // needs 3 eighths, not 1.
        const double across = std::max(1.0, static_cast<double>(std::lround(width * scale))) / width;
        const double down = std::max(1.0, static_cast<double>(std::lround(height * scale))) / height;
        return EighthsCovering(std::max(across, down));
    }
    }
    return 8;
}

RowRange ShownRows(int width, int height, Placement placement, int areaWidth, int areaHeight, int pieceY,
                   int pieceHeight) {
    const RowRange all{0, std::max(0, height)};
    if ((placement != Placement::Fill && placement != Placement::Desktop) || width <= 0 || height <= 0 ||
        areaWidth <= 0 || areaHeight <= 0 || pieceHeight <= 0)
        return all;
    const double scale =
        std::max(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
    // Negative when the top is cut off: 1000 x 2000 on 1000 x 1000 gives -500, so a piece covering
    // the area shows rows 500 to 1500.
    const double top = (areaHeight - height * scale) / 2.0;
    const double first = std::floor((pieceY - top) / scale);
    const double end = std::ceil((pieceY + pieceHeight - top) / scale);
    const RowRange shown{static_cast<int>(std::clamp(first, 0.0, static_cast<double>(height))),
                         static_cast<int>(std::clamp(end, 0.0, static_cast<double>(height)))};
    // A piece that lies outside the picture clamps to an empty range and gets all rows instead.
    return shown.first < shown.end ? shown : all;
}

int DecodeEighthsFor(int sharpEighths) {
    if (sharpEighths >= 6) return 8;
    return std::max(1, sharpEighths);
}

} // namespace velmora
