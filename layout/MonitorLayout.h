// Pictures rendered for the monitors as they are laid out: one per monitor
// at its own size, the pieces of one picture spanned across all of them,
// and the canvas of the whole layout.
#pragma once

#include "codecs/RgbImage.h"
#include "layout/DisplayLayout.h"
#include "layout/PixelView.h"
#include "layout/PlacedPicture.h"

#include <vector>

namespace velmora {

// Left edge first, then top edge; monitors at the same place keep their
// order.
void OrderMonitors(std::vector<Monitor>& monitors);

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Box&) const = default;
};
// The smallest box holding every monitor; empty for no monitors.
Box BoundingBox(const std::vector<Monitor>& monitors);

// A new picture in bitmap order (bottom row first, packed rows), as the
// BMP writer takes it; no pixels when memory is short or the size is
// refused by the codecs.
RgbImage NewPicture(int width, int height);
inline PixelView ViewOf(RgbImage& image) {
    return BottomUpView(image.pixels.get(), image.width, image.height);
}
inline ConstPixelView ViewOf(const RgbImage& image) {
    return BottomUpView<const std::uint8_t>(image.pixels.get(), image.width, image.height);
}

// `picture` placed on one monitor of `width` x `height`.
RgbImage RenderForMonitor(ConstPixelView picture, Placement placement, int width, int height);
// The piece of `picture`, placed across `box`, that `monitor` shows.
RgbImage RenderSpanPiece(ConstPixelView picture, Placement placement, const Box& box, const Monitor& monitor);
// The same for a picture decoded smaller than `own` (see PlacedSize).
RgbImage RenderForMonitor(ConstPixelView picture, const PlacedSize& own, Placement placement, int width,
                          int height);
RgbImage RenderSpanPiece(ConstPixelView picture, const PlacedSize& own, Placement placement, const Box& box,
                         const Monitor& monitor);
// The layout in one picture the size of the bounding box: each monitor's
// picture at its place, black where no monitor is. `pictures` go with
// `monitors` one for one; a later monitor covers an earlier one it overlaps.
RgbImage ComposeCanvas(const std::vector<Monitor>& monitors, const std::vector<const RgbImage*>& pictures);
// `canvas` of the layout in `box`, turned for a desktop that tiles it from
// the layout's origin (0, 0) rather than from the box's corner (Windows
// tiles from the primary monitor's top-left): rolled right by box.x and
// down by box.y, modulo its size, so that each monitor still finds its own
// part. The canvas itself where the box's corner is such a tile corner.
RgbImage TiledFromOrigin(const RgbImage& canvas, const Box& box);

} // namespace velmora
