// The main window after the monitors change: the current list entry is shown
// again where the pictures are made for the monitors, and nothing happens
// where the desktop places the picture itself.
#include "app/WallpaperDlg.h"

#include "tests/app/FakeMainWindowView.h"
#include "tests/layout/LayoutPictures.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using fakes::FakeMainWindowView;
using fakes::FakeServices;

const std::string kKey = "Software\\Zavorovaz\\Velmora\\3.0\\";

const std::string kThreePictures = "/p/1.bmp\r\n/p/2.bmp\r\n/p/3.bmp\r\n";

struct Case {
    const char* placement; // nullptr: not stored
    const char* monitors;
    std::string list;
    std::vector<std::string> applied;
};

TEST(DisplayChangeTest, TheCurrentEntryIsShownAgainUnlessTheDesktopPlacesItItselfOrThereIsNone) {
    const Case cases[] = {
        {nullptr, nullptr, kThreePictures, {}},
        {"desktop", "same", kThreePictures, {}},
        {"fill", nullptr, kThreePictures, {"/p/2.bmp"}},
        {nullptr, "each", kThreePictures, {"/p/2.bmp"}},
        {"desktop", "span", kThreePictures, {"/p/2.bmp"}},
        {"centre", "same", kThreePictures, {"/p/2.bmp"}},
        {"bogus", "bogus", kThreePictures, {}},
        {"fill", "each", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement ? c.placement : "-") + "/" + (c.monitors ? c.monitors : "-"));
        FakeServices fake;
        FakeMainWindowView view;
        CWallpaperDlg dialog{fake, view};
        fake.dir.Write("windows/Velmora.LST", c.list);
        fake.store.values[kKey + "freq"] = "0";
        fake.store.values[kKey + "pick"] = "1";
        fake.store.values[kKey + "lastindex"] = "2";
        if (c.placement) fake.store.values[kKey + "placement"] = c.placement;
        if (c.monitors) fake.store.values[kKey + "monitors"] = c.monitors;
        dialog.OnInitDialog();
        fake.wallpaper.paths.clear();
        fake.store.writes.clear();

        dialog.OnDisplayChanged();
        EXPECT_EQ(fake.wallpaper.paths, c.applied);
        // Showing the same entry again is no change: the position stays.
        EXPECT_TRUE(fake.store.writes.empty());
    }
}

TEST(DisplayChangeTest, EachMonitorGetsItsPictureAgainForTheMonitorsAsTheyAreNow) {
    FakeServices fake;
    FakeMainWindowView view;
    CWallpaperDlg dialog{fake, view};
    std::string list;
    for (int n = 1; n <= 3; ++n) {
        const std::string picture = fake.dir.File("p" + std::to_string(n) + ".bmp");
        test::WriteBmp(picture, test::Solid(16, 9, test::kGrey));
        list += picture + "\r\n";
    }
    fake.dir.Write("windows/Velmora.LST", list);
    fake.store.values[kKey + "freq"] = "0";
    fake.store.values[kKey + "pick"] = "1";
    fake.store.values[kKey + "lastindex"] = "2";
    fake.store.values[kKey + "monitors"] = "each";
    dialog.OnInitDialog();
    fake.wallpaper.plans.clear();

    // A monitor added since: the current entry on the left one, the
    // following entry on the new one, each at its present size.
    fake.monitors.monitors = {{"DP-1", 0, 0, 64, 36}, {"HDMI-1", 64, 0, 32, 24}};
    dialog.OnDisplayChanged();
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u);
    const DisplayPlan& plan = fake.wallpaper.plans[0];
    EXPECT_EQ(plan.picture, fake.dir.File("p2.bmp"));
    ASSERT_EQ(plan.monitors.size(), 2u);
    EXPECT_EQ(plan.monitors[0].monitor.name, "DP-1");
    EXPECT_EQ(plan.monitors[0].source, fake.dir.File("p2.bmp"));
    EXPECT_EQ(plan.monitors[1].monitor.name, "HDMI-1");
    EXPECT_EQ(plan.monitors[1].source, fake.dir.File("p3.bmp"));
    EXPECT_EQ(test::ReadBmp(plan.monitors[1].rendered).width, 32);
}

} // namespace
} // namespace velmora
