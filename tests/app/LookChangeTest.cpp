// The picture follows the system's look once a folder is marked dark: at
// start-up and at once when the look changes, the schedule going on.
#include "app/WallpaperDlg.h"

#include "tests/app/FakeMainWindowView.h"
#include "tests/layout/LayoutPictures.h"
#include "tests/support/FakeFolders.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace velmora {
namespace {

using fakes::FakeMainWindowView;
using fakes::FakeServices;

std::string Key(const char* name) { return std::string("Software\\Zavorovaz\\Velmora\\3.0\\") + name; }

// A list of one entry, a folder "day" and a folder "night" (marked dark or
// not), in order, every five minutes.
class LookChangeTest : public ::testing::Test {
protected:
    LookChangeTest() {
        fake.services.folders = &reader;
        fake.monitors.monitors = {{"DP-1", 0, 0, 32, 18}};
        test::WriteBmp(fake.dir.File("list.bmp"), test::Solid(8, 8, test::kGrey));
        fake.dir.Write("windows/Velmora.LST", fake.dir.File("list.bmp") + "\r\n");
        for (const char* name : {"day/a.bmp", "night/n.bmp"}) {
            std::filesystem::create_directories(std::filesystem::path(fake.dir.File(name)).parent_path());
            test::WriteBmp(fake.dir.File(name), test::Solid(16, 9, test::kGrey));
            reader.AddFile(fake.dir.File(name));
        }
        for (const auto& [name, value] :
             {std::pair{"freq", "0"}, {"mins", "5.00"}, {"pick", "1"}, {"lastindex", "0"}})
            fake.store.values.insert_or_assign(Key(name), value);
    }
    // A run of velmora with the folders stored as `nightIsDark` says.
    std::unique_ptr<CWallpaperDlg> Run(bool nightIsDark) {
        auto dialog = std::make_unique<CWallpaperDlg>(fake, view);
        dialog->OnInitDialog();
        FolderLibrary& folders = *dialog->Folders();
        folders.Add(fake.dir.File("day"));
        folders.Add(fake.dir.File("night"), nightIsDark);
        folders.RefreshNow();
        return dialog;
    }
    std::string Night() const {
        return NormalFolderPath(fake.dir.File("night")) + fakes::NativePath("/n.bmp");
    }
    std::string Day() const { return NormalFolderPath(fake.dir.File("day")) + fakes::NativePath("/a.bmp"); }

    FakeServices fake;
    fakes::FakeFolderReader reader;
    FakeMainWindowView view;
};

TEST_F(LookChangeTest, TheLookChangingShowsAPictureOfItsShareAtOnce) {
    const auto dialog = Run(true);
    EXPECT_EQ(dialog->GetSchedule().ChangeNow().value, fake.dir.File("list.bmp"));
    const auto changeTimerEvents = [&] {
        return std::count_if(fake.timers.events.begin(), fake.timers.events.end(),
                             [](const fakes::TimerEvent& event) { return event.id == kChangeTimerId; });
    };
    const auto timerEvents = changeTimerEvents();
    fake.wallpaper.plans.clear();
    dialog->OnLookChanged(Look::Dark);
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u);
    EXPECT_EQ(fake.wallpaper.plans[0].picture, Night());
    dialog->OnLookChanged(Look::Dark);
    EXPECT_EQ(fake.wallpaper.plans.size(), 1u) << "told twice, changed once";
    dialog->OnLookChanged(Look::Light);
    ASSERT_EQ(fake.wallpaper.plans.size(), 2u);
    EXPECT_EQ(fake.wallpaper.plans[1].picture, Day()) << "after the list entry the light look showed";
    EXPECT_EQ(changeTimerEvents(), timerEvents) << "the change timer is left as it runs";
}

TEST_F(LookChangeTest, AStartInTheOtherLookShowsAPictureOfItsShare) {
    {
        const auto dialog = Run(true);
        dialog->GetSchedule().ChangeNow();
    }
    fake.look.look = Look::Dark;
    fake.wallpaper.plans.clear();
    fake.wallpaper.paths.clear();
    CWallpaperDlg again{fake, view};
    again.OnInitDialog();
    // The index the first run saved may miss the dark folder, whose
    // pictures are then read after the start: the look is followed once
    // they are.
    again.Folders()->RefreshNow();
    again.OnTimer(kLookTimerId);
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u) << "the minutes mode changes nothing else at start-up";
    EXPECT_EQ(fake.wallpaper.plans[0].picture, Night());
    for (int tick = 0; tick < 8; ++tick) again.OnTimer(kLookTimerId);
    EXPECT_EQ(fake.wallpaper.plans.size(), 1u) << "once the look is followed, the timer changes nothing";
    EXPECT_FALSE(fake.timers.IsRunning(kLookTimerId)) << "with the folders read, the waiting ends";
}

TEST_F(LookChangeTest, ADarkFolderWithNothingReadYetIsShownOnceItsPicturesArrive) {
    fake.look.look = Look::Dark;
    CWallpaperDlg dialog{fake, view};
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetSchedule().ChangeNow().value, fake.dir.File("list.bmp"));
    fake.wallpaper.plans.clear();
    // The dark folder is added while nothing of it is known yet, as when
    // its reading has only begun.
    reader.Remove(Night());
    dialog.Folders()->Add(fake.dir.File("night"), true);
    dialog.Folders()->RefreshNow();
    dialog.OnFolderMarksChanged();
    EXPECT_TRUE(fake.wallpaper.plans.empty());
    ASSERT_TRUE(fake.timers.IsRunning(kLookTimerId)) << "the look waits for the folder's pictures";
    dialog.OnTimer(kLookTimerId);
    EXPECT_TRUE(fake.wallpaper.plans.empty()) << "nothing new read, nothing tried";
    reader.AddFile(fake.dir.File("night/n.bmp"));
    dialog.Folders()->RefreshNow();
    dialog.OnTimer(kLookTimerId);
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u);
    EXPECT_EQ(fake.wallpaper.plans[0].picture, Night());
}

TEST_F(LookChangeTest, WithoutADarkFolderTheLookChangesNothing) {
    const auto dialog = Run(false);
    dialog->GetSchedule().ChangeNow();
    fake.wallpaper.plans.clear();
    fake.wallpaper.paths.clear();
    dialog->OnLookChanged(Look::Dark);
    dialog->OnLookChanged(Look::Light);
    EXPECT_TRUE(fake.wallpaper.plans.empty());
    EXPECT_TRUE(fake.wallpaper.paths.empty());
}

} // namespace
} // namespace velmora
