/*
 * Checks how one chosen picture becomes what the desktop receives: either a bare path, or a
 * DisplayPlan with files rendered for the monitors. A table first covers FollowingPositions, which
 * picks the list entries for the further monitors. The SetWallpaper tests then store placement and
 * monitor words in a fake settings store, call the function and read the paths and plans that the
 * fake wallpaper recorded. The last group drives a Schedule over a four-entry list file, starting
 * from three monitors in Each mode. Recorded plans pile up between calls, so a test that reads
 * index 0 again clears them first.
 */
#include "common/FileOps.h"
#include "rotation/Schedule.h"
#include "tests/layout/LayoutPictures.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::TempDir;

// ------------------------------------------------------- following entries

struct FollowingCase {
    const char* name;
    // Positions count from 1, as the expected lists show; 0 is accepted too and stands for the
    // last entry.
    std::int32_t position;
    std::int32_t entryCount;
    std::int32_t pick;
    std::size_t count;
    // Each answer is an index into the positions still left, not a position itself. With 1, 2, 4,
    // 5 left, a draw of 2 gives position 4.
    std::vector<std::int32_t> draws; // what the random source answers, in turn
    std::vector<std::int32_t> expected;
};

class FollowingPositionsTest : public ::testing::TestWithParam<FollowingCase> {};

TEST_P(FollowingPositionsTest, FollowsTheRotation) {
    const FollowingCase& c = GetParam();
    std::size_t next = 0;
    const auto positions = FollowingPositions(c.position, c.entryCount, c.pick, c.count, [&](std::int32_t n) {
        // The random source must never be asked to choose among nothing, so the range has to be
        // refilled before it runs empty.
        EXPECT_GT(n, 0);
        // Once the scripted answers are used up the source answers 0, the first position left, so
        // a case with too few draws stays predictable.
        return next < c.draws.size() ? c.draws[next++] : 0;
    });
    EXPECT_EQ(positions, c.expected);
}

// In the wrapping random case the current position is 2 of 3, so 1 and 3 are left and two draws of
// 0 take them in turn. The refilled round then gives 2 for a draw of 1. The last draw, 7, is
// beyond any range a three-entry list can offer, and the expected result is the first position, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FollowingPositionsTest,
    ::testing::Values(
        FollowingCase{"InOrderTheNextOnes", 2, 5, PICK_IN_ORDER, 2, {}, {3, 4}},
        FollowingCase{"InOrderWrapsToTheFirst", 4, 5, PICK_IN_ORDER, 3, {}, {5, 1, 2}},
        FollowingCase{"InOrderAShortListRepeats", 1, 2, PICK_IN_ORDER, 3, {}, {2, 1, 2}},
        FollowingCase{"InOrderOneEntryEverywhere", 1, 1, PICK_IN_ORDER, 2, {}, {1, 1}},
        // Unshown positions (the current one left out) are 1, 2, 4, 5: draws
        // pick among what is left, so none comes twice.
        FollowingCase{"RandomNeverRepeatsWhileItCan", 3, 5, PICK_RANDOM, 4, {2, 2, 0, 0}, {4, 5, 1, 2}},
        // Every position shown: the next round may repeat, the current one too.
        FollowingCase{"RandomWrapsOnceAllAreShown", 2, 3, PICK_RANDOM, 4, {0, 0, 1, 7}, {1, 3, 2, 1}},
        // A draw of 0 names the last entry, as the list reads it.
        FollowingCase{"RandomCurrentZeroIsTheLast", 0, 3, PICK_RANDOM, 2, {1, 0}, {2, 1}},
        FollowingCase{"EmptyListHasNone", 1, 0, PICK_IN_ORDER, 2, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ----------------------------------------------------------- SetWallpaper

std::string Key(const std::string& name) { return std::string("Software\\Zavorovaz\\Velmora\\3.0\\") + name; }

class SetWallpaperDisplayTest : public ::testing::Test {
protected:
    SetWallpaperDisplayTest() {
        // The right-hand monitor is listed first on purpose: its left edge is 96, where the 96
        // wide DP-1 ends. The tests can then tell sorting by position from keeping the source's
        // order. Sizes are a twentieth of real ones to keep the rendered files small; 1024 / 20 is
        // cut to 51.
        fake.monitors.monitors = {{"HDMI-1", 1920 / 20, 0, 1280 / 20, 1024 / 20},
                                  {"DP-1", 0, 0, 1920 / 20, 1080 / 20}};
        // Each picture has one solid colour, p1 red up to p4 white, so a single pixel of a
        // rendered file tells which picture it came from.
        for (int n = 1; n <= 4; ++n) test::WriteBmp(Picture(n), test::Solid(16, 9, kColours[n - 1]));
    }
    std::string Picture(int n) const { return fake.dir.File("p" + std::to_string(n) + ".bmp"); }
    // A null argument leaves the key absent from the store, which is a different case from storing
    // a word.
    void Store(const char* placement, const char* monitors) {
        if (placement) fake.store.values[Key("placement")] = placement;
        if (monitors) fake.store.values[Key("monitors")] = monitors;
    }
    void ExpectSetAsItIs(const std::string& path) {
        EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{path});
        EXPECT_TRUE(fake.wallpaper.plans.empty());
    }

    static constexpr test::Colour kColours[] = {test::kRed, test::kGreen, test::kBlue, test::kWhite};
    FakeServices fake;
};

TEST_F(SetWallpaperDisplayTest, TheDefaultsHandThePathOverAndRenderNothing) {
    // The words are matched exactly, including case: "Fill" and "SPAN" count as unknown, although
    // "fill" and "span" are settings that render.
    for (auto [placement, monitors] : {std::pair<const char*, const char*>{nullptr, nullptr},
                                       {"desktop", "same"},
                                       {"Fill", "SPAN"}, // not a known word: the defaults
                                       {"", "sideways"}}) {
        // Fresh services for each pair keep the stored words and recorded paths of one pass out of
        // the next. The picture itself still lies in the fixture's directory.
        FakeServices fresh;
        fresh.monitors.monitors = fake.monitors.monitors;
        if (placement) fresh.store.values[Key("placement")] = placement;
        if (monitors) fresh.store.values[Key("monitors")] = monitors;
        SetWallpaper(Picture(1), fresh,
                     [](const std::vector<Monitor>&) -> std::map<std::string, std::string> {
                         // Asking for pictures per monitor has a cost at the caller, such as
                         // random draws, so the callback must stay untouched when a single path is
                         // enough.
                         ADD_FAILURE() << "no pictures per monitor needed";
                         return {};
                     });
        EXPECT_EQ(fresh.wallpaper.paths, std::vector<std::string>{Picture(1)});
        EXPECT_TRUE(fresh.wallpaper.plans.empty());
        // The cache folder is made only when something is rendered into it, so its absence shows
        // that no rendering was begun.
        EXPECT_FALSE(std::filesystem::exists(fresh.paths.cacheDirectory));
    }
}

struct ChosenCase {
    // Null means that the setting is not stored at all, in which case the expected value is the
    // default, Desktop or Same.
    const char* placement;
    const char* monitors;
    Placement expectedPlacement;
    MonitorMode expectedMode;
    // Whether one picture across all monitors is expected as well. In the table below this is so
    // for Each and Span but not for Same.
    bool canvas;
};

class SetWallpaperPlanTest : public SetWallpaperDisplayTest,
                             public ::testing::WithParamInterface<ChosenCase> {};

TEST_P(SetWallpaperPlanTest, RendersForEveryMonitorAndHandsOverThePlan) {
    const ChosenCase& c = GetParam();
    Store(c.placement, c.monitors);
    // The callback receives the monitors and answers by monitor name, so its result does not
    // depend on their order. Only HDMI-1 is named, and only Each mode may use the answer; Same and
    // Span keep the picture that was passed in.
    SetWallpaper(Picture(1), fake, [this](const std::vector<Monitor>& ordered) {
        EXPECT_EQ(ordered.size(), 2u);
        return std::map<std::string, std::string>{{"HDMI-1", Picture(2)}};
    });
    EXPECT_TRUE(fake.wallpaper.paths.empty());
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u);
    const DisplayPlan& plan = fake.wallpaper.plans.front();
    EXPECT_EQ(plan.placement, c.expectedPlacement);
    EXPECT_EQ(plan.mode, c.expectedMode);
    EXPECT_EQ(plan.picture, Picture(1));
    ASSERT_EQ(plan.monitors.size(), 2u);
    // The plan lists monitors from left to right, the reverse of the order in which the fixture
    // supplied them.
    EXPECT_EQ(plan.monitors[0].monitor.name, "DP-1");
    EXPECT_EQ(plan.monitors[1].monitor.name, "HDMI-1");
    EXPECT_EQ(plan.monitors[1].source, c.expectedMode == MonitorMode::Each ? Picture(2) : Picture(1));
    for (const MonitorPicture& shown : plan.monitors) {
        EXPECT_EQ(ParentFolder(shown.rendered), fake.paths.cacheDirectory);
        // Reading the file back proves that it was really written and has the monitor's exact
        // size, whatever the 16 by 9 source measured.
        const RgbImage image = test::ReadBmp(shown.rendered);
        EXPECT_EQ(image.width, shown.monitor.width);
        EXPECT_EQ(image.height, shown.monitor.height);
    }
    EXPECT_EQ(plan.canvas.empty(), !c.canvas);
    if (c.canvas) {
        // The canvas spans both monitors side by side: 96 + 64 = 160 pixels.
        EXPECT_EQ(test::ReadBmp(plan.canvas).width, (1920 + 1280) / 20);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SetWallpaperPlanTest,
    ::testing::Values(ChosenCase{"fit", nullptr, Placement::Fit, MonitorMode::Same, false},
                      ChosenCase{"centre", "same", Placement::Centre, MonitorMode::Same, false},
                      ChosenCase{nullptr, "each", Placement::Desktop, MonitorMode::Each, true},
                      ChosenCase{"tile", "each", Placement::Tile, MonitorMode::Each, true},
                      ChosenCase{"desktop", "span", Placement::Desktop, MonitorMode::Span, true},
                      ChosenCase{"stretch", "span", Placement::Stretch, MonitorMode::Span, true}),
    [](const auto& info) {
        // A std::string must not be built from a null pointer, so an unset word becomes "none".
        // The joined names, such as "fit_none" and "none_each", have to be unique and free of
        // other punctuation for the test framework.
        return std::string(info.param.placement ? info.param.placement : "none") + "_" +
               (info.param.monitors ? info.param.monitors : "none");
    });

TEST_F(SetWallpaperDisplayTest, RendersOnlyWhatTheDesktopTakes) {
    Store("fill", "each");
    // Each mode would normally bring a canvas too; a desktop that cannot take one gets only the
    // files per monitor.
    fake.wallpaper.outputs.canvas = false;
    SetWallpaper(Picture(1), fake);
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u);
    EXPECT_TRUE(fake.wallpaper.plans[0].canvas.empty());
    for (const MonitorPicture& shown : fake.wallpaper.plans[0].monitors) EXPECT_FALSE(shown.rendered.empty());

    // Without this the checks on plans[0] would look at the first call's plan again.
    fake.wallpaper.plans.clear();
    // The reverse case: a desktop that takes the canvas but no files per monitor. The monitors
    // stay in the plan, with their rendered paths empty.
    fake.wallpaper.outputs = {true, false};
    SetWallpaper(Picture(1), fake);
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u);
    EXPECT_FALSE(fake.wallpaper.plans[0].canvas.empty());
    for (const MonitorPicture& shown : fake.wallpaper.plans[0].monitors) EXPECT_TRUE(shown.rendered.empty());
}

// Nothing can be rendered without the monitors' sizes: the desktop still
// hears what was asked for, so that it can say why it shows the picture
// with its own mode.
TEST_F(SetWallpaperDisplayTest, WithoutMonitorsTheDesktopGetsWhatWasAskedForAndNoMonitors) {
    const struct {
        const char* name;
        std::function<void(FakeServices&)> change;
    } cases[] = {
        {"no monitor source", [](FakeServices& f) { f.services.monitors = nullptr; }},
        {"no monitors known", [](FakeServices& f) { f.monitors.monitors.clear(); }},
        {"monitors without an area",
         [](FakeServices& f) {
             // A monitor of zero width and height offers nothing to render for, so it is left out
             // and the result equals that of an empty monitor list.
             f.monitors.monitors = {{"X", 0, 0, 0, 0}};
         }},
    };
    for (const auto& c : cases) {
        FakeServices fresh;
        fresh.monitors.monitors = fake.monitors.monitors;
        fresh.store.values[Key("placement")] = "fit";
        fresh.store.values[Key("monitors")] = "each";
        // The change comes after the stored settings and before the call, so each case differs
        // from a working setup in exactly one point.
        c.change(fresh);
        SetWallpaper(Picture(1), fresh);
        EXPECT_TRUE(fresh.wallpaper.paths.empty()) << c.name;
        ASSERT_EQ(fresh.wallpaper.plans.size(), 1u) << c.name;
        const DisplayPlan& plan = fresh.wallpaper.plans.front();
        EXPECT_EQ(plan.placement, Placement::Fit) << c.name;
        EXPECT_EQ(plan.mode, MonitorMode::Each) << c.name;
        EXPECT_EQ(plan.picture, Picture(1)) << c.name;
        EXPECT_TRUE(plan.monitors.empty()) << c.name;
        EXPECT_TRUE(plan.canvas.empty()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(fresh.paths.cacheDirectory)) << c.name;
    }
}

TEST_F(SetWallpaperDisplayTest, WithoutRenderingThePathGoesOverAsItIs) {
    const struct {
        const char* name;
        std::function<void(FakeServices&)> change;
        std::string path;
    } cases[] = {
        {"no cache folder", [](FakeServices& f) { f.paths.cacheDirectory.clear(); }, Picture(1)},
        {"an unreadable picture", [](FakeServices&) {}, fake.dir.File("missing.bmp")},
        {"no picture (clears the desktop)", [](FakeServices&) {}, ""},
    };
    for (const auto& c : cases) {
        FakeServices fresh;
        fresh.monitors.monitors = fake.monitors.monitors;
        fresh.store.values[Key("placement")] = "fill";
        fresh.store.values[Key("monitors")] = "each";
        c.change(fresh);
        SetWallpaper(c.path, fresh);
        // Here a bare path is handed over although "fill" and "each" are stored, unlike the case
        // without monitors, where a plan still carries the request.
        EXPECT_EQ(fresh.wallpaper.paths, std::vector<std::string>{c.path}) << c.name;
        EXPECT_TRUE(fresh.wallpaper.plans.empty()) << c.name;
    }
}

// --------------------------------------------------- the schedule in Each

class EachScheduleTest : public SetWallpaperDisplayTest {
protected:
    // The list file holds p1 to p4 in order, so list position n is Picture(n). DP-2 at 5000
    // becomes the rightmost of three monitors, giving the order DP-1, HDMI-1, DP-2.
    EachScheduleTest() {
        PrepareListFile(list, fake);
        std::string bytes;
        for (int n = 1; n <= 4; ++n) bytes += Picture(n) + "\r\n";
        TempDir::WriteBytes(list.listPath, bytes);
        fake.monitors.monitors.push_back({"DP-2", 5000, 0, 50, 40});
        Store("fill", "each");
        schedule.SetRandomSource([this](std::int32_t count) {
            // The count is recorded before the answer is looked up, so size() - 1 is the index of
            // the current call. A test that fills draws must therefore supply an answer for each
            // call; with draws empty, every answer is 0.
            drawCounts.push_back(count);
            return draws.empty() ? 0 : draws[drawCounts.size() - 1];
        });
        settings.freq = FREQ_EACH_RUN;
    }
    std::vector<std::string> Sources() const {
        std::vector<std::string> sources;
        // The access through at(0) throws when no plan was recorded, so a missing plan fails the
        // test instead of reading past the end.
        for (const MonitorPicture& m : fake.wallpaper.plans.at(0).monitors) sources.push_back(m.source);
        return sources;
    }

    ListState list;
    SettingsCopy settings;
    // Members are initialised in declaration order, so settings and list must stand before the
    // schedule built from them. Tests change settings after this point, and the schedule acts on
    // the changed values.
    Schedule schedule{settings, list, fake};
    std::vector<std::int32_t> draws;
    std::vector<std::int32_t> drawCounts;
};

TEST_F(EachScheduleTest, InOrderTheNextMonitorsShowTheNextEntriesWrapping) {
    settings.pick = PICK_IN_ORDER;
    // Position 2 was shown last, so the leftmost monitor gets 3, the next one 4, and the third
    // wraps to 1. Only the leftmost monitor's entry moves lastindex on, from 2 to 3.
    settings.lastindex = 2;
    schedule.RunSchedule();
    EXPECT_EQ(settings.lastindex, 3);
    EXPECT_EQ(Sources(), (std::vector<std::string>{Picture(3), Picture(4), Picture(1)}));
    // The rendered files show them too, left to right.
    const auto& monitors = fake.wallpaper.plans.at(0).monitors;
    for (std::size_t i = 0; i < 3; ++i) {
        const RgbImage image = test::ReadBmp(monitors[i].rendered);
        // The index i + 2 turns the positions 3, 4, 1 into the zero-based colours 2, 3, 0.
        EXPECT_EQ(test::PixelAt(image, 1, 1), kColours[(i + 2) % 4]) << monitors[i].monitor.name;
    }
}

TEST_F(EachScheduleTest, AtRandomTheNextMonitorsGetFurtherDrawsWithoutRepeats) {
    settings.pick = PICK_RANDOM;
    draws = {2, 1, 0}; // the chosen entry: 2; then among 1, 3, 4: 3; then among 1, 4: 1
    schedule.RunSchedule();
    // The shrinking ranges show that shown entries are taken out: four for the first choice, then
    // three, then two. The first answer is read as a list position, whereas the later ones index
    // what is left.
    EXPECT_EQ(drawCounts, (std::vector<std::int32_t>{4, 3, 2}));
    EXPECT_EQ(Sources(), (std::vector<std::string>{Picture(2), Picture(3), Picture(1)}));
}

struct ShownAgainCase {
    const char* name;
    std::int32_t pick;
    std::vector<std::int32_t> draws;
    // The four monitors' pictures once a monitor is added on the left.
    std::vector<int> again;
};

class EachShownAgainTest : public EachScheduleTest, public ::testing::WithParamInterface<ShownAgainCase> {};

TEST_P(EachShownAgainTest, EveryMonitorKeepsItsPicture) {
    const ShownAgainCase& c = GetParam();
    settings.pick = c.pick;
    settings.lastindex = 2;
    draws = c.draws;
    schedule.RunSchedule();
    const std::vector<std::string> first = Sources();
    // Kept to prove later that showing the picture again uses the remembered choice and asks the
    // random source for nothing.
    const std::vector<std::int32_t> drawn = drawCounts;

    // A new placement: the same pictures on the same monitors.
    fake.wallpaper.plans.clear();
    Store("fit", "each");
    // The first source is the chosen picture, because the leftmost monitor showed it. The same
    // path is passed again below, even after another monitor has become the leftmost.
    schedule.ShowPictureAgain(first.front());
    EXPECT_EQ(Sources(), first);

    // A monitor added on the left: the others keep theirs.
    fake.wallpaper.plans.clear();
    // Its left edge of -100 puts DP-0 before DP-1, so a mapping by index would shift every picture
    // by one; the expected lists require one tied to the monitor.
    fake.monitors.monitors.push_back({"DP-0", -100, 0, 40, 30});
    schedule.ShowPictureAgain(first.front());
    std::vector<std::string> again;
    for (int n : c.again) again.push_back(Picture(n));
    EXPECT_EQ(Sources(), again);
    EXPECT_EQ(drawCounts, drawn); // nothing drawn after the change itself
}

INSTANTIATE_TEST_SUITE_P(Picks, EachShownAgainTest,
                         ::testing::Values(
                             // In order 3, 4, 1; the new monitor gets the entry after the chosen one.
                             ShownAgainCase{"InOrder", PICK_IN_ORDER, {}, {4, 3, 4, 1}},
                             // At random 2, 3, 1; the new monitor shows the chosen one, no new draw.
                             ShownAgainCase{"AtRandom", PICK_RANDOM, {2, 1, 0}, {2, 2, 3, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EachScheduleTest, AMirroredMonitorShowsWhatItsTwinShows) {
    // HDMI-1 takes DP-1's rectangle: three outputs, two pictures.
    fake.monitors.monitors[0] = {"HDMI-1", 0, 0, 1920 / 20, 1080 / 20};
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 2;
    schedule.RunSchedule();
    // The twins share one entry, so DP-2 gets position 4 and not 1, as it would if the mirrored
    // output used up an entry of its own.
    EXPECT_EQ(Sources(), (std::vector<std::string>{Picture(3), Picture(3), Picture(4)}));
    const DisplayPlan& plan = fake.wallpaper.plans.at(0);
    // One rectangle needs one rendered file, which both outputs name.
    EXPECT_EQ(plan.monitors[0].rendered, plan.monitors[1].rendered);
    const RgbImage canvas = test::ReadBmp(plan.canvas);
    // The point lies inside the shared rectangle, where the canvas must show p3, which is blue.
    EXPECT_EQ(test::PixelAt(canvas, 10, 10), kColours[2]);
}

} // namespace
} // namespace velmora
