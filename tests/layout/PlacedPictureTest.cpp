#include "layout/MonitorLayout.h"
#include "layout/PlacedPicture.h"
#include "tests/layout/LayoutPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::Colour;
using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kGrey;
using test::kRed;
using test::kWhite;

struct Probe {
    int x;
    int y;
    Colour colour;
};

struct OneMonitorCase {
    const char* name;
    Placement placement;
    std::function<RgbImage()> picture;
    int width;
    int height;
    std::vector<Probe> probes;
};

// Red, blue, green columns of ten: only the middle one is red.
RgbImage ThreeColumns() {
    return test::MakePicture(30, 10, [](int x, int) {
        return x < 10 ? test::kBlue : x < 20 ? test::kRed : test::kGreen;
    });
}

// Grey with a red top-left pixel: shows where every tile starts.
RgbImage MarkedTile() {
    return test::MakePicture(3, 2, [](int x, int y) { return x == 0 && y == 0 ? test::kRed : test::kGrey; });
}

const OneMonitorCase kOneMonitorCases[] = {
    // 20x10 fitted into 160x40 is 80x40 at x = 40: black bars left and right.
    {"FitBarsLeftAndRight",
     Placement::Fit,
     [] { return test::Quarters(20, 10); },
     160,
     40,
     {{0, 20, kBlack},
      {39, 20, kBlack},
      {120, 20, kBlack},
      {159, 0, kBlack},
      {42, 2, kRed},
      {117, 2, kGreen},
      {42, 37, kBlue},
      {117, 37, kWhite}}},
    // 20x10 fitted into 40x100 is 40x20 at y = 40: black bars above and below.
    {"FitBarsAboveAndBelow",
     Placement::Fit,
     [] { return test::Quarters(20, 10); },
     40,
     100,
     {{20, 0, kBlack},
      {20, 39, kBlack},
      {20, 60, kBlack},
      {0, 42, kRed},
      {39, 42, kGreen},
      {0, 57, kBlue},
      {39, 57, kWhite}}},
    {"FitSameAspectHasNoBars",
     Placement::Fit,
     [] { return test::Quarters(20, 10); },
     60,
     30,
     {{0, 0, kRed}, {59, 0, kGreen}, {0, 29, kBlue}, {59, 29, kWhite}}},
    // Covered and cropped evenly: only the middle column shows.
    {"FillCropsSidesEvenly",
     Placement::Fill,
     ThreeColumns,
     20,
     20,
     {{0, 0, kRed}, {19, 10, kRed}, {10, 19, kRed}}},
    // 20x10 covering 160x40 is 160x80 with 20 rows cut at the top and bottom.
    {"FillCropsTopAndBottomEvenly",
     Placement::Fill,
     [] { return test::Quarters(20, 10); },
     160,
     40,
     {{0, 0, kRed}, {159, 0, kGreen}, {0, 39, kBlue}, {159, 39, kWhite}, {0, 15, kRed}, {0, 24, kBlue}}},
    {"DesktopCoversLikeFill", Placement::Desktop, ThreeColumns, 20, 20, {{0, 0, kRed}, {19, 19, kRed}}},
    // Each axis on its own: the quarters become quarters of a tall monitor.
    {"StretchScalesEachAxis",
     Placement::Stretch,
     [] { return test::Quarters(20, 10); },
     40,
     100,
     {{0, 0, kRed}, {39, 0, kGreen}, {0, 99, kBlue}, {39, 99, kWhite}, {5, 40, kRed}, {5, 59, kBlue}}},
    // Own size at (10, 15): its quarter edges stay ten pixels apart.
    {"CentreSmallerHasBlackAround",
     Placement::Centre,
     [] { return test::Quarters(20, 10); },
     40,
     40,
     {{9, 20, kBlack},
      {30, 20, kBlack},
      {20, 14, kBlack},
      {20, 25, kBlack},
      {10, 15, kRed},
      {19, 19, kRed},
      {20, 19, kGreen},
      {19, 20, kBlue},
      {29, 24, kWhite}}},
    // A 40x40 picture on 20x10 shows its middle: the quarters meet at (10, 5).
    {"CentreLargerIsCroppedEvenly",
     Placement::Centre,
     [] { return test::Quarters(40, 40); },
     20,
     10,
     {{9, 4, kRed}, {10, 4, kGreen}, {9, 5, kBlue}, {10, 5, kWhite}, {0, 0, kRed}, {19, 9, kWhite}}},
    {"TileRepeatsFromTheTopLeft",
     Placement::Tile,
     MarkedTile,
     8,
     5,
     {{0, 0, kRed},
      {3, 0, kRed},
      {6, 0, kRed},
      {0, 2, kRed},
      {6, 4, kRed},
      {1, 0, kGrey},
      {2, 1, kGrey},
      {7, 4, kGrey},
      {0, 1, kGrey}}},
};

class OneMonitorTest : public ::testing::TestWithParam<OneMonitorCase> {};

TEST_P(OneMonitorTest, ShowsThePlacementAtTheProvingPixels) {
    const OneMonitorCase& c = GetParam();
    const RgbImage picture = c.picture();
    const RgbImage shown = RenderForMonitor(ViewOf(picture), c.placement, c.width, c.height);
    ASSERT_EQ(shown.width, c.width);
    ASSERT_EQ(shown.height, c.height);
    for (const Probe& probe : c.probes)
        EXPECT_EQ(test::PixelAt(shown, probe.x, probe.y), probe.colour)
            << "at " << probe.x << ", " << probe.y;
}

INSTANTIATE_TEST_SUITE_P(Placements, OneMonitorTest, ::testing::ValuesIn(kOneMonitorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ spans

struct SpanCase {
    const char* name;
    std::vector<Monitor> monitors;
};

const SpanCase kSpanCases[] = {
    {"SideBySideUnequal", {{"A", 0, 0, 64, 36}, {"B", 64, 0, 30, 50}}},
    {"StackedWithOffset", {{"A", 10, 0, 40, 30}, {"B", 0, 30, 64, 36}}},
    {"ApartWithAGap", {{"A", 0, 0, 20, 20}, {"B", 35, 12, 25, 18}}},
    {"NegativeOrigin", {{"L", -30, 5, 30, 20}, {"R", 0, 0, 50, 40}}},
};

const Placement kAllPlacements[] = {Placement::Desktop, Placement::Centre, Placement::Tile,
                                    Placement::Stretch, Placement::Fit,    Placement::Fill,
                                    Placement::Blur};

// A picture whose every pixel differs from its neighbours, so a piece
// out of place by one pixel shows.
RgbImage Ramp(int width, int height) {
    return test::MakePicture(width, height, [](int x, int y) {
        return Colour{static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 7),
                      static_cast<std::uint8_t>((x * y) & 0xff)};
    });
}

class SpanTest : public ::testing::TestWithParam<SpanCase> {};

// Each monitor's piece is exactly its part of the picture rendered once for
// the whole bounding box: the span runs on across the monitors' edges.
TEST_P(SpanTest, PiecesAreTheMonitorsPartsOfOneWholePicture) {
    const Box box = BoundingBox(GetParam().monitors);
    for (const RgbImage& picture : {Ramp(37, 23), Ramp(120, 45)}) {
        for (Placement placement : kAllPlacements) {
            const RgbImage whole = RenderForMonitor(ViewOf(picture), placement, box.width, box.height);
            for (const Monitor& m : GetParam().monitors) {
                const RgbImage piece = RenderSpanPiece(ViewOf(picture), placement, box, m);
                ASSERT_EQ(piece.width, m.width);
                ASSERT_EQ(piece.height, m.height);
                for (int y = 0; y < m.height; ++y)
                    for (int x = 0; x < m.width; ++x)
                        ASSERT_EQ(test::PixelAt(piece, x, y),
                                  test::PixelAt(whole, m.x - box.x + x, m.y - box.y + y))
                            << PlacementWord(placement) << " " << m.name << " at " << x << ", " << y << " of "
                            << picture.width << "x" << picture.height;
            }
        }
    }
}

// The canvas holds every monitor's picture at its place and black where
// no monitor is.
TEST_P(SpanTest, CanvasPutsEachPictureAtItsMonitorAndBlackElsewhere) {
    const std::vector<Monitor>& monitors = GetParam().monitors;
    const Box box = BoundingBox(monitors);
    const Colour colours[] = {kRed, kGreen};
    std::vector<RgbImage> pictures;
    for (std::size_t i = 0; i < monitors.size(); ++i)
        pictures.push_back(test::Solid(monitors[i].width, monitors[i].height, colours[i]));
    const RgbImage canvas = ComposeCanvas(monitors, {&pictures[0], &pictures[1]});
    ASSERT_EQ(canvas.width, box.width);
    ASSERT_EQ(canvas.height, box.height);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            Colour expected = kBlack;
            for (std::size_t i = 0; i < monitors.size(); ++i) {
                const Monitor& m = monitors[i];
                if (x + box.x >= m.x && x + box.x < m.x + m.width && y + box.y >= m.y &&
                    y + box.y < m.y + m.height)
                    expected = colours[i];
            }
            ASSERT_EQ(test::PixelAt(canvas, x, y), expected) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SpanTest, ::testing::ValuesIn(kSpanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Spanned with Fit across a wide pair, a picture of the pair's aspect fills
// both; the seam between them runs through the middle of the picture.
TEST(SpanPlacementTest, OnePictureRunsAcrossUnequalMonitors) {
    const std::vector<Monitor> monitors{{"A", 0, 10, 40, 20}, {"B", 40, 0, 40, 40}};
    const Box box = BoundingBox(monitors);
    ASSERT_EQ(box, (Box{0, 0, 80, 40}));
    const RgbImage picture = test::Quarters(20, 10);
    const RgbImage left = RenderSpanPiece(ViewOf(picture), Placement::Fit, box, monitors[0]);
    const RgbImage right = RenderSpanPiece(ViewOf(picture), Placement::Fit, box, monitors[1]);
    // Monitor A shows rows 10 to 29 of the box: red above blue.
    EXPECT_EQ(test::PixelAt(left, 5, 0), kRed);
    EXPECT_EQ(test::PixelAt(left, 5, 19), kBlue);
    EXPECT_EQ(test::PixelAt(right, 35, 0), kGreen);
    EXPECT_EQ(test::PixelAt(right, 35, 39), kWhite);
}

// Pictures of extreme shapes on large areas: a cover or a fit then lies
// billions of pixels past the area, or is one pixel thick. Only small
// pieces are rendered (at the corners and in the middle), which is all the
// placement arithmetic needs and keeps the test light.
struct ExtremeShapeCase {
    const char* name;
    Placement placement;
    int pictureWidth;
    int pictureHeight;
    int areaWidth;
    int areaHeight;
    // Where the picture shows, in area coordinates; grey inside, black outside.
    int shownLeft, shownTop, shownRight, shownBottom;
};

class ExtremeShapeTest : public ::testing::TestWithParam<ExtremeShapeCase> {};

const ExtremeShapeCase kExtremeShapeCases[] = {
    {"WideLineFillsUhd", Placement::Fill, 4000000, 1, 3840, 2160, 0, 0, 3840, 2160},
    {"TallLineFillsUhd", Placement::Fill, 1, 4000000, 3840, 2160, 0, 0, 3840, 2160},
    {"WideLineCoversLikeFill", Placement::Desktop, 4000000, 1, 3840, 2160, 0, 0, 3840, 2160},
    {"OnePixelFillsEightK", Placement::Fill, 1, 1, 7680, 4320, 0, 0, 7680, 4320},
    {"OnePixelStretchesOverEightK", Placement::Stretch, 1, 1, 7680, 4320, 0, 0, 7680, 4320},
    {"OnePixelFitsEightKAsItsHeight", Placement::Fit, 1, 1, 7680, 4320, 1680, 0, 6000, 4320},
    // Fitted, the line keeps at least one pixel of thickness, centred.
    {"WideLineFitsAsOneRow", Placement::Fit, 4000000, 1, 3840, 2160, 0, 1079, 3840, 1080},
    {"TallLineFitsAsOneColumn", Placement::Fit, 1, 4000000, 3840, 2160, 1919, 0, 1920, 2160},
    {"WideLineSpansEightK", Placement::Stretch, 4000000, 1, 7680, 4320, 0, 0, 7680, 4320},
};

TEST_P(ExtremeShapeTest, PlacesThePictureWithoutLeavingTheArithmeticsRange) {
    const ExtremeShapeCase& c = GetParam();
    const RgbImage picture = test::Solid(c.pictureWidth, c.pictureHeight, kGrey);
    constexpr int kPiece = 4;
    const auto shown = [&c](int x, int y) {
        return x >= c.shownLeft && x < c.shownRight && y >= c.shownTop && y < c.shownBottom;
    };
    const int xs[] = {0, c.shownLeft, c.shownRight - kPiece / 2, c.areaWidth / 2 - 1, c.areaWidth - kPiece};
    const int ys[] = {0, c.shownTop, c.shownBottom - kPiece / 2, c.areaHeight / 2 - 1, c.areaHeight - kPiece};
    for (int px : xs) {
        for (int py : ys) {
            const int pieceX = std::clamp(px, 0, c.areaWidth - kPiece);
            const int pieceY = std::clamp(py, 0, c.areaHeight - kPiece);
            RgbImage piece = NewPicture(kPiece, kPiece);
            RenderPlaced(ViewOf(picture), c.placement, c.areaWidth, c.areaHeight, pieceX, pieceY,
                         ViewOf(piece));
            for (int y = 0; y < kPiece; ++y)
                for (int x = 0; x < kPiece; ++x)
                    ASSERT_EQ(test::PixelAt(piece, x, y), shown(pieceX + x, pieceY + y) ? kGrey : kBlack)
                        << "at " << pieceX + x << ", " << pieceY + y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ExtremeShapeTest, ::testing::ValuesIn(kExtremeShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrderMonitorsTest, LeftEdgeFirstThenTopEdge) {
    std::vector<Monitor> monitors{
        {"C", 1920, 1080, 10, 10}, {"B", 1920, 0, 10, 10}, {"A", 0, 500, 10, 10}, {"Z", -1280, 900, 10, 10}};
    OrderMonitors(monitors);
    std::vector<std::string> names;
    for (const Monitor& m : monitors) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Z", "A", "B", "C"}));
}

// Windows tiles a wallpaper from the primary monitor's top-left, the
// layout's (0, 0): turned for that, the canvas shows every monitor its own
// part also when monitors stand left of or above the primary one.
struct TiledCase {
    const char* name;
    std::vector<Monitor> monitors;
};

const TiledCase kTiledCases[] = {
    {"PrimaryAlone", {{"P", 0, 0, 40, 30}}},
    {"PrimaryAndOneRight", {{"P", 0, 0, 40, 30}, {"R", 40, 5, 20, 20}}},
    {"OneLeft", {{"L", -40, 0, 40, 30}, {"P", 0, 0, 50, 30}}},
    {"OneAbove", {{"A", 0, -20, 40, 20}, {"P", 0, 0, 40, 30}}},
    {"OneLeftAndHigher", {{"L", -30, -10, 30, 20}, {"P", 0, 0, 40, 30}}},
    {"OneLeftAndLower", {{"L", -25, 15, 25, 20}, {"P", 0, 0, 40, 30}}},
    {"OneOnEachSide", {{"L", -40, 0, 40, 30}, {"P", 0, 0, 40, 30}, {"R", 40, -5, 20, 20}}},
    {"AllLeftOfTheOrigin", {{"L", -70, -30, 30, 30}, {"M", -40, -30, 40, 30}}},
};

class TiledCanvasTest : public ::testing::TestWithParam<TiledCase> {};

int Wrapped(int value, int size) { return (value % size + size) % size; }

TEST_P(TiledCanvasTest, TiledFromTheOriginEachMonitorShowsItsOwnPicture) {
    const std::vector<Monitor>& monitors = GetParam().monitors;
    const Box box = BoundingBox(monitors);
    // Every pixel tells its monitor and its place on it.
    std::vector<RgbImage> pictures;
    for (std::size_t i = 0; i < monitors.size(); ++i)
        pictures.push_back(test::MakePicture(monitors[i].width, monitors[i].height, [i](int x, int y) {
            return Colour{static_cast<std::uint8_t>(100 + i), static_cast<std::uint8_t>(x),
                          static_cast<std::uint8_t>(y)};
        }));
    std::vector<const RgbImage*> parts;
    for (const RgbImage& picture : pictures) parts.push_back(&picture);
    const RgbImage tiled = TiledFromOrigin(ComposeCanvas(monitors, parts), box);
    ASSERT_EQ(tiled.width, box.width);
    ASSERT_EQ(tiled.height, box.height);
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Monitor& m = monitors[i];
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                // The tile that covers the monitor's pixel starts at a
                // multiple of the canvas's size from the origin.
                const Colour shown =
                    test::PixelAt(tiled, Wrapped(m.x + x, box.width), Wrapped(m.y + y, box.height));
                ASSERT_EQ(shown, test::PixelAt(pictures[i], x, y))
                    << m.name << " at (" << x << ", " << y << ")";
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiledCanvasTest, ::testing::ValuesIn(kTiledCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TiledCanvasTest, ACanvasThatIsNotTheBoxsGivesNothing) {
    const RgbImage canvas = test::Solid(40, 30, kRed);
    EXPECT_FALSE(TiledFromOrigin(canvas, Box{-10, 0, 50, 30}).pixels);
    EXPECT_FALSE(TiledFromOrigin(RgbImage{}, Box{0, 0, 0, 0}).pixels);
}

} // namespace
} // namespace velmora
