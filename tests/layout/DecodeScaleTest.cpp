#include "layout/DecodeScale.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DecodeScaleTest, TheSmallestEighthsThatKeepAPixelForEveryPixelShown) {
    const struct {
        int width, height;
        Placement placement;
        int areaWidth, areaHeight;
        int eighths;
    } cases[] = {
        // A 24-megapixel photo covering a 4K monitor needs 0.64 of it: 6/8.
        {6000, 4000, Placement::Fill, 3840, 2160, 6},
        {6000, 4000, Placement::Desktop, 3840, 2160, 6},
        // ... and 0.32 on a 1920 x 1080 one: 3/8.
        {6000, 4000, Placement::Fill, 1920, 1080, 3},
        // Fit is ruled by the other axis: 1620 x 1080 of it, 0.27: 3/8.
        {6000, 4000, Placement::Fit, 1920, 1080, 3},
        {6000, 4000, Placement::Blur, 1920, 1080, 3},
        // Fit onto a 4K monitor: 3240 x 2160, 0.54: 5/8.
        {6000, 4000, Placement::Fit, 3840, 2160, 5},
        // Stretch takes the larger of its two scales.
        {6000, 4000, Placement::Stretch, 1920, 2160, 5},
        // An exact eighth is enough as it is.
        {6000, 4000, Placement::Fill, 3000, 2000, 4},
        {8000, 8000, Placement::Fill, 1000, 1000, 1},
        // Tiny areas still keep one eighth.
        {6000, 4000, Placement::Fill, 10, 10, 1},
        // Shown at its own size, or larger: all of it.
        {6000, 4000, Placement::Tile, 1920, 1080, 8},
        {6000, 4000, Placement::Centre, 1920, 1080, 8},
        {1280, 720, Placement::Fill, 1920, 1080, 8},
        {1920, 1080, Placement::Fill, 1920, 1080, 8},
        // Nothing to show on: the picture as it is.
        {6000, 4000, Placement::Fill, 0, 1080, 8},
        {0, 4000, Placement::Fill, 1920, 1080, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SharpScaleEighths(c.width, c.height, c.placement, c.areaWidth, c.areaHeight), c.eighths)
            << c.width << "x" << c.height << " " << PlacementWord(c.placement) << " on " << c.areaWidth << "x"
            << c.areaHeight;
    }
}

TEST(DecodeScaleTest, FillShowsOnlyTheRowsBetweenItsCutEdges) {
    const struct {
        int width, height;
        Placement placement;
        int areaWidth, areaHeight, pieceY, pieceHeight;
        RowRange rows;
    } cases[] = {
        // 6000 x 4000 covering 1920 x 1080: 6000 x 3375 of it, centred.
        {6000, 4000, Placement::Fill, 1920, 1080, 0, 1080, {312, 3688}},
        {6000, 4000, Placement::Desktop, 1920, 1080, 0, 1080, {312, 3688}},
        // The upper and the lower half of a spanned area.
        {6000, 4000, Placement::Fill, 1920, 2160, 0, 1080, {0, 2000}},
        {6000, 4000, Placement::Fill, 1920, 2160, 1080, 1080, {1999, 4000}}, // rounded outwards
        // A portrait picture on a wide monitor: a third of its rows.
        {3000, 4500, Placement::Fill, 1920, 1080, 0, 1080, {1406, 3094}},
        // Cut at the sides only, or placements that show every row.
        {6000, 2000, Placement::Fill, 1920, 1080, 0, 1080, {0, 2000}},
        {6000, 4000, Placement::Fit, 1920, 1080, 0, 1080, {0, 4000}},
        {6000, 4000, Placement::Blur, 1920, 1080, 0, 1080, {0, 4000}},
        {6000, 4000, Placement::Stretch, 1920, 1080, 0, 1080, {0, 4000}},
        {6000, 4000, Placement::Centre, 1920, 1080, 0, 1080, {0, 4000}},
        {6000, 4000, Placement::Tile, 1920, 1080, 0, 1080, {0, 4000}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            ShownRows(c.width, c.height, c.placement, c.areaWidth, c.areaHeight, c.pieceY, c.pieceHeight),
            c.rows)
            << c.width << "x" << c.height << " " << PlacementWord(c.placement) << " rows " << c.pieceY << "+"
            << c.pieceHeight << " of " << c.areaWidth << "x" << c.areaHeight;
    }
}

TEST(DecodeScaleTest, SixAndSevenEighthsDecodeWhole) {
    const int expected[] = {1, 1, 2, 3, 4, 5, 8, 8, 8};
    for (int need = 0; need <= 8; ++need) EXPECT_EQ(DecodeEighthsFor(need), expected[need]) << need;
}

} // namespace
} // namespace velmora
