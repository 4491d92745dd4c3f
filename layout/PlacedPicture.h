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

} // namespace velmora
