// The `blur` placement at its proving pixels: the picture fitted as `fit`
// fits it, the bars a wide, smooth blur of its cover at half brightness.
#include "layout/MonitorLayout.h"
#include "tests/layout/LayoutPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace velmora {
namespace {

using test::Colour;

struct Rect {
    int x, y, width, height;
    bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

struct BarsCase {
    const char* name;
    int pictureWidth, pictureHeight;
    bool stripesAcross; // stripes run across the area's longer side
    int areaWidth, areaHeight;
    Rect fitted;
};

// Red and white stripes four pixels wide: red is full in every pixel, the
// other two channels jump from nothing to full at each stripe's edge.
RgbImage Stripes(int width, int height, bool vertical) {
    return test::MakePicture(width, height, [vertical](int x, int y) {
        return ((vertical ? x : y) / 4) % 2 == 0 ? test::kRed : test::kWhite;
    });
}

const BarsCase kBarsCases[] = {
    // 40x20 fitted into 640x160 is 320x160 at x = 160: bars left and right.
    {"BarsLeftAndRight", 40, 20, true, 640, 160, {160, 0, 320, 160}},
    // 20x40 fitted into 160x640 is 160x320 at y = 160: bars above and below.
    {"BarsAboveAndBelow", 20, 40, false, 160, 640, {0, 160, 160, 320}},
};

class BlurBarsTest : public ::testing::TestWithParam<BarsCase> {};

TEST_P(BlurBarsTest, CentreIsTheFittedPictureAndTheBarsAreDimSmoothAndNotBlack) {
    const BarsCase& c = GetParam();
    const RgbImage picture = Stripes(c.pictureWidth, c.pictureHeight, c.stripesAcross);
    const RgbImage blurred = RenderForMonitor(ViewOf(picture), Placement::Blur, c.areaWidth, c.areaHeight);
    const RgbImage fitted = RenderForMonitor(ViewOf(picture), Placement::Fit, c.areaWidth, c.areaHeight);
    ASSERT_EQ(blurred.width, c.areaWidth);
    ASSERT_EQ(blurred.height, c.areaHeight);
    for (int y = 0; y < c.areaHeight; ++y) {
        for (int x = 0; x < c.areaWidth; ++x) {
            const Colour here = test::PixelAt(blurred, x, y);
            if (c.fitted.Holds(x, y)) {
                ASSERT_EQ(here, test::PixelAt(fitted, x, y)) << "fitted picture at " << x << ", " << y;
                continue;
            }
            // Full red dimmed to half, never black; the stripes' other
            // channels blurred into a soft wave.
            ASSERT_EQ(here.c0, 128) << x << ", " << y;
            ASSERT_LE(here.c1, 128) << x << ", " << y;
            ASSERT_EQ(here.c1, here.c2) << x << ", " << y;
            // No blocks and no stripe edges: neighbours within the bar
            // differ by a few steps at most.
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= c.areaWidth || ny >= c.areaHeight || c.fitted.Holds(nx, ny)) continue;
                ASSERT_LE(std::abs(test::PixelAt(blurred, nx, ny).c1 - here.c1), 3)
                    << "step from " << x << ", " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BlurBarsTest, ::testing::ValuesIn(kBarsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each bar shows the part of the picture's cover beside it: a picture blue
// at the left and green at the right gives a dim blue bar at the left and a
// dim green one at the right.
TEST(BlurPlacementTest, EachBarShowsTheCoverOfThePictureBesideIt) {
    const RgbImage picture =
        test::MakePicture(40, 20, [](int x, int) { return x < 20 ? test::kBlue : test::kGreen; });
    const RgbImage shown = RenderForMonitor(ViewOf(picture), Placement::Blur, 640, 160);
    for (int y : {0, 80, 159}) {
        EXPECT_EQ(test::PixelAt(shown, 10, y), (Colour{0, 0, 128})) << y;
        EXPECT_EQ(test::PixelAt(shown, 630, y), (Colour{0, 128, 0})) << y;
    }
}

// A picture of the monitor's own shape has no bars: blur shows it as fit.
TEST(BlurPlacementTest, WithoutBarsItIsFit) {
    const RgbImage picture = Stripes(32, 18, true);
    const RgbImage blurred = RenderForMonitor(ViewOf(picture), Placement::Blur, 64, 36);
    const RgbImage fitted = RenderForMonitor(ViewOf(picture), Placement::Fit, 64, 36);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(test::PixelAt(blurred, x, y), test::PixelAt(fitted, x, y));
}

} // namespace
} // namespace velmora
