/*
 * Checks ScaleToCover on small pictures built byte by byte, where the right result can be worked
 * out by hand. A solid picture shows that scaling leaves colours alone, pictures with differing
 * columns or rows show what is cropped and which row comes first, and empty input must give an
 * empty result. Pixels are three bytes, rows follow each other without padding, and the output
 * uses the same layout.
 */
#include "layout/CoverScaling.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velmora {
namespace {

std::vector<std::uint8_t> Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    return pixels;
}

TEST(ScaleToCoverTest, KeepsSolidColoursAtAnySize) {
    const auto source = Solid(7, 5, 200, 10, 60);
    for (auto [w, h] : {std::pair{1, 1}, {7, 5}, {3, 2}, {64, 48}, {10, 100}, {333, 17}}) {
        const auto out = ScaleToCover(source.data(), 7, 5, w, h);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(w * h * 3));
        for (std::size_t i = 0; i < out.size(); i += 3) {
            ASSERT_EQ(out[i], 200);
            ASSERT_EQ(out[i + 1], 10);
            ASSERT_EQ(out[i + 2], 60);
        }
    }
}

TEST(ScaleToCoverTest, KeepsTheAspectAndCropsTheOverhangEvenly) {
    // Four columns: blue, red, red, green. A square area shows only the
    // middle half: red everywhere, no blue or green at the edges.
    std::vector<std::uint8_t> source;
    // Covering a square takes the full height of 2, so 2 of the 4 columns fit: one is cut on each
    // side, which leaves columns 1 and 2, both red.
    for (int y = 0; y < 2; ++y) source.insert(source.end(), {0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255, 0});
    for (int size : {2, 4, 50}) {
        const auto out = ScaleToCover(source.data(), 4, 2, size, size);
        for (int x : {0, size / 2, size - 1}) {
            const std::uint8_t* p = &out[static_cast<std::size_t>((size / 2) * size + x) * 3];
            EXPECT_EQ(p[0], 255) << size << " at " << x;
            EXPECT_EQ(p[2], 0) << size << " at " << x;
        }
    }
    // Rows top first: a tall area keeps the top half black, the bottom white.
    std::vector<std::uint8_t> halves = Solid(2, 4, 0, 0, 0);
    // A row is 2 * 3 = 6 bytes, so bytes 12 to 23 are rows 2 and 3.
    for (int i = 12; i < 24; ++i) halves[i] = 255;
    const auto out = ScaleToCover(halves.data(), 2, 4, 1, 4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3 * 3], 255);
}

TEST(ScaleToCoverTest, EmptyInputGivesNothing) {
    const auto source = Solid(2, 2, 1, 2, 3);
    // Each call breaks one argument: no pixels, no source width, no target width.
    EXPECT_TRUE(ScaleToCover(nullptr, 2, 2, 4, 4).empty());
    EXPECT_TRUE(ScaleToCover(source.data(), 0, 2, 4, 4).empty());
    EXPECT_TRUE(ScaleToCover(source.data(), 2, 2, 0, 4).empty());
}

} // namespace
} // namespace velmora
