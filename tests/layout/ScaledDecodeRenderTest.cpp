// Folder pictures decoded at libjpeg's smaller scalings: each monitor must
// still get as many pixels as it shows, so the rendered files match those
// of a full-size decode closely, and the placement is where a full-size
// picture would be.
#include "layout/DisplayRender.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/layout/LayoutPictures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::TempDir;

// Fine detail: a grating of 8 pixels a period along both axes, which a
// decode at a third of the picture's size still holds and one at a
// sixth loses; a white frame marks the edges.
std::vector<std::uint8_t> FineGrating(int width, int height) {
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(width) * height * 3);
    constexpr double kTurn = 2.0 * 3.14159265358979 / 8.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            const double wave = std::sin(kTurn * x) * std::sin(kTurn * y);
            const auto value = static_cast<std::uint8_t>(edge ? 255 : std::lround(128 + 100 * wave));
            std::uint8_t* p = &samples[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = value;
            p[1] = static_cast<std::uint8_t>(value / 2 + 40);
            p[2] = static_cast<std::uint8_t>(255 - value);
        }
    return samples;
}

double Psnr(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height) return 0.0;
    const std::size_t count = static_cast<std::size_t>(a.width) * a.height * 3;
    double squares = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double d = static_cast<double>(a.pixels[i]) - b.pixels[i];
        squares += d * d;
    }
    return squares == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * count / squares);
}

class ScaledDecodeRenderTest : public ::testing::Test {
protected:
    // Odd sizes, so that the smaller decodes round their last pixel up.
    static constexpr int kWidth = 1601, kHeight = 1201;

    ScaledDecodeRenderTest() {
        const std::vector<std::uint8_t> samples = FineGrating(kWidth, kHeight);
        fixtures::WriteJpeg(photo_, samples, kWidth, kHeight, 3, 98);
        // The picture before compression, in bitmap order.
        original_ = test::MakePicture(kWidth, kHeight, [&](int x, int y) {
            const std::uint8_t* p = &samples[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            return test::Colour{p[2], p[1], p[0]};
        });
    }

    DisplayRequest Request(Placement placement, MonitorMode mode, std::vector<Monitor> monitors,
                           const std::string& cache) const {
        DisplayRequest request;
        request.placement = placement;
        request.mode = mode;
        request.picture = photo_;
        request.monitors = std::move(monitors);
        request.cacheFolder = dir_.File(cache);
        request.outputs.perMonitor = true;
        return request;
    }

    // Renders `request` decoded smaller and decoded whole: each monitor's
    // file must be as close to the original picture rendered for it as the
    // whole decode's is (the smaller decode may be closer: its colours are
    // not upsampled).
    void ExpectAsFaithfulAsWhole(DisplayRequest request, const char* label) const {
        DisplayRequest whole = request;
        whole.cacheFolder += "-whole";
        request.decodeSmaller = true;
        const std::optional<DisplayPlan> smaller = RenderDisplay(request);
        const std::optional<DisplayPlan> full = RenderDisplay(whole);
        ASSERT_TRUE(smaller && full) << label;
        ASSERT_EQ(smaller->monitors.size(), full->monitors.size()) << label;
        const Box box = BoundingBox(request.monitors);
        for (std::size_t i = 0; i < full->monitors.size(); ++i) {
            const Monitor& m = full->monitors[i].monitor;
            const RgbImage ideal =
                request.mode == MonitorMode::Span
                    ? RenderSpanPiece(ViewOf(original_), request.placement, box, m)
                    : RenderForMonitor(ViewOf(original_), request.placement, m.width, m.height);
            const double fromSmaller = Psnr(test::ReadBmp(smaller->monitors[i].rendered), ideal);
            const double fromWhole = Psnr(test::ReadBmp(full->monitors[i].rendered), ideal);
            EXPECT_GT(fromSmaller, fromWhole - 0.5) << label << ", monitor " << m.name;
        }
    }

    TempDir dir_;
    std::string photo_ = dir_.File("photo.jpg");
    RgbImage original_;
};

TEST_F(ScaledDecodeRenderTest, EveryPlacementKeepsItsSharpnessAndItsPlace) {
    const Placement placements[] = {Placement::Fill,    Placement::Fit,  Placement::Blur,
                                    Placement::Stretch, Placement::Tile, Placement::Centre};
    for (const Placement placement : placements) {
        // Half and a third of the picture's width: 4/8 and 3/8 of it.
        ExpectAsFaithfulAsWhole(
            Request(placement, MonitorMode::Same, {{"A", 0, 0, 800, 450}, {"B", 800, 0, 533, 400}},
                    std::string(PlacementWord(placement))),
            PlacementWord(placement).data());
    }
    ExpectAsFaithfulAsWhole(
        Request(Placement::Fill, MonitorMode::Span, {{"A", 0, 0, 400, 450}, {"B", 400, 0, 400, 450}}, "span"),
        "span"); // Fill decodes only the rows it shows: of each monitor, and of each
    // piece of a span whose monitors are above one another.
    ExpectAsFaithfulAsWhole(Request(Placement::Fill, MonitorMode::Span,
                                    {{"A", 0, 0, 900, 300}, {"B", 0, 300, 900, 200}}, "span-stacked"),
                            "span-stacked");
}

TEST_F(ScaledDecodeRenderTest, ThePictureIsDecodedForTheLargestMonitorShowingIt) {
    // The small monitor comes first; the large one needs twice its pixels.
    ExpectAsFaithfulAsWhole(Request(Placement::Fill, MonitorMode::Same,
                                    {{"small", 0, 0, 400, 300}, {"large", 400, 0, 800, 600}}, "same"),
                            "same");
    // Three of one shape: the one half as wide is made from the largest's
    // picture, the one four fifths as wide from the picture itself.
    ExpectAsFaithfulAsWhole(
        Request(Placement::Fill, MonitorMode::Same,
                {{"small", 0, 0, 400, 225}, {"large", 400, 0, 800, 450}, {"mid", 1200, 0, 640, 360}},
                "shape"),
        "shape");
    // In Each the large monitor's own picture is missing: it shows the
    // chosen one, which was first decoded for the small monitor alone.
    DisplayRequest each = Request(Placement::Fill, MonitorMode::Each,
                                  {{"small", 0, 0, 400, 300}, {"large", 400, 0, 800, 600}}, "each");
    each.pictureFor = {{"large", dir_.File("missing.jpg")}};
    ExpectAsFaithfulAsWhole(each, "each");
}

} // namespace
} // namespace velmora
