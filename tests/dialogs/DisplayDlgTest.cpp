/*
 * Checks CDisplayDlg against an in-memory settings store and a FakeDisplayView. Stored words are
 * put in place first, then Open runs OnInitDialog, and the tests read which radio buttons ended up
 * checked. Clicks go through the view to OnCommand, where OK writes both choices and Cancel writes
 * none. The last table needs no clicks: it feeds monitor layouts to the dialog and compares the
 * scaled rectangles it returns.
 */
#include "dialogs/DisplayDlg.h"

#include "uidata/Resources.h"
#include "tests/dialogs/FakeDialogViews.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::FakeDisplayView;
using fakes::FakeServices;

// Ends in a backslash because the value names are appended to it directly.
const std::string kKey = "Software\\Zavorovaz\\Velmora\\3.0\\";

// Hands the dialog a fixed layout in the order the test lists it, so any sorting seen in the
// result was done by the dialog.
class FixedMonitors final : public MonitorSource {
public:
    std::vector<Monitor> Monitors() override { return monitors; }
    std::vector<Monitor> monitors;
};

class DisplayDlgTest : public ::testing::Test {
protected:
    void Open() { EXPECT_TRUE(dialog.OnInitDialog(view)); }
    // The one checked radio button of `run`; 0 when none or more than one.
    int CheckedOf(std::initializer_list<int> run) {
        // The first checked id is kept, and a second turns found into -1, which is non-zero and so
        // stays -1 for a third. This works as long as the control ids are positive. An id the view
        // has never set reads as unchecked.
        int found = 0;
        for (int id : run)
            if (view.checked[id]) found = found ? -1 : id;
        return found < 0 ? 0 : found;
    }
    int CheckedPlacement() {
        return CheckedOf({kCtlPlacementDesktop, kCtlPlacementCentre, kCtlPlacementTile, kCtlPlacementStretch,
                          kCtlPlacementFit, kCtlPlacementFill, kCtlPlacementBlur});
    }
    int CheckedMonitors() { return CheckedOf({kCtlMonitorsSame, kCtlMonitorsEach, kCtlMonitorsSpan}); }

    // Must stay ahead of dialog, which is constructed from it; members are built in the order they
    // are declared.
    FakeServices fake;
    CDisplayDlg dialog{fake};
    FakeDisplayView view;
};

struct OpeningCase {
    std::optional<std::string> placement, monitors; // stored words; nullopt: not stored
    int placementRadio, monitorsRadio;
};

class DisplayOpening : public DisplayDlgTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(DisplayOpening, ChecksOneRadioButtonOfEachRunFromTheStore) {
    const OpeningCase& c = GetParam();
    // The fixture has already built the dialog, so these words take effect because they are stored
    // before Open.
    if (c.placement) fake.store.values[kKey + "placement"] = *c.placement;
    if (c.monitors) fake.store.values[kKey + "monitors"] = *c.monitors;
    Open();
    EXPECT_EQ(CheckedPlacement(), c.placementRadio);
    EXPECT_EQ(CheckedMonitors(), c.monitorsRadio);
    // Opening must not write defaults back, even when a value is missing or holds an unknown word.
    EXPECT_TRUE(fake.store.writes.empty());
    EXPECT_FALSE(view.endResult.has_value());
}

// A missing or unknown word falls back to the desktop placement and the same picture on the
// monitors. Matching is case-sensitive: "span" selects the span button, while "Span" in the last
// row counts as unknown.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayOpening,
    ::testing::Values(OpeningCase{std::nullopt, std::nullopt, kCtlPlacementDesktop, kCtlMonitorsSame},
                      OpeningCase{"centre", "each", kCtlPlacementCentre, kCtlMonitorsEach},
                      OpeningCase{"fill", "span", kCtlPlacementFill, kCtlMonitorsSpan},
                      OpeningCase{"tile", "same", kCtlPlacementTile, kCtlMonitorsSame},
                      OpeningCase{"blur", "each", kCtlPlacementBlur, kCtlMonitorsEach},
                      // Words the store may hold but the program does not know.
                      OpeningCase{"zoom", "Span", kCtlPlacementDesktop, kCtlMonitorsSame}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::to_string(info.index); });

// The second click in the placement run must replace the first and leave the monitor run as it
// was, so "fit" is stored beside "span" and "stretch" is gone.
TEST_F(DisplayDlgTest, OkStoresBothChoicesAndTheRunsDoNotClearEachOther) {
    Open();
    view.Click(dialog, kCtlPlacementStretch);
    view.Click(dialog, kCtlMonitorsSpan);
    view.Click(dialog, kCtlPlacementFit); // a second click in the first run
    EXPECT_EQ(CheckedPlacement(), kCtlPlacementFit);
    EXPECT_EQ(CheckedMonitors(), kCtlMonitorsSpan);

    EXPECT_TRUE(view.Click(dialog, kIdOk));
    EXPECT_EQ(fake.store.values[kKey + "placement"], "fit");
    EXPECT_EQ(fake.store.values[kKey + "monitors"], "span");
    EXPECT_EQ(dialog.Chosen().placement, Placement::Fit);
    EXPECT_EQ(dialog.Chosen().monitors, MonitorMode::Span);
    EXPECT_EQ(view.endResult, kIdOk);
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(DisplayDlgTest, CancelAndOtherEventsStoreNothing) {
    fake.store.values[kKey + "placement"] = "tile";
    Open();
    view.Click(dialog, kCtlPlacementFill);
    // A double click on the OK id is not the Clicked event, so the dialog reports it as unhandled
    // and stays open.
    EXPECT_FALSE(dialog.OnCommand(kIdOk, ControlEvent::DoubleClicked));
    EXPECT_FALSE(view.endResult.has_value());
    EXPECT_TRUE(view.Click(dialog, kIdCancel));
    EXPECT_EQ(view.endResult, kIdCancel);
    EXPECT_TRUE(fake.store.writes.empty());
    // Fill was checked in the view, but Chosen still gives the stored placement, since a choice is
    // not taken over until OK.
    EXPECT_EQ(dialog.Chosen().placement, Placement::Tile);
}

// ------------------------------------------------------------------ drawing

struct ShapesCase {
    const char* name;
    std::optional<std::vector<Monitor>> monitors; // nullopt: no monitor source
    int width, height;
    // Corners are left, top, right, bottom within the area, followed by the monitor's name.
    std::vector<MonitorShape> shapes;
};

class DisplayShapes : public DisplayDlgTest, public ::testing::WithParamInterface<ShapesCase> {};

TEST_P(DisplayShapes, ScaleTheLayoutIntoTheArea) {
    const ShapesCase& c = GetParam();
    FixedMonitors source;
    if (c.monitors) {
        source.monitors = *c.monitors;
        // Set before Open, and left alone when the case has no source, which is a different case
        // from a source with an empty list.
        fake.services.monitors = &source;
    }
    Open();
    EXPECT_EQ(dialog.MonitorShapes(c.width, c.height), c.shapes);
}

// The layout keeps a margin of 8 on each side, is scaled to fit the rest and is centred. For
// UnequalPair, 592 by 400 leaves 576 by 384, and the layout is 5760 by 2160, so the scale is 0.1.
// DP-1 becomes 384 by 216, and the spare 168 in height puts its top at 8 + 84 = 92 and its bottom
// at 308. HDMI-1 starts at 392, where DP-1 ends. In AreaTooSmall the margins use up the whole
// width of 16, so no shape is left.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayShapes,
    ::testing::Values(
        // No source, or a source that names none: one monitor, centred.
        ShapesCase{"NoSource", std::nullopt, 208, 132, {{8, 12, 200, 120, "Monitor"}}},
        ShapesCase{"NoneNamed", std::vector<Monitor>{}, 208, 132, {{8, 12, 200, 120, "Monitor"}}},
        // Unequal monitors side by side, given right one first: drawn in
        // layout order, touching, bottoms apart, one scale for both.
        ShapesCase{"UnequalPair",
                   std::vector<Monitor>{{"HDMI-1", 3840, 0, 1920, 1080}, {"DP-1", 0, 0, 3840, 2160}},
                   592,
                   400,
                   {{8, 92, 392, 308, "DP-1"}, {392, 92, 584, 200, "HDMI-1"}}},
        // A monitor left of and above the origin.
        ShapesCase{"NegativeOrigin",
                   std::vector<Monitor>{{"B", 0, 0, 100, 100}, {"A", -100, -50, 100, 100}},
                   216,
                   166,
                   {{8, 8, 108, 108, "A"}, {108, 58, 208, 158, "B"}}},
        // A monitor without area is left out.
        ShapesCase{"ZeroSized",
                   std::vector<Monitor>{{"X", 0, 0, 0, 768}, {"Y", 0, 0, 1024, 768}},
                   120,
                   100,
                   {{8, 11, 112, 89, "Y"}}},
        // A mirrored monitor (the same rectangle) is drawn once.
        ShapesCase{"Mirrored",
                   std::vector<Monitor>{
                       {"DP-1", 0, 0, 100, 100}, {"HDMI-1", 0, 0, 100, 100}, {"DP-2", 100, 0, 100, 100}},
                   216,
                   116,
                   {{8, 8, 108, 108, "DP-1"}, {108, 8, 208, 108, "DP-2"}}},
        ShapesCase{"AreaTooSmall", std::nullopt, 16, 40, {}}),
    [](const ::testing::TestParamInfo<ShapesCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora
