/*
 * Runs RenderDisplay on small pictures and reads the written bitmaps back to see which picture
 * landed where. The fixture writes one solid bitmap per colour into a temporary directory, Request
 * describes a change, and a test alters that request, renders it and compares the plan and its
 * files. A pixel's colour therefore tells its source picture. The later tests run several changes
 * against one cache folder, where the set number in a file name decides what is removed; one
 * drives RenderedSets directly.
 */
#include "layout/DisplayRender.h"
#include "layout/RenderedSets.h"
#include "tests/layout/LayoutPictures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::TempDir;
using test::Colour;

class DisplayRenderTest : public ::testing::Test {
protected:
    // The members are ready although they are declared further down: they are initialised before
    // this body runs, dir first.
    DisplayRenderTest() {
        for (const auto& [name, colour] : colours_) test::WriteBmp(Picture(name), test::Solid(16, 9, colour));
    }
    std::string Picture(const std::string& name) const { return dir.File(name + ".bmp"); }
    std::string Cache() const { return dir.File("cache"); }
    // Stretch fills a monitor of any shape with no bars and no cropping, so a solid picture must
    // colour the whole area. The chosen picture is red; tests that need another source set it
    // afterwards.
    DisplayRequest Request(MonitorMode mode, std::vector<Monitor> monitors) const {
        DisplayRequest request;
        request.placement = Placement::Stretch;
        request.mode = mode;
        request.picture = Picture("red");
        request.monitors = std::move(monitors);
        request.cacheFolder = Cache();
        return request;
    }
    // The colour and size of a rendered file, from its middle.
    static void ExpectShows(const std::string& file, int width, int height, Colour colour) {
        // A failed ASSERT leaves this helper, not the test that called it, so the caller goes on
        // to its next check.
        const RgbImage image = test::ReadBmp(file);
        ASSERT_EQ(image.width, width) << file;
        ASSERT_EQ(image.height, height) << file;
        EXPECT_EQ(test::PixelAt(image, width / 2, height / 2), colour) << file;
    }

    TempDir dir;
    const std::map<std::string, Colour> colours_{
        {"red", test::kRed}, {"green", test::kGreen}, {"blue", test::kBlue}, {"white", test::kWhite}};
};

// Three monitors handed over out of order: B above C at the right, A left.
const std::vector<Monitor> kThree{{"C", 64, 36, 32, 18}, {"B", 64, 0, 48, 36}, {"A", 0, 10, 64, 36}};

TEST_F(DisplayRenderTest, EachGivesTheMonitorsTheirPicturesLeftToRightThenTopDown) {
    DisplayRequest request = Request(MonitorMode::Each, kThree);
    request.pictureFor = {{"B", Picture("green")}, {"C", Picture("blue")}};
    const std::optional<DisplayPlan> plan = RenderDisplay(request);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->monitors.size(), 3u);
    const struct {
        const char* name;
        std::string source;
        Colour colour;
    } expected[] = {{"A", Picture("red"), test::kRed},
                    {"B", Picture("green"), test::kGreen},
                    {"C", Picture("blue"), test::kBlue}};
    // Ordered by x, then y: A at x 0, then B and C, both at x 64, with B's y of 0 before C's 36. A
    // has no entry in pictureFor and falls back to the chosen red.
    for (std::size_t i = 0; i < 3; ++i) {
        const MonitorPicture& shown = plan->monitors[i];
        EXPECT_EQ(shown.monitor.name, expected[i].name);
        EXPECT_EQ(shown.source, expected[i].source);
        ExpectShows(shown.rendered, shown.monitor.width, shown.monitor.height, expected[i].colour);
    }
    EXPECT_EQ(plan->picture, Picture("red"));
    // The canvas: 112 x 54 from (0, 0); nothing below A's left or above it.
    const RgbImage canvas = test::ReadBmp(plan->canvas);
    // B's right edge gives 64 + 48 = 112, C's bottom edge 36 + 18 = 54.
    ASSERT_EQ(canvas.width, 112);
    ASSERT_EQ(canvas.height, 54);
    EXPECT_EQ(test::PixelAt(canvas, 10, 20), test::kRed);
    EXPECT_EQ(test::PixelAt(canvas, 100, 10), test::kGreen);
    EXPECT_EQ(test::PixelAt(canvas, 80, 50), test::kBlue);
    // A starts at y 10, so row 5 is above it; C ends at x 96, so column 100 is beside it. Both
    // spots belong to no monitor and stay black.
    EXPECT_EQ(test::PixelAt(canvas, 10, 5), test::kBlack);
    EXPECT_EQ(test::PixelAt(canvas, 100, 45), test::kBlack);
}

TEST_F(DisplayRenderTest, EachShowsTheChosenPictureWhereNoOtherCanBeRead) {
    DisplayRequest request = Request(MonitorMode::Each, kThree);
    // An unreadable entry for one monitor must not fail the plan; B falls back just as if it had
    // no entry.
    request.pictureFor = {{"B", dir.File("missing.bmp")}};
    const std::optional<DisplayPlan> plan = RenderDisplay(request);
    ASSERT_TRUE(plan);
    for (const MonitorPicture& shown : plan->monitors) {
        EXPECT_EQ(shown.source, Picture("red")) << shown.monitor.name;
        ExpectShows(shown.rendered, shown.monitor.width, shown.monitor.height, test::kRed);
    }
}

TEST_F(DisplayRenderTest, SameRendersOncePerMonitorSizeAndComposesNoCanvas) {
    const std::optional<DisplayPlan> plan = RenderDisplay(
        Request(MonitorMode::Same, {{"A", 0, 0, 40, 30}, {"B", 40, 0, 40, 30}, {"C", 80, 0, 20, 30}}));
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->monitors.size(), 3u);
    // A and B are both 40 x 30 and show the same picture, so one file serves both; C, 20 wide,
    // needs its own.
    EXPECT_EQ(plan->monitors[0].rendered, plan->monitors[1].rendered);
    EXPECT_NE(plan->monitors[0].rendered, plan->monitors[2].rendered);
    ExpectShows(plan->monitors[2].rendered, 20, 30, test::kRed);
    EXPECT_TRUE(plan->canvas.empty());
}

TEST_F(DisplayRenderTest, SameComposesTheCanvasForADesktopThatDrawsOnePictureAcrossAll) {
    // Two monitors of one size share a rendered picture; the canvas shows it
    // on both.
    DisplayRequest same = Request(MonitorMode::Same, {{"A", 0, 0, 40, 30}, {"B", 40, 0, 40, 30}});
    same.outputs = {true, false, true};
    const std::optional<DisplayPlan> plan = RenderDisplay(same);
    ASSERT_TRUE(plan);
    for (const MonitorPicture& shown : plan->monitors) EXPECT_TRUE(shown.rendered.empty());
    const RgbImage canvas = test::ReadBmp(plan->canvas);
    ASSERT_EQ(canvas.width, 80);
    EXPECT_EQ(test::PixelAt(canvas, 20, 15), test::kRed);
    EXPECT_EQ(test::PixelAt(canvas, 60, 15), test::kRed);
    EXPECT_EQ(TempDir::NamesIn(Cache()).size(), 1u);
}

// Blur is drawn by no desktop: the desktops that keep one picture get the
// composed layout, so it is made in Same too, with every monitor's picture
// (also those that share a file) at its place.
TEST_F(DisplayRenderTest, BlurComposesTheCanvasInSameWithSharedPictures) {
    DisplayRequest request =
        Request(MonitorMode::Same, {{"A", 0, 0, 40, 30}, {"B", 40, 0, 40, 30}, {"C", 80, 0, 20, 30}});
    request.placement = Placement::Blur;
    const std::optional<DisplayPlan> plan = RenderDisplay(request);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->monitors.size(), 3u);
    EXPECT_EQ(plan->monitors[0].rendered, plan->monitors[1].rendered);
    ASSERT_FALSE(plan->canvas.empty());
    const RgbImage canvas = test::ReadBmp(plan->canvas);
    ASSERT_EQ(canvas.width, 100);
    ASSERT_EQ(canvas.height, 30);
    // Shared or not, a monitor's file must appear unchanged at its x. The monitors here start at y
    // 0, so a row of the file is the same row of the canvas.
    for (const MonitorPicture& shown : plan->monitors) {
        const RgbImage own = test::ReadBmp(shown.rendered);
        for (int y = 0; y < shown.monitor.height; y += 7)
            for (int x = 0; x < shown.monitor.width; x += 3)
                ASSERT_EQ(test::PixelAt(canvas, shown.monitor.x + x, y), test::PixelAt(own, x, y))
                    << shown.monitor.name << " at " << x << ", " << y;
    }
}

TEST_F(DisplayRenderTest, SpanRendersOnePictureAcrossAllMonitors) {
    test::WriteBmp(Picture("quarters"), test::Quarters(20, 10));
    DisplayRequest request = Request(MonitorMode::Span, {{"R", 40, 0, 40, 40}, {"L", 0, 10, 40, 20}});
    request.picture = Picture("quarters");
    const std::optional<DisplayPlan> plan = RenderDisplay(request);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->monitors.size(), 2u);
    const RgbImage left = test::ReadBmp(plan->monitors[0].rendered);
    const RgbImage right = test::ReadBmp(plan->monitors[1].rendered);
    EXPECT_EQ(plan->monitors[0].monitor.name, "L");
    // The monitors span 80 x 40, with the quarters meeting at (40, 20). L starts at y 10, so its
    // row 0 is row 10 of the span, in the red quarter, and its row 19 is row 29, in the blue one.
    EXPECT_EQ(test::PixelAt(left, 5, 0), test::kRed);
    EXPECT_EQ(test::PixelAt(left, 5, 19), test::kBlue);
    EXPECT_EQ(test::PixelAt(right, 35, 0), test::kGreen);
    EXPECT_EQ(test::PixelAt(right, 35, 39), test::kWhite);
    const RgbImage canvas = test::ReadBmp(plan->canvas);
    EXPECT_EQ(canvas.width, 80);
    EXPECT_EQ(test::PixelAt(canvas, 5, 5), test::kBlack); // above L
}

TEST_F(DisplayRenderTest, NothingToRenderGivesNoPlan) {
    const struct {
        const char* name;
        std::function<void(DisplayRequest&)> change;
    } cases[] = {
        {"no monitors", [](DisplayRequest& r) { r.monitors.clear(); }},
        {"monitors without an area",
         [](DisplayRequest& r) {
             r.monitors = {{"A", 0, 0, 0, 30}};
         }},
        {"no cache folder", [](DisplayRequest& r) { r.cacheFolder.clear(); }},
        {"a file where the cache folder goes", [this](DisplayRequest& r) { r.cacheFolder = Picture("red"); }},
        {"the chosen picture unreadable", [this](DisplayRequest& r) { r.picture = dir.File("missing.bmp"); }},
        {"a monitor too large to render",
         [](DisplayRequest& r) {
             // 32768 x 16384 is 536,870,912 pixels, about 1.6 GB at three bytes each. One such
             // monitor fails the whole plan, including the three that can be rendered.
             r.monitors.push_back({"Huge", 99, 0, 1 << 15, 1 << 14});
         }},
    };
    for (const auto& c : cases) {
        DisplayRequest request = Request(MonitorMode::Each, kThree);
        c.change(request);
        EXPECT_FALSE(RenderDisplay(request)) << c.name;
    }
}

// ----------------------------------------------------------- rendered sets

TEST_F(DisplayRenderTest, EveryChangeGetsNewNamesAndOnlyTheLastSetsAreKept) {
    // Not a set's file, and there before the first change, so removing old sets must pass it by.
    dir.Write("cache/notes.txt", "mine");
    std::vector<std::vector<std::string>> sets;
    for (int change = 0; change < 5; ++change) {
        const std::optional<DisplayPlan> plan = RenderDisplay(Request(MonitorMode::Each, kThree));
        ASSERT_TRUE(plan);
        // A set is four files here: the canvas and one for each of the three monitors.
        std::vector<std::string> files{plan->canvas};
        for (const MonitorPicture& shown : plan->monitors) files.push_back(shown.rendered);
        // The comparison includes sets already removed: a name, once used, must not come back with
        // other content.
        for (const auto& earlier : sets)
            for (const std::string& file : files)
                EXPECT_EQ(std::find(earlier.begin(), earlier.end(), file), earlier.end()) << file;
        sets.push_back(files);
    }
    // Set i survives when at most kKeptSets - 1 sets came after it. If two were kept, 3 + 2 >= 5
    // would hold for the fourth set and 2 + 2 >= 5 would fail for the third.
    for (std::size_t i = 0; i < sets.size(); ++i)
        for (const std::string& file : sets[i])
            EXPECT_EQ(std::filesystem::exists(file), i + RenderedSets::kKeptSets >= sets.size()) << file;
    // Nothing else there: no half-written file, and what is not ours stays.
    std::size_t kept = 0;
    for (const std::string& name : TempDir::NamesIn(Cache())) {
        if (name == "notes.txt") continue;
        EXPECT_EQ(name.rfind("velmora-", 0), 0u) << name;
        ++kept;
    }
    EXPECT_EQ(kept, RenderedSets::kKeptSets * 4);
    EXPECT_EQ(dir.Read("cache/notes.txt"), "mine");
}

TEST_F(DisplayRenderTest, AFailedChangeLeavesTheShownSetInPlace) {
    const std::optional<DisplayPlan> shown = RenderDisplay(Request(MonitorMode::Same, kThree));
    ASSERT_TRUE(shown);
    // Had failed changes counted as sets, several in a row could push the shown one out of those
    // kept.
    for (int i = 0; i < 4; ++i) {
        DisplayRequest failing = Request(MonitorMode::Same, kThree);
        failing.monitors.push_back({"Huge", 99, 0, 1 << 15, 1 << 14});
        ASSERT_FALSE(RenderDisplay(failing));
    }
    for (const MonitorPicture& m : shown->monitors)
        ExpectShows(m.rendered, m.monitor.width, m.monitor.height, test::kRed);
    // The failed ones left nothing behind and do not count among the kept.
    std::set<std::uint64_t> sets;
    // NumberOf takes a bare name here and a full path below. The dereference relies on the cache
    // holding set files alone; the std::set folds the files of one number into one entry.
    for (const std::string& name : TempDir::NamesIn(Cache())) sets.insert(*RenderedSets::NumberOf(name));
    EXPECT_EQ(sets, (std::set<std::uint64_t>{*RenderedSets::NumberOf(shown->monitors[0].rendered)}));
}

TEST_F(DisplayRenderTest, ASetterThatRemovesTheSetsItselfFindsEveryOneStillThere) {
    // A burst of changes while the desktop tool is still busy: each set is
    // still there when the tool gets to it.
    std::vector<std::string> canvases;
    for (int change = 0; change < 5; ++change) {
        DisplayRequest request = Request(MonitorMode::Each, kThree);
        // RenderDisplay then leaves earlier sets alone, and clearing them is left to a separate
        // RemoveBefore call, as made below.
        request.setterRemovesSets = true;
        const std::optional<DisplayPlan> plan = RenderDisplay(request);
        ASSERT_TRUE(plan);
        canvases.push_back(plan->canvas);
    }
    for (const std::string& canvas : canvases) EXPECT_TRUE(std::filesystem::exists(canvas)) << canvas;
    // Numbering starts at 1 in a fresh cache, so the fifth change has number 5.
    EXPECT_EQ(RenderedSets::NumberOf(canvases.back()), 5u);
    // The bound is exclusive: sets 1 to 4 go and set 5 stays.
    RenderedSets::RemoveBefore(Cache(), 5);
    EXPECT_EQ(TempDir::NamesIn(Cache()).size(), 4u); // the last set's three monitors and canvas
    EXPECT_EQ(RenderedSets::NumberOf("/c/other-3-1.bmp"), std::nullopt);
}

TEST(RenderedSetsTest, NumbersFollowTheHighestSetFoundAndIgnoreOtherNames) {
    TempDir dir;
    // Two of these names are set files, 7 and 12. The others lack a part after the number, have no
    // number, or start with another word, so 99 and 500 do not count and the next set is 13.
    for (const char* name :
         {"velmora-7-1.bmp", "velmora-12-canvas.bmp", "velmora-99.bmp", "velmora-x-1.bmp", "other-500-1.bmp"})
        dir.Write(std::string("cache/") + name, "x");
    RenderedSets sets(dir.File("cache"));
    ASSERT_TRUE(sets.Begin());
    EXPECT_EQ(sets.Number(), 13u);
    const std::string file = sets.Write("2", test::Solid(3, 2, test::kGreen));
    EXPECT_EQ(file, dir.File("cache/velmora-13-2.bmp"));
    // Set 7 goes, 12 and 13 stay, and the names that are not set files are left alone whatever
    // number they hold.
    sets.RemoveOld();
    EXPECT_EQ(TempDir::NamesIn(dir.File("cache")),
              (std::vector<std::string>{"other-500-1.bmp", "velmora-12-canvas.bmp", "velmora-13-2.bmp",
                                        "velmora-99.bmp", "velmora-x-1.bmp"}));
}

// Only the files the desktop takes are rendered and written.
TEST_F(DisplayRenderTest, WritesOnlyTheOutputsTheDesktopTakes) {
    const struct {
        const char* name;
        MonitorMode mode;
        bool perMonitor, canvas;
    } cases[] = {
        {"canvas only", MonitorMode::Span, false, true},
        {"per monitor only", MonitorMode::Each, true, false},
        {"neither", MonitorMode::Each, false, false},
        {"neither in same", MonitorMode::Same, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, because the files are counted at the end and earlier cases would
        // add theirs.
        std::filesystem::remove_all(Cache());
        DisplayRequest request = Request(c.mode, kThree);
        // Takes effect in Each; in Same and Span the plan goes on naming the chosen red picture as
        // B's source.
        request.pictureFor = {{"B", Picture("green")}};
        request.outputs.perMonitor = c.perMonitor;
        request.outputs.canvas = c.canvas;
        const std::optional<DisplayPlan> plan = RenderDisplay(request);
        ASSERT_TRUE(plan);
        ASSERT_EQ(plan->monitors.size(), 3u);
        // The canvas flag alone brings no canvas in Same: the last case sets it, and the plan's
        // canvas must still be empty.
        const bool composed = c.canvas && c.mode != MonitorMode::Same;
        EXPECT_EQ(plan->canvas.empty(), !composed);
        if (composed) {
            const RgbImage canvas = test::ReadBmp(plan->canvas);
            EXPECT_EQ(test::PixelAt(canvas, 10, 20), test::kRed);
        }
        std::size_t files = 0;
        for (const MonitorPicture& shown : plan->monitors) {
            EXPECT_EQ(shown.rendered.empty(), !c.perMonitor) << shown.monitor.name;
            if (!shown.rendered.empty()) ++files;
        }
        // What each monitor shows is named either way.
        EXPECT_EQ(plan->monitors[1].source, c.mode == MonitorMode::Each ? Picture("green") : Picture("red"));
        std::size_t written = 0;
        // The folder may not exist when nothing was written, and directory_iterator throws on a
        // missing one.
        if (std::filesystem::exists(Cache()))
            for (const auto& entry : std::filesystem::directory_iterator(Cache()))
                written += entry.is_regular_file();
        // The three monitors differ in size, so none share a file: the counts are 1, 3, 0 and 0
        // for the four cases.
        EXPECT_EQ(written, files + (composed ? 1 : 0));
    }
}

TEST_F(DisplayRenderTest, AMirroredMonitorSharesItsTwinsPictureAndIsComposedOnce) {
    DisplayRequest request =
        Request(MonitorMode::Each, {{"A", 0, 0, 64, 36}, {"A-clone", 0, 0, 64, 36}, {"B", 64, 0, 32, 18}});
    // A-clone has A's place and size, so its own entry loses: it shows A's red picture from A's
    // file instead of blue.
    request.pictureFor = {{"A-clone", Picture("blue")}, {"B", Picture("green")}};
    const std::optional<DisplayPlan> plan = RenderDisplay(request);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->monitors.size(), 3u);
    EXPECT_EQ(plan->monitors[1].source, Picture("red"));
    EXPECT_EQ(plan->monitors[1].rendered, plan->monitors[0].rendered);
    EXPECT_EQ(plan->monitors[2].source, Picture("green"));
    EXPECT_EQ(test::PixelAt(test::ReadBmp(plan->canvas), 30, 20), test::kRed);
}

} // namespace
} // namespace velmora
