#include "layout/PlacedPicture.h"

#include "layout/BlurredCover.h"
#include "layout/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

void FillBlack(PixelView target) {
    for (int y = 0; y < target.height; ++y)
        std::memset(target.Row(y), 0, static_cast<std::size_t>(target.width) * 3);
}

// A part of a piece, in the piece's pixels.
struct PieceRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// What lies around the picture, outside `shown` (empty: the whole piece):
// black, or for blur the blurred cover.
void FillAround(ConstPixelView picture, Placement placement, int areaWidth, int areaHeight, int pieceX,
                int pieceY, PixelView target, const PieceRect& shown) {
    if (placement != Placement::Blur) {
        FillBlack(target);
        return;
    }
    const BlurredCover cover(picture, areaWidth, areaHeight);
    if (shown.width <= 0 || shown.height <= 0) {
        cover.Render(pieceX, pieceY, target);
        return;
    }
    // The bands above and below, then the sides between them.
    const PieceRect bars[] = {
        {0, 0, target.width, shown.y},
        {0, shown.y + shown.height, target.width, target.height - shown.y - shown.height},
        {0, shown.y, shown.x, shown.height},
        {shown.x + shown.width, shown.y, target.width - shown.x - shown.width, shown.height},
    };
    for (const PieceRect& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0) continue;
        cover.Render(pieceX + bar.x, pieceY + bar.y, target.Part(bar.x, bar.y, bar.width, bar.height));
    }
}

// Where the picture lies along one axis of the area: its first pixel edge
// (area coordinates, fractional for a cover) and its scaled length.
struct AxisPlace {
    double start = 0.0;
    double length = 0.0;
};

// The map from area coordinate `pieceStart` onwards to the source, reading
// only the source pixels that show inside the area. The picture placed
// spans `extent` pixels (its pixel count, or less for one whose last pixel
// was rounded up from a part of one), of which the source holds
// `sourceSize` from pixel `skipped` on.
AxisMap MapAxis(int sourceSize, double extent, double skipped, const AxisPlace& place, int areaSize,
                int pieceStart) {
    AxisMap map;
    map.scale = place.length / extent;
    map.start = -place.start / map.scale - skipped;
    map.offset = pieceStart;
    const double end = std::min(extent - skipped, static_cast<double>(sourceSize));
    const double shownFrom = std::clamp(map.start, 0.0, end);
    const double shownTo = std::clamp(map.start + areaSize / map.scale, 0.0, end);
    map.first = std::clamp(static_cast<int>(std::floor(shownFrom)), 0, sourceSize - 1);
    map.last = std::clamp(static_cast<int>(std::ceil(shownTo)) - 1, map.first, sourceSize - 1);
    return map;
}

// The picture at its own size from the area's top-left corner, repeated.
void RenderTiled(ConstPixelView picture, int pieceX, int pieceY, PixelView target) {
    for (int y = 0; y < target.height; ++y) {
        const std::uint8_t* from = picture.Row((pieceY + y) % picture.height);
        std::uint8_t* to = target.Row(y);
        for (int x = 0; x < target.width;) {
            const int sourceX = (pieceX + x) % picture.width;
            const int run = std::min(picture.width - sourceX, target.width - x);
            std::memcpy(to + std::ptrdiff_t{x} * 3, from + std::ptrdiff_t{sourceX} * 3,
                        static_cast<std::size_t>(run) * 3);
            x += run;
        }
    }
}

// A pixel edge as a whole coordinate within [low, high]. A cover can reach
// far past the area (4,000,000 x 1 filled onto a monitor is billions of
// pixels wide), so the edge is bounded while it is still a double: a value
// outside int's range must never be cast.
int EdgeWithin(double edge, int low, int high) {
    if (!(edge > low)) return low;
    if (!(edge < high)) return high;
    return static_cast<int>(edge);
}

// Start of a length centred in the area, rounded down (negative when the
// length is larger, which crops both sides evenly).
int CentredStart(int areaSize, int length) { return static_cast<int>(std::floor((areaSize - length) / 2.0)); }

// The picture at its own size, centred; black around, cropped when larger.
void RenderCentred(ConstPixelView picture, int areaWidth, int areaHeight, int pieceX, int pieceY,
                   PixelView target) {
    FillBlack(target);
    const int left = CentredStart(areaWidth, picture.width);
    const int top = CentredStart(areaHeight, picture.height);
    const int x0 = std::max(pieceX, left), x1 = std::min(pieceX + target.width, left + picture.width);
    const int y0 = std::max(pieceY, top), y1 = std::min(pieceY + target.height, top + picture.height);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) {
        std::memcpy(target.Row(y - pieceY) + std::ptrdiff_t{x0 - pieceX} * 3,
                    picture.Row(y - top) + std::ptrdiff_t{x0 - left} * 3,
                    static_cast<std::size_t>(x1 - x0) * 3);
    }
}

} // namespace

void RenderPlaced(ConstPixelView picture, Placement placement, int areaWidth, int areaHeight, int pieceX,
                  int pieceY, PixelView target) {
    RenderPlaced(picture, {picture.width, picture.height, 1.0}, placement, areaWidth, areaHeight, pieceX,
                 pieceY, target);
}

void RenderPlaced(ConstPixelView picture, const PlacedSize& own, Placement placement, int areaWidth,
                  int areaHeight, int pieceX, int pieceY, PixelView target) {
    if (target.Empty()) return;
    if (picture.Empty() || own.width <= 0 || own.height <= 0 || !(own.pixelScale > 0.0) || areaWidth <= 0 ||
        areaHeight <= 0) {
        FillBlack(target);
        return;
    }
    const double wide = static_cast<double>(areaWidth) / own.width;
    const double high = static_cast<double>(areaHeight) / own.height;
    AxisPlace across, down;
    switch (placement) {
    case Placement::Tile:
        RenderTiled(picture, pieceX, pieceY, target);
        return;
    case Placement::Centre:
        RenderCentred(picture, areaWidth, areaHeight, pieceX, pieceY, target);
        return;
    case Placement::Stretch:
        across = {0.0, static_cast<double>(areaWidth)};
        down = {0.0, static_cast<double>(areaHeight)};
        break;
    case Placement::Fit:
    case Placement::Blur: {
        // Whole pixels, so that the picture's edges are sharp.
        const double scale = std::min(wide, high);
        const int width = std::max(1, static_cast<int>(std::lround(own.width * scale)));
        const int height = std::max(1, static_cast<int>(std::lround(own.height * scale)));
        across = {static_cast<double>(CentredStart(areaWidth, width)), static_cast<double>(width)};
        down = {static_cast<double>(CentredStart(areaHeight, height)), static_cast<double>(height)};
        break;
    }
    case Placement::Desktop:
    case Placement::Fill: {
        const double scale = std::max(wide, high);
        const double width = own.width * scale, height = own.height * scale;
        across = {(areaWidth - width) / 2.0, width};
        down = {(areaHeight - height) / 2.0, height};
        break;
    }
    }
    // The part of the piece the picture covers; black around it (for blur,
    // the blurred cover).
    // (A cover computed in floating point may miss the area's edge by a
    // rounding error; it must not leave a black line there.)
    constexpr double kSlack = 1e-6;
    const int pieceRight = pieceX + target.width, pieceBottom = pieceY + target.height;
    const int x0 = EdgeWithin(std::ceil(across.start - kSlack), pieceX, pieceRight);
    const int x1 = EdgeWithin(std::floor(across.start + across.length + kSlack), pieceX, pieceRight);
    const int y0 = EdgeWithin(std::ceil(down.start - kSlack), pieceY, pieceBottom);
    const int y1 = EdgeWithin(std::floor(down.start + down.length + kSlack), pieceY, pieceBottom);
    const PieceRect shown{x0 - pieceX, y0 - pieceY, x1 - x0, y1 - y0};
    if (shown.width <= 0 || shown.height <= 0) {
        FillAround(picture, placement, areaWidth, areaHeight, pieceX, pieceY, target, {});
        return;
    }
    if (shown.x != 0 || shown.y != 0 || shown.width != target.width || shown.height != target.height)
        FillAround(picture, placement, areaWidth, areaHeight, pieceX, pieceY, target, shown);
    // At pixelScale 1 the extents are the pixel counts themselves.
    const double extentAcross = own.width * own.pixelScale;
    const double extentDown = own.height * own.pixelScale;
    Resample(picture, MapAxis(picture.width, extentAcross, 0.0, across, areaWidth, x0),
             MapAxis(picture.height, extentDown, own.firstRow, down, areaHeight, y0),
             target.Part(x0 - pieceX, y0 - pieceY, x1 - x0, y1 - y0));
}

} // namespace velmora
