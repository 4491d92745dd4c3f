// Tests of the rotation over the image list and the folders together
// (rotation/Schedule with rotation/SourceRotation): list entries first, then
// the folders' pictures in order or once each at random, across a restart;
// the history back and forward; banned pictures; folder pictures rendered
// into the cache folder, never beside their source, and one that cannot be
// read passed over with one notice.
#include "rotation/Schedule.h"

#include "common/FileOps.h"
#include "tests/layout/LayoutPictures.h"
#include "tests/support/FakeFolders.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::TempDir;

class FolderRotationTest : public ::testing::Test {
protected:
    FolderRotationTest() {
        fake.services.folders = &reader;
        fake.monitors.monitors = {{"DP-1", 0, 0, 32, 18}};
        test::WriteBmp(fake.dir.File("list.bmp"), test::Solid(8, 8, test::Colour{200, 0, 0}));
        fake.dir.Write("windows/Velmora.LST", fake.dir.File("list.bmp") + "\r\n");
        for (const char* name : {"pics/a.bmp", "pics/b.bmp", "pics/sub/c.bmp"}) {
            std::filesystem::create_directories(std::filesystem::path(fake.dir.File(name)).parent_path());
            test::WriteBmp(fake.dir.File(name), test::Solid(16, 9, test::Colour{0, 0, 200}));
            reader.AddFile(fake.dir.File(name));
        }
        pics = NormalFolderPath(fake.dir.File("pics"));
        list.listPath = fake.dir.File("windows/Velmora.LST");
        list.entryCount = 1;
        Start();
        EXPECT_EQ(library->Add(pics).result, FolderAddResult::Added);
        library->RefreshNow();
    }
    // A new run: the library, the sources and the schedule made afresh
    // from what is stored.
    void Start() {
        schedule.reset();
        sources.reset();
        library = std::make_unique<FolderLibrary>(FolderListPath(fake.paths), FolderIndexPath(fake.paths),
                                                  reader, nullptr);
        library->Load();
        library->RefreshNow();
        sources = std::make_unique<SourceRotation>(*library, fake.services);
        EXPECT_TRUE(sources->Load().empty());
        schedule = std::make_unique<Schedule>(settings, list, fake.services);
        schedule->SetSources(sources.get());
    }
    std::string Change() { return schedule->ChangeNow().value.value_or("none"); }
    std::string Pic(const std::string& relative) const { return pics + fakes::NativePath("/" + relative); }

    FakeServices fake;
    fakes::FakeFolderReader reader;
    std::string pics;
    SettingsCopy settings;
    ListState list;
    std::unique_ptr<FolderLibrary> library;
    std::unique_ptr<SourceRotation> sources;
    std::unique_ptr<Schedule> schedule;
};

TEST_F(FolderRotationTest, InOrderTheListThenEachFolderPictureThenRoundAgain) {
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 0;
    const std::vector<std::string> shown{Change(), Change(), Change(), Change(), Change()};
    EXPECT_EQ(shown, (std::vector<std::string>{fake.dir.File("list.bmp"), Pic("a.bmp"), Pic("b.bmp"),
                                               Pic("sub/c.bmp"), fake.dir.File("list.bmp")}));
    // The list entry went over as it is; each folder picture was rendered
    // into the cache folder with the desktop's own placement as fill.
    EXPECT_EQ(fake.wallpaper.paths,
              (std::vector<std::string>{fake.dir.File("list.bmp"), fake.dir.File("list.bmp")}));
    ASSERT_EQ(fake.wallpaper.plans.size(), 3u);
    for (const DisplayPlan& plan : fake.wallpaper.plans) {
        EXPECT_EQ(plan.placement, Placement::Fill);
        ASSERT_EQ(plan.monitors.size(), 1u);
        EXPECT_EQ(ParentFolder(plan.monitors[0].rendered), fake.paths.CacheDirectory());
    }
    EXPECT_EQ(TempDir::NamesIn(pics), (std::vector<std::string>{"a.bmp", "b.bmp", "sub"}))
        << "nothing beside them";
}

// Without known monitors a folder picture goes over at its own size; a
// placement or monitor mode that was asked for still reaches the desktop,
// as a plan without monitors, so that it can say why it is not applied.
TEST_F(FolderRotationTest, WithoutMonitorsAFolderPictureGoesAtItsOwnSizeWithWhatWasAskedFor) {
    fake.monitors.monitors.clear();
    for (const char* placement : {"desktop", "centre"}) {
        SCOPED_TRACE(placement);
        fake.store.values["Software\\Zavorovaz\\Velmora\\3.0\\placement"] = placement;
        fake.wallpaper.paths.clear();
        fake.wallpaper.plans.clear();
        settings.pick = PICK_IN_ORDER;
        settings.lastindex = 1; // the list entry was shown: a folder picture comes next
        Change();
        std::string handedOver;
        if (std::string(placement) == "desktop") {
            EXPECT_TRUE(fake.wallpaper.plans.empty());
            ASSERT_EQ(fake.wallpaper.paths.size(), 1u);
            handedOver = fake.wallpaper.paths.front();
        } else {
            EXPECT_TRUE(fake.wallpaper.paths.empty());
            ASSERT_EQ(fake.wallpaper.plans.size(), 1u);
            const DisplayPlan& plan = fake.wallpaper.plans.front();
            EXPECT_EQ(plan.placement, Placement::Centre);
            EXPECT_EQ(plan.mode, MonitorMode::Same);
            EXPECT_TRUE(plan.monitors.empty());
            handedOver = plan.picture;
        }
        EXPECT_EQ(ParentFolder(handedOver), fake.paths.CacheDirectory());
        EXPECT_EQ(test::ReadBmp(handedOver).width, 16);
    }
}

TEST_F(FolderRotationTest, AtRandomEveryPictureOnceBeforeAnyRepeatsAcrossARestart) {
    settings.pick = PICK_RANDOM;
    std::set<std::string> seen{Change(), Change()};
    Start();
    seen.insert(Change());
    seen.insert(Change());
    EXPECT_EQ(seen, (std::set<std::string>{fake.dir.File("list.bmp"), Pic("a.bmp"), Pic("b.bmp"),
                                           Pic("sub/c.bmp")}));
}

TEST_F(FolderRotationTest, PreviousWalksBackAndNextForwardAgainAcrossARestart) {
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 0;
    Change();
    Change();
    Change();
    EXPECT_EQ(schedule->ShowPrevious().value, Pic("a.bmp"));
    Start();
    EXPECT_EQ(schedule->ShowPrevious().value, fake.dir.File("list.bmp"));
    EXPECT_FALSE(schedule->ShowPrevious().value) << "the history's start";
    EXPECT_EQ(Change(), Pic("a.bmp"));
    EXPECT_EQ(Change(), Pic("b.bmp"));
    EXPECT_EQ(Change(), Pic("sub/c.bmp")) << "then new pictures again";
    EXPECT_EQ(schedule->ShowingNow().front().path, Pic("sub/c.bmp"));
}

TEST_F(FolderRotationTest, ABannedPictureIsNeverChosenAgain) {
    settings.pick = PICK_IN_ORDER;
    ASSERT_TRUE(sources->Ban(Pic("b.bmp")));
    Start();
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) shown.push_back(Change());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), Pic("b.bmp")), 0);
    EXPECT_TRUE(fake.dir.Exists("pics/b.bmp")) << "the file is left alone";
}

TEST_F(FolderRotationTest, APictureThatCannotBeReadIsPassedOverWithOneNotice) {
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 1; // the list entry was shown: the folders come next
    fake.dir.Write("pics/a.bmp", "cut off");
    fake.dir.Write("pics/b.bmp", "no picture either");
    EXPECT_EQ(Change(), Pic("sub/c.bmp"));
    EXPECT_EQ(fake.messages.Texts(),
              std::vector<std::string>{"The picture " + Pic("a.bmp") +
                                       " cannot be read; velmora shows the next one instead."});
    EXPECT_TRUE(fake.wallpaper.paths.empty()) << "never handed to the desktop as it is";
    EXPECT_EQ(fake.wallpaper.plans.size(), 1u);
    EXPECT_EQ(schedule->ShowingNow().front().path, Pic("sub/c.bmp"));
}

TEST_F(FolderRotationTest, FavouritesAreCopiesOfWhatIsShownUnderTheirNames) {
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 1;
    EXPECT_FALSE(CopyShownToFavourites(schedule->ShowingNow(), fake.services).done) << "nothing shown yet";
    Change();
    EXPECT_EQ(CopyShownToFavourites(schedule->ShowingNow(), fake.services).text,
              "velmora: there is no Pictures folder to keep favourites in\n");
    fake.paths.picturesDirectory = fake.dir.File("Pictures");
    const std::string folder = fake.dir.File("Pictures") + fakes::NativePath("/Velmora Favourites");
    EXPECT_EQ(CopyShownToFavourites(schedule->ShowingNow(), fake.services).text,
              "Copied " + Pic("a.bmp") + " to " + folder + fakes::NativePath("/a.bmp") + "\n");
    EXPECT_EQ(CopyShownToFavourites(schedule->ShowingNow(), fake.services).text,
              "Copied " + Pic("a.bmp") + " to " + folder + fakes::NativePath("/a (2).bmp") + "\n");
}

} // namespace
} // namespace velmora
