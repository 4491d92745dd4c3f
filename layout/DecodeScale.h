// How small a picture may be decoded and still be shown at full sharpness:
// the fewest pixels a placement draws on, in libjpeg's M/8 scalings.
#pragma once

#include "layout/DisplayLayout.h"

namespace velmora {

// The eighths of its own size (1 to 8) at which a `width` x `height`
// picture placed with `placement` on an area of `areaWidth` x `areaHeight`
// still has at least one decoded pixel for each pixel it covers, along
// both axes: the smallest M whose M / 8 is at least the placement's scale
// (Fill and Desktop cover the area, Fit and Blur fit into it, Stretch takes
// the larger of its two scales). Tile and Centre show the picture's own
// pixels: 8. A picture shown larger than its own size needs all of them: 8.
int SharpScaleEighths(int width, int height, Placement placement, int areaWidth, int areaHeight);

// The rows of a `width` x `height` picture that `placement` shows on the
// rows pieceY to pieceY + pieceHeight of an area of `areaWidth` x
// `areaHeight`, in its own rows: [first, end). All of them, except for Fill
// and Desktop, which cut off the top and the bottom of a picture taller
// than the area.
struct RowRange {
    int first = 0;
    int end = 0;
    bool operator==(const RowRange&) const = default;
};
RowRange ShownRows(int width, int height, Placement placement, int areaWidth, int areaHeight, int pieceY,
                   int pieceHeight);

// The scaling to decode at for `sharpEighths`: the cheapest of the
// scalings at least that large. libjpeg-turbo's scaled inverse transforms
// of 6 and 7 have no SIMD form and cost more than its full-size one, so
// those needs decode at full size (8).
int DecodeEighthsFor(int sharpEighths);

} // namespace velmora
