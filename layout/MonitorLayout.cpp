/*
 * Lays monitors out in one bounding box and draws pictures for them: one per monitor, pieces of
 * one spanned picture, or a canvas joining finished pictures. Desktop coordinates can be negative,
 * so positions are taken relative to the box's corner before they index pixels. An image without
 * pixels signals failure, so callers must test for it.
 */
#include "layout/MonitorLayout.h"

#include "layout/PlacedPicture.h"

#include <algorithm>
#include <cstring>

namespace velmora {

void OrderMonitors(std::vector<Monitor>& monitors) {
    std::stable_sort(monitors.begin(), monitors.end(),
                     [](const Monitor& a, const Monitor& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
}

Box BoundingBox(const std::vector<Monitor>& monitors) {
    if (monitors.empty()) return {};
    // Starts from the first monitor, not from 0, as a layout may lie wholly off the origin.
    // Monitors 1280 wide at x -1280 and 1920 wide at x 0 give left -1280, right 1920 and a width
    // of 3200.
    int left = monitors.front().x, top = monitors.front().y;
    int right = left + monitors.front().width, bottom = top + monitors.front().height;
    for (const Monitor& m : monitors) {
        left = std::min(left, m.x);
        top = std::min(top, m.y);
        right = std::max(right, m.x + m.width);
        bottom = std::max(bottom, m.y + m.height);
    }
    return {left, top, right - left, bottom - top};
}

RgbImage NewPicture(int width, int height) {
    RgbImage image;
    if (width <= 0 || height <= 0) return image;
    image.pixels = AllocatePixels(width, height);
    // The size is set only with the pixels, so a failed allocation never claims an area.
    if (image.pixels) {
        image.width = width;
        image.height = height;
    }
    return image;
}

RgbImage RenderForMonitor(ConstPixelView picture, Placement placement, int width, int height) {
    return RenderForMonitor(picture, {picture.width, picture.height, 1.0}, placement, width, height);
}

RgbImage RenderSpanPiece(ConstPixelView picture, Placement placement, const Box& box,
                         const Monitor& monitor) {
    return RenderSpanPiece(picture, {picture.width, picture.height, 1.0}, placement, box, monitor);
}

RgbImage RenderForMonitor(ConstPixelView picture, const PlacedSize& own, Placement placement, int width,
                          int height) {
    RgbImage image = NewPicture(width, height);
    if (image.pixels) RenderPlaced(picture, own, placement, width, height, 0, 0, ViewOf(image));
    return image;
}

RgbImage RenderSpanPiece(ConstPixelView picture, const PlacedSize& own, Placement placement, const Box& box,
                         const Monitor& monitor) {
    RgbImage image = NewPicture(monitor.width, monitor.height);
    // The picture is placed over the whole box and the offset picks this monitor's part, so
    // neighbouring pieces join up.
    if (image.pixels)
        RenderPlaced(picture, own, placement, box.width, box.height, monitor.x - box.x, monitor.y - box.y,
                     ViewOf(image));
    return image;
}

RgbImage ComposeCanvas(const std::vector<Monitor>& monitors, const std::vector<const RgbImage*>& pictures) {
    const Box box = BoundingBox(monitors);
    RgbImage canvas = NewPicture(box.width, box.height);
    if (!canvas.pixels) return canvas;
    // Gaps between monitors and pictures skipped below stay black.
    std::memset(canvas.pixels.get(), 0, static_cast<std::size_t>(box.width) * box.height * 3);
    const PixelView whole = ViewOf(canvas);
    for (std::size_t i = 0; i < monitors.size() && i < pictures.size(); ++i) {
        const Monitor& m = monitors[i];
        // The row copy below goes by the monitor's size, so a smaller picture would be read past
        // its end; any mismatch leaves the place black.
        if (pictures[i] == nullptr || pictures[i]->width != m.width || pictures[i]->height != m.height)
            continue;
        const ConstPixelView from = ViewOf(*pictures[i]);
        const PixelView to = whole.Part(m.x - box.x, m.y - box.y, m.width, m.height);
        for (int y = 0; y < m.height; ++y)
            std::memcpy(to.Row(y), from.Row(y), static_cast<std::size_t>(m.width) * 3);
    }
    return canvas;
}

namespace {

// `value` modulo `size` in [0, size), for negative values too.
int Modulo(int value, int size) { return (value % size + size) % size; }

} // namespace

RgbImage TiledFromOrigin(const RgbImage& canvas, const Box& box) {
    const int width = canvas.width;
    const int height = canvas.height;
    if (!canvas.pixels || width != box.width || height != box.height) return RgbImage{};
    // With box.x -1280 and width 3200, dx is 1920: desktop x 0, canvas column 1280, moves to 3200
    // modulo 3200, column 0.
    const int dx = Modulo(box.x, width);
    const int dy = Modulo(box.y, height);
    RgbImage tiled = NewPicture(width, height);
    if (!tiled.pixels) return tiled;
    const ConstPixelView from = ViewOf(canvas);
    const PixelView to = ViewOf(tiled);
    const std::size_t right = static_cast<std::size_t>(width - dx) * 3; // bytes that move right
    const std::size_t left = static_cast<std::size_t>(dx) * 3;          // bytes that wrap round
    for (int y = 0; y < height; ++y) {
        // The first dy rows wrap round from the bottom: at height 1080 and dy 200, row 0 takes
        // canvas row 880.
        const std::uint8_t* row = from.Row(Modulo(y - dy, height));
        std::memcpy(to.Row(y) + left, row, right);
        if (left > 0) std::memcpy(to.Row(y), row + right, left);
    }
    return tiled;
}

} // namespace velmora
