// Monitors added, removed or resized: the current list entry is shown
// again when the pictures were made for the monitors.
#include "app/WallpaperDlg.h"

#include "tests/app/FakeMainWindowView.h"
#include "tests/layout/LayoutPictures.h"
#include "tests/support/FakeFolders.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using fakes::FakeMainWindowView;
using fakes::FakeServices;

// The full key of the setting `name`.
std::string Key(const char* name) {
    std::string key = "Software\\Zavorovaz\\Velmora\\3.0\\";
    return key.append(name);
}

class DisplayChangeTest : public ::testing::Test {
protected:
    // The minutes mode, so start-up applies nothing; the second entry was
    // shown last.
    void Start(const std::string& list) {
        fake.dir.Write("windows/Velmora.LST", list);
        Store("freq", "0");
        Store("mins", "5.00");
        Store("pick", "1");
        Store("lastindex", "2");
        dialog.OnInitDialog();
        fake.wallpaper.paths.clear();
    }

    void Store(const char* name, std::string text) {
        fake.store.values.insert_or_assign(Key(name), std::move(text));
    }

    FakeServices fake;
    FakeMainWindowView view;
    CWallpaperDlg dialog{fake, view};
};

TEST_F(DisplayChangeTest, ShowsTheCurrentEntryAgainUnlessTheDesktopFitsIt) {
    struct Case {
        const char* placement; // nullptr: not stored
        const char* monitors;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, {}},          {"desktop", "same", {}},           {"bogus", "same", {}},
        {"fill", nullptr, {"/p/2.bmp"}}, {"desktop", "each", {"/p/2.bmp"}}, {"centre", "span", {"/p/2.bmp"}},
    };
    Start("/p/1.bmp\r\n/p/2.bmp\r\n/p/3.bmp\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement ? c.placement : "-") + " " + (c.monitors ? c.monitors : "-"));
        fake.store.values.erase(Key("placement"));
        fake.store.values.erase(Key("monitors"));
        if (c.placement) Store("placement", c.placement);
        if (c.monitors) Store("monitors", c.monitors);
        fake.wallpaper.pictures.clear();
        dialog.OnDisplayChanged();
        EXPECT_EQ(fake.wallpaper.pictures, c.shown);
    }
}

TEST_F(DisplayChangeTest, ADesktopPaintedAtTheMonitorsSizesGetsThePictureAgainWithTheDefaults) {
    // The plain X11 root: its pixmap has the size of the screen it was
    // made for.
    fake.wallpaper.followsMonitors = false;
    Start("/p/1.bmp\r\n/p/2.bmp\r\n");
    dialog.OnDisplayChanged();
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{"/p/2.bmp"}));
}

TEST_F(DisplayChangeTest, AnEmptyListShowsNothing) {
    Start("");
    Store("placement", "fit");
    dialog.OnDisplayChanged();
    EXPECT_TRUE(fake.wallpaper.paths.empty());
}

TEST_F(DisplayChangeTest, EachMonitorGetsItsPictureAgainForTheMonitorsAsTheyAreNow) {
    std::string list;
    for (const char* name : {"p1.bmp", "p2.bmp", "p3.bmp"}) {
        const std::string picture = fake.dir.File(name);
        test::WriteBmp(picture, test::Solid(16, 9, test::kGrey));
        list += picture + "\r\n";
    }
    Store("monitors", "each");
    Start(list);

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

TEST(DisplayChangeWithFolders, AFolderPictureShownNowIsTheOneShownAgain) {
    // An empty list and a folder of two pictures: the change shows the
    // first of the folder, and new display settings show it again.
    FakeServices fake;
    fakes::FakeFolderReader reader;
    fake.services.folders = &reader;
    fake.monitors.monitors = {{"DP-1", 0, 0, 32, 18}};
    for (const char* name : {"pics/a.bmp", "pics/b.bmp"}) {
        std::filesystem::create_directories(std::filesystem::path(fake.dir.File(name)).parent_path());
        test::WriteBmp(fake.dir.File(name), test::Solid(16, 9, test::kGrey));
        reader.AddFile(fake.dir.File(name));
    }
    fake.dir.Write("windows/Velmora.LST", "");
    for (const auto& [name, value] : {std::pair{"freq", "0"}, {"mins", "5.00"}, {"pick", "1"}})
        fake.store.values.insert_or_assign(Key(name), value);
    FakeMainWindowView view;
    CWallpaperDlg dialog{fake, view};
    dialog.OnInitDialog();
    ASSERT_NE(dialog.Folders(), nullptr);
    ASSERT_EQ(dialog.Folders()->Add(fake.dir.File("pics")).result, FolderAddResult::Added);
    dialog.Folders()->RefreshNow();
    const std::optional<std::string> shown = dialog.GetSchedule().ChangeNow().value;
    ASSERT_TRUE(shown.has_value());

    fake.store.values.insert_or_assign(Key("placement"), "fit");
    fake.wallpaper.plans.clear();
    fake.wallpaper.paths.clear();
    dialog.OnDisplayChanged();
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u) << "nothing shown again";
    EXPECT_EQ(fake.wallpaper.plans[0].picture, *shown);
    EXPECT_EQ(fake.wallpaper.plans[0].placement, Placement::Fit);
    EXPECT_TRUE(fake.wallpaper.paths.empty());
}

} // namespace
} // namespace velmora
