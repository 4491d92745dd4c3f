// A picture placed on an area (one monitor, or the bounding box of all of
// them) the way the user chose, rendered piece by piece.
#pragma once

#include "layout/DisplayLayout.h"
#include "layout/PixelView.h"

namespace velmora {

// Renders `picture` placed with `placement` on an area of `areaWidth` x
// `areaHeight` pixels and writes the piece of it whose top-left corner is
// at (`pieceX`, `pieceY`) of the area into `target` (the piece's size).
// Where the picture does not reach, the piece is black (for `Blur`, the
// blurred cover of BlurredCover.h). Pieces of one area
// rendered apart fit together exactly. `Desktop` renders as `Fill`, the
// cover the plain X11 root always had.
void RenderPlaced(ConstPixelView picture, Placement placement, int areaWidth, int areaHeight, int pieceX,
                  int pieceY, PixelView target);

// Where a picture decoded smaller than its own size is placed: `width` x
// `height` is the size of the picture it was decoded from, and each of its
// own pixels is `pixelScale` decoded pixels along each axis (libjpeg's M/8
// scalings: M / 8; the decoded picture rounds its size up to whole
// pixels). It then lands exactly where its full size would, and only the
// smoothing draws on fewer pixels.
struct PlacedSize {
    int width = 0;
    int height = 0;
    double pixelScale = 1.0;
    // Decoded rows above the picture's top row, for a picture of which only
    // the rows shown were decoded (see ReadRequest::firstRow).
    double firstRow = 0.0;
};

// RenderPlaced of a picture decoded at `own.pixelScale` of `own`'s size;
// Tile and Centre show the decoded pixels as they are.
void RenderPlaced(ConstPixelView picture, const PlacedSize& own, Placement placement, int areaWidth,
                  int areaHeight, int pieceX, int pieceY, PixelView target);

} // namespace velmora
