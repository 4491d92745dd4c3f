#include "layout/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace velmora {
namespace {

// The whole source onto the whole target.
AxisMap WholeAxis(int sourceSize, int targetSize) {
    return {0.0, static_cast<double>(targetSize) / sourceSize, 0, 0, sourceSize - 1};
}

// One row of grey values (all three channels alike) resampled across.
std::vector<int> ResampleRow(const std::vector<std::uint8_t>& values, int targetWidth) {
    const int width = static_cast<int>(values.size());
    std::vector<std::uint8_t> source;
    for (std::uint8_t v : values) source.insert(source.end(), {v, v, v});
    std::vector<std::uint8_t> target(static_cast<std::size_t>(targetWidth) * 3);
    Resample(TopDownView<const std::uint8_t>(source.data(), width, 1), WholeAxis(width, targetWidth),
             WholeAxis(1, 1), TopDownView(target.data(), targetWidth, 1));
    std::vector<int> out;
    for (int x = 0; x < targetWidth; ++x) out.push_back(target[static_cast<std::size_t>(x) * 3]);
    return out;
}

struct RowCase {
    const char* name;
    std::vector<std::uint8_t> source;
    int targetWidth;
    std::vector<int> expected;
};

class ResampleRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ResampleRowTest, GivesTheWeightedValues) {
    EXPECT_EQ(ResampleRow(GetParam().source, GetParam().targetWidth), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResampleRowTest,
                         ::testing::Values(
                             // Halving averages pairs.
                             RowCase{"HalvingAveragesPairs", {0, 100, 200, 50}, 2, {50, 125}},
                             // Three into two: each target pixel covers one and a half source pixels.
                             RowCase{"ShrinkingWeighsByCoveredArea", {0, 90, 180}, 2, {30, 150}},
                             // Doubling: bilinear between pixel centres, the ends held.
                             RowCase{"EnlargingIsBilinear", {0, 255}, 4, {0, 64, 191, 255}},
                             RowCase{"SameSizeIsACopy", {3, 250, 7, 128}, 4, {3, 250, 7, 128}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixed-point passes stay within one step of the same mixing done in
// double precision, over shrinking, enlarging and both at once.
TEST(ResampleTest, FixedPointStaysWithinOneOfExactMixing) {
    const int width = 97, height = 61;
    std::mt19937 random(7);
    std::vector<std::uint8_t> source(static_cast<std::size_t>(width) * height * 3);
    for (std::uint8_t& v : source) v = static_cast<std::uint8_t>(random());

    // Weights of target pixel t along an axis, as (source index, weight).
    auto weights = [](int sourceSize, int targetSize, int t) {
        std::vector<std::pair<int, double>> list;
        const double scale = static_cast<double>(targetSize) / sourceSize;
        auto clamp = [&](double i) { return std::clamp(static_cast<int>(i), 0, sourceSize - 1); };
        if (scale >= 1.0) {
            const double centre = (t + 0.5) / scale - 0.5, base = std::floor(centre);
            list = {{clamp(base), 1.0 - (centre - base)}, {clamp(base + 1), centre - base}};
        } else {
            const double from = t / scale, to = (t + 1) / scale;
            for (double s = std::floor(from); s < to; s += 1.0)
                list.push_back({clamp(s), (std::min(s + 1.0, to) - std::max(s, from)) * scale});
        }
        return list;
    };
    for (auto [tw, th] : {std::pair{40, 25}, {300, 200}, {150, 20}, {13, 90}, {97, 61}}) {
        std::vector<std::uint8_t> target(static_cast<std::size_t>(tw) * th * 3);
        Resample(TopDownView<const std::uint8_t>(source.data(), width, height), WholeAxis(width, tw),
                 WholeAxis(height, th), TopDownView(target.data(), tw, th));
        int worst = 0;
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                for (int c = 0; c < 3; ++c) {
                    double exact = 0.0;
                    for (auto [sy, wy] : weights(height, th, y))
                        for (auto [sx, wx] : weights(width, tw, x))
                            exact += wy * wx * source[(static_cast<std::size_t>(sy) * width + sx) * 3 + c];
                    const int got = target[(static_cast<std::size_t>(y) * tw + x) * 3 + c];
                    worst = std::max(worst, static_cast<int>(std::abs(got - std::lround(exact))));
                }
        EXPECT_LE(worst, 1) << tw << "x" << th;
    }
}

// A fine checkerboard shrunk a lot is grey, not black or white: every
// source pixel counts, none is skipped.
TEST(ResampleTest, ShrinkingAveragesInsteadOfSkipping) {
    std::vector<std::uint8_t> board;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t v = ((x + y) % 2) ? 255 : 0;
            board.insert(board.end(), {v, v, v});
        }
    std::vector<std::uint8_t> out(5 * 5 * 3);
    Resample(TopDownView<const std::uint8_t>(board.data(), 64, 64), WholeAxis(64, 5), WholeAxis(64, 5),
             TopDownView(out.data(), 5, 5));
    for (std::uint8_t v : out) {
        EXPECT_GT(v, 120);
        EXPECT_LT(v, 135);
    }
}

} // namespace
} // namespace velmora
