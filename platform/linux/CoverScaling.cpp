#include "platform/linux/CoverScaling.h"

#include <algorithm>
#include <cmath>

namespace velmora::linux_desktop {

namespace {

struct Tap {
    int index;
    float weight;
};

// For each destination coordinate along one axis, the source pixels it
// takes and their weights (summing to 1). `scale` is destination pixels per
// source pixel; `offset` the source coordinate of the destination's edge.
std::vector<std::vector<Tap>> AxisTaps(int sourceSize, int destinationSize, double scale, double offset) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(destinationSize));
    // Only the source pixels inside the shown window contribute, so nothing
    // of the cut-off part bleeds in at the edges.
    const long first = std::clamp<long>(static_cast<long>(std::floor(offset)), 0, sourceSize - 1);
    const long last = std::clamp<long>(static_cast<long>(std::ceil(offset + destinationSize / scale)) - 1,
                                       first, sourceSize - 1);
    auto clamp = [&](long i) { return static_cast<int>(std::clamp<long>(i, first, last)); };
    for (int d = 0; d < destinationSize; ++d) {
        std::vector<Tap>& list = taps[static_cast<std::size_t>(d)];
        if (scale >= 1.0) {
            // Bilinear between the two nearest source centres.
            double centre = offset + (d + 0.5) / scale - 0.5;
            double base = std::floor(centre);
            float fraction = static_cast<float>(centre - base);
            list.push_back({clamp(static_cast<long>(base)), 1.0f - fraction});
            list.push_back({clamp(static_cast<long>(base) + 1), fraction});
        } else {
            // Average of the source pixels under the destination pixel.
            double from = offset + d / scale;
            double to = offset + (d + 1) / scale;
            double total = 0;
            for (long s = static_cast<long>(std::floor(from)); s < to; ++s) {
                double covered = std::min<double>(s + 1, to) - std::max<double>(s, from);
                if (covered <= 0) continue;
                list.push_back({clamp(s), static_cast<float>(covered)});
                total += covered;
            }
            for (Tap& tap : list) tap.weight = static_cast<float>(tap.weight / total);
        }
    }
    return taps;
}

} // namespace

std::vector<std::uint8_t> ScaleToCover(const std::uint8_t* rgb, int width, int height, int areaWidth,
                                       int areaHeight) {
    if (rgb == nullptr || width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return {};
    const double scale =
        std::max(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
    const double offsetX = (width - areaWidth / scale) / 2.0;
    const double offsetY = (height - areaHeight / scale) / 2.0;
    const auto columns = AxisTaps(width, areaWidth, scale, offsetX);
    const auto rows = AxisTaps(height, areaHeight, scale, offsetY);

    const std::size_t sourceStride = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(areaWidth) * areaHeight * 3);
    std::vector<float> mixedRow(sourceStride);
    for (int y = 0; y < areaHeight; ++y) {
        // Mix the source rows of this output row, then resample across.
        std::fill(mixedRow.begin(), mixedRow.end(), 0.0f);
        for (const Tap& tap : rows[static_cast<std::size_t>(y)]) {
            const std::uint8_t* source = rgb + static_cast<std::size_t>(tap.index) * sourceStride;
            for (std::size_t i = 0; i < sourceStride; ++i) mixedRow[i] += tap.weight * source[i];
        }
        std::uint8_t* target = out.data() + static_cast<std::size_t>(y) * areaWidth * 3;
        for (int x = 0; x < areaWidth; ++x) {
            float sum[3] = {0, 0, 0};
            for (const Tap& tap : columns[static_cast<std::size_t>(x)]) {
                const float* pixel = mixedRow.data() + static_cast<std::size_t>(tap.index) * 3;
                sum[0] += tap.weight * pixel[0];
                sum[1] += tap.weight * pixel[1];
                sum[2] += tap.weight * pixel[2];
            }
            for (int c = 0; c < 3; ++c) {
                target[x * 3 + c] = static_cast<std::uint8_t>(std::clamp(sum[c] + 0.5f, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

} // namespace velmora::linux_desktop
