#include "layout/BlurredCover.h"

#include "layout/DisplayLayout.h"
#include "layout/PlacedPicture.h"
#include "layout/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace velmora {

namespace {

// Three passes of a box 2 * 4 + 1 pixels wide: a blur whose spread is
// about 4.5 pixels of the copy, 3.5 % of the area's longer side.
constexpr int kBoxRadius = 4;
constexpr int kBoxPasses = 3;

// One box pass over `count` values `step` bytes apart; the edge values
// stand in for those beyond the ends, so the borders do not darken.
void BoxPass(std::uint8_t* values, int count, std::ptrdiff_t step, std::vector<std::uint8_t>& line) {
    line.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) line[static_cast<std::size_t>(i)] = values[i * step];
    const auto at = [&](int i) {
        return static_cast<int>(line[static_cast<std::size_t>(std::clamp(i, 0, count - 1))]);
    };
    constexpr int kWidth = 2 * kBoxRadius + 1;
    int sum = 0;
    for (int i = -kBoxRadius; i <= kBoxRadius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
        values[i * step] = static_cast<std::uint8_t>((sum + kWidth / 2) / kWidth);
        sum += at(i + kBoxRadius + 1) - at(i - kBoxRadius);
    }
}

void Blur(std::uint8_t* pixels, int width, int height) {
    std::vector<std::uint8_t> line;
    const std::ptrdiff_t rowBytes = std::ptrdiff_t{width} * 3;
    for (int pass = 0; pass < kBoxPasses; ++pass) {
        for (int y = 0; y < height; ++y)
            for (int c = 0; c < 3; ++c) BoxPass(pixels + y * rowBytes + c, width, 3, line);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) BoxPass(pixels + std::ptrdiff_t{x} * 3 + c, height, rowBytes, line);
    }
}

int CeilDiv(int value, int by) { return (value + by - 1) / by; }

// The most rows of a block: their sums of 8-bit values fit 16 bits.
constexpr int kLargestBlock = 256;

// Rows of a block that are summed: at most this many, spread evenly. The
// blocks are averaged in full across; their rows are taken a few at a
// time, which the wide blur afterwards cannot tell from all of them.
constexpr int kRowsPerBlock = 8;

// `picture` shrunk by a whole `factor` (at most kLargestBlock) along both
// axes, each pixel the average of its block (the blocks at the right and
// bottom edges may be smaller). The chosen rows of a block are summed
// first, each in one pass, so the work is a plain sweep through them.
std::vector<std::uint8_t> ShrinkByBlocks(ConstPixelView picture, int factor, int& width, int& height) {
    width = CeilDiv(picture.width, factor);
    height = CeilDiv(picture.height, factor);
    std::vector<std::uint8_t> shrunk(static_cast<std::size_t>(width) * height * 3);
    const std::size_t rowValues = static_cast<std::size_t>(picture.width) * 3;
    std::vector<std::uint16_t> sums(rowValues);
    for (int by = 0; by < height; ++by) {
        const int rowsFrom = by * factor, rowsTo = std::min(picture.height, rowsFrom + factor);
        const int step = CeilDiv(rowsTo - rowsFrom, kRowsPerBlock);
        const int firstRow = rowsFrom + (rowsTo - rowsFrom - 1) % step / 2;
        int rows = 0;
        std::fill(sums.begin(), sums.end(), std::uint16_t{0});
        for (int y = firstRow; y < rowsTo; y += step, ++rows) {
            const std::uint8_t* row = picture.Row(y);
            std::uint16_t* sum = sums.data();
            for (std::size_t i = 0; i < rowValues; ++i) sum[i] = static_cast<std::uint16_t>(sum[i] + row[i]);
        }
        std::uint8_t* out = &shrunk[static_cast<std::size_t>(by) * width * 3];
        for (int bx = 0; bx < width; ++bx) {
            const int columnsFrom = bx * factor, columnsTo = std::min(picture.width, columnsFrom + factor);
            const std::uint32_t count = static_cast<std::uint32_t>((columnsTo - columnsFrom) * rows);
            for (int c = 0; c < 3; ++c) {
                std::uint32_t sum = 0;
                for (int x = columnsFrom; x < columnsTo; ++x)
                    sum += sums[static_cast<std::size_t>(x) * 3 + c];
                out[bx * 3 + c] = static_cast<std::uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return shrunk;
}

} // namespace

BlurredCover::BlurredCover(ConstPixelView picture, int areaWidth, int areaHeight) {
    if (picture.Empty() || areaWidth <= 0 || areaHeight <= 0) return;
    cell_ = std::max(1, CeilDiv(std::max(areaWidth, areaHeight), kBlurGridSize));
    width_ = CeilDiv(areaWidth, cell_);
    height_ = CeilDiv(areaHeight, cell_);
    originX_ = (areaWidth - static_cast<double>(width_) * cell_) / 2.0;
    originY_ = (areaHeight - static_cast<double>(height_) * cell_) / 2.0;
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 3);
    const PixelView copy = TopDownView(pixels_.data(), width_, height_);
    // A large picture is first shrunk by blocks to about twice the copy's
    // size: far cheaper than weighing every source pixel into the copy
    // directly, and the blur hides the difference.
    const double cover =
        std::max(static_cast<double>(width_) / picture.width, static_cast<double>(height_) / picture.height);
    const int factor = std::min(kLargestBlock, static_cast<int>(1.0 / (2.0 * cover)));
    if (factor >= 2) {
        // Only the part the cover shows, centred as the cover centres it.
        const int shownWidth = std::min(picture.width, static_cast<int>(std::ceil(width_ / cover)));
        const int shownHeight = std::min(picture.height, static_cast<int>(std::ceil(height_ / cover)));
        const ConstPixelView shown = picture.Part(
            (picture.width - shownWidth) / 2, (picture.height - shownHeight) / 2, shownWidth, shownHeight);
        int shrunkWidth = 0, shrunkHeight = 0;
        const std::vector<std::uint8_t> shrunk = ShrinkByBlocks(shown, factor, shrunkWidth, shrunkHeight);
        RenderPlaced(TopDownView(shrunk.data(), shrunkWidth, shrunkHeight), Placement::Fill, width_, height_,
                     0, 0, copy);
    } else {
        RenderPlaced(picture, Placement::Fill, width_, height_, 0, 0, copy);
    }
    Blur(pixels_.data(), width_, height_);
    for (std::uint8_t& value : pixels_) value = static_cast<std::uint8_t>((value + 1) / 2);
}

void BlurredCover::Render(int areaX, int areaY, PixelView target) const {
    if (target.Empty() || pixels_.empty()) return;
    const auto axis = [this](double origin, int from, int size) {
        AxisMap map;
        map.scale = cell_;
        map.start = -origin / cell_;
        map.offset = from;
        map.first = 0;
        map.last = size - 1;
        return map;
    };
    Resample(TopDownView(pixels_.data(), width_, height_), axis(originX_, areaX, width_),
             axis(originY_, areaY, height_), target);
}

} // namespace velmora
