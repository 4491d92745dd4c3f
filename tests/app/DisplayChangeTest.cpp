// The main window after the monitors change: the current list entry is shown
// again where the pictures are made for the monitors, and nothing happens
// where the desktop places the picture itself.
#include "app/WallpaperDlg.h"

#include "tests/app/FakeMainWindowView.h"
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

} // namespace
} // namespace velmora
