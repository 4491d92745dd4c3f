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

#include <map>
#include <memory>
#include <set>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::TempDir;

// Runs the real library, sources and schedule over fake services with a single 32 by 18 monitor.
// One list entry and three folder pictures make a full round of four, which is the number the
// tests count with. Start can be called again within a test to act as a restart, since the stored
// files, settings and fakes outlive the three objects it rebuilds.
class FolderRotationTest : public ::testing::Test {
protected:
    FolderRotationTest() {
        fake.services.folders = &reader;
        fake.monitors.monitors = {{"DP-1", 0, 0, 32, 18}};
        test::WriteBmp(fake.dir.File("list.bmp"), test::Solid(8, 8, test::Colour{200, 0, 0}));
        fake.dir.Write("windows/Velmora.LST", fake.dir.File("list.bmp") + "\r\n");
        for (const char* name : {"pics/a.bmp", "pics/b.bmp", "pics/sub/c.bmp"}) {
            std::filesystem::create_directories(std::filesystem::path(fake.dir.File(name)).parent_path());
            // Each picture is written to disk and also announced to the fake reader: the library
            // learns of it through the reader, while rendering needs a real file to read.
            test::WriteBmp(fake.dir.File(name), test::Solid(16, 9, test::Colour{0, 0, 200}));
            reader.AddFile(fake.dir.File(name));
        }
        // The library is given the normalised path, and the expected picture paths are built from
        // the same text, so the comparisons do not hinge on how the path was spelled.
        pics = NormalFolderPath(fake.dir.File("pics"));
        list.listPath = fake.dir.File("windows/Velmora.LST");
        // Must match the number of lines in the list file, here one; a test that rewrites the file
        // adjusts this as well.
        list.entryCount = 1;
        // The library exists only after Start, so this has to come before the folder is added.
        Start();
        EXPECT_EQ(library->Add(pics).result, FolderAddResult::Added);
        library->RefreshNow();
    }
    // A new run: the library, the sources and the schedule made afresh
    // from what is stored.
    void Start() {
        // The users go before what they use: the schedule holds a pointer to the sources, and the
        // sources were built on the library. Replacing the library first would leave them pointing
        // at a destroyed object.
        schedule.reset();
        sources.reset();
        library = std::make_unique<FolderLibrary>(FolderListPath(fake.paths), FolderIndexPath(fake.paths),
                                                  reader, nullptr);
        // The stored folders are read first and then refreshed, so that the sources built next
        // find a library that already knows its pictures.
        library->Load();
        library->RefreshNow();
        sources = std::make_unique<SourceRotation>(*library, fake.services);
        EXPECT_TRUE(sources->Load().empty());
        schedule = std::make_unique<Schedule>(settings, list, fake.services);
        // The schedule gets a plain pointer and the fixture keeps ownership, so sources must live
        // as long as the schedule may use it.
        schedule->SetSources(sources.get());
    }
    // A change that shows nothing becomes "none", which can be compared with a path without
    // testing the optional first.
    std::string Change() { return schedule->ChangeNow().value.value_or("none"); }
    std::string Pic(const std::string& relative) const { return pics + fakes::NativePath("/" + relative); }

    FakeServices fake;
    fakes::FakeFolderReader reader;
    std::string pics;
    SettingsCopy settings;
    ListState list;
    // Members are destroyed in reverse order of declaration, so the schedule goes first, then the
    // sources, the library and at last the reader and the fakes. Moving one of these above what it
    // depends on would break the teardown.
    std::unique_ptr<FolderLibrary> library;
    std::unique_ptr<SourceRotation> sources;
    std::unique_ptr<Schedule> schedule;
};

TEST_F(FolderRotationTest, InOrderTheListThenEachFolderPictureThenRoundAgain) {
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 0;
    // A braced list evaluates its elements from left to right, so the five calls happen in the
    // order in which they are compared. The fifth is one more than the round of four and has to
    // return to the list entry.
    const std::vector<std::string> shown{Change(), Change(), Change(), Change(), Change()};
    EXPECT_EQ(shown, (std::vector<std::string>{fake.dir.File("list.bmp"), Pic("a.bmp"), Pic("b.bmp"),
                                               Pic("sub/c.bmp"), fake.dir.File("list.bmp")}));
    // The list entry went over as it is; each folder picture was rendered
    // into the cache folder with the desktop's own placement as fill.
    EXPECT_EQ(fake.wallpaper.paths,
              (std::vector<std::string>{fake.dir.File("list.bmp"), fake.dir.File("list.bmp")}));
    // Five changes leave two bare paths, both for the list entry, and three plans for the folder
    // pictures.
    ASSERT_EQ(fake.wallpaper.plans.size(), 3u);
    for (const DisplayPlan& plan : fake.wallpaper.plans) {
        EXPECT_EQ(plan.placement, Placement::Fill);
        ASSERT_EQ(plan.monitors.size(), 1u);
        EXPECT_EQ(ParentFolder(plan.monitors[0].rendered), fake.paths.CacheDirectory());
    }
    EXPECT_EQ(TempDir::NamesIn(pics), (std::vector<std::string>{"a.bmp", "b.bmp", "sub"}))
        << "nothing beside them";
}

TEST_F(FolderRotationTest, ADesktopThatPlacesOnePictureItselfIsGivenTheRenderedWhole) {
    settings.pick = PICK_IN_ORDER;
    // Each case below takes one folder picture, and there are three of both: a, b and sub/c. A
    // fourth case would come round to the list entry and fail the first assertion in the loop.
    settings.lastindex = 1; // the folder's pictures next
    const struct {
        const char* desktop;
        RenderedOutputs outputs;
        bool canvas;
    } cases[] = {
        {"one picture for all monitors", {false, false, false}, true},
        {"a canvas beyond Same only", {true, false, false}, true},
        {"a picture per monitor", {false, true, false}, false},
    };
    for (const auto& c : cases) {
        fake.wallpaper.outputs = c.outputs;
        fake.wallpaper.plans.clear();
        ASSERT_NE(Change(), fake.dir.File("list.bmp")) << c.desktop;
        ASSERT_EQ(fake.wallpaper.plans.size(), 1u) << c.desktop;
        const DisplayPlan& plan = fake.wallpaper.plans.front();
        // The file to look at depends on what the desktop takes: the canvas when it places a
        // single picture itself, otherwise the file of the only monitor.
        const std::string shown = c.canvas ? plan.canvas : plan.monitors.at(0).rendered;
        EXPECT_EQ(ParentFolder(shown), fake.paths.CacheDirectory()) << c.desktop;
        // A canvas is made even for the desktop whose outputs are all false, because a folder
        // picture is not passed on as its source file.
        EXPECT_EQ(plan.canvas.empty(), !c.canvas) << c.desktop;
    }
}

// Without known monitors a folder picture goes over at its own size; a
// placement or monitor mode that was asked for still reaches the desktop,
// as a plan without monitors, so that it can say why it is not applied.
TEST_F(FolderRotationTest, WithoutMonitorsAFolderPictureGoesAtItsOwnSizeWithWhatWasAskedFor) {
    fake.monitors.monitors.clear();
    for (const char* placement : {"desktop", "centre"}) {
        SCOPED_TRACE(placement);
        // Both words take the same route up to the hand-over; "desktop" asks for nothing special
        // and ends in a bare path, "centre" in a plan.
        fake.store.values["Software\\Zavorovaz\\Velmora\\3.0\\placement"] = placement;
        fake.wallpaper.paths.clear();
        fake.wallpaper.plans.clear();
        settings.pick = PICK_IN_ORDER;
        // Set again on each pass, so that the second placement does not depend on where the first
        // one left the rotation.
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
        // The sources are 16 pixels wide. A result of 32 would mean that the picture was still
        // scaled to the fixture's monitor.
        EXPECT_EQ(test::ReadBmp(handedOver).width, 16);
    }
}

TEST_F(FolderRotationTest, AtRandomEveryPictureOnceBeforeAnyRepeatsAcrossARestart) {
    settings.pick = PICK_RANDOM;
    // No random source is set here, so the test has to hold for any draw. It checks only which
    // pictures came, not their order.
    std::set<std::string> seen{Change(), Change()};
    // The restart falls in the middle of the round, so the two pictures already shown must be
    // remembered in what is stored.
    Start();
    seen.insert(Change());
    seen.insert(Change());
    // Four changes give a set of four only if none of them repeated; a single repeat would leave
    // one picture missing.
    EXPECT_EQ(seen, (std::set<std::string>{fake.dir.File("list.bmp"), Pic("a.bmp"), Pic("b.bmp"),
                                           Pic("sub/c.bmp")}));
}

TEST_F(FolderRotationTest, PreviousWalksBackAndNextForwardAgainAcrossARestart) {
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 0;
    Change();
    Change();
    Change();
    // The history is list, a, b with b showing, so one step back gives a. Both the entries and
    // this position have to survive the restart, since the next step back gives the list entry.
    EXPECT_EQ(schedule->ShowPrevious().value, Pic("a.bmp"));
    Start();
    EXPECT_EQ(schedule->ShowPrevious().value, fake.dir.File("list.bmp"));
    // The failed step leaves the position on the list entry, which is why the next change goes
    // forward to a.
    EXPECT_FALSE(schedule->ShowPrevious().value) << "the history's start";
    EXPECT_EQ(Change(), Pic("a.bmp"));
    EXPECT_EQ(Change(), Pic("b.bmp"));
    // After a and b the history is used up. The rotation goes on behind b, the last new picture,
    // and not behind the place reached by going back.
    EXPECT_EQ(Change(), Pic("sub/c.bmp")) << "then new pictures again";
    EXPECT_EQ(schedule->ShowingNow().front().path, Pic("sub/c.bmp"));
}

TEST_F(FolderRotationTest, ABannedPictureIsNeverChosenAgain) {
    settings.pick = PICK_IN_ORDER;
    // The ban is made before the restart, so the new sources can know of it only from what was
    // stored.
    ASSERT_TRUE(sources->Ban(Pic("b.bmp")));
    Start();
    std::vector<std::string> shown;
    // With b banned a round has three pictures: the list entry, a and sub/c. Six changes go twice
    // round, enough to meet b if it were still in the rotation.
    for (int i = 0; i < 6; ++i) shown.push_back(Change());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), Pic("b.bmp")), 0);
    EXPECT_TRUE(fake.dir.Exists("pics/b.bmp")) << "the file is left alone";
}

TEST_F(FolderRotationTest, APictureThatCannotBeReadIsPassedOverWithOneNotice) {
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 1; // the list entry was shown: the folders come next
    // The contents are replaced after the library has listed both files, so they are still chosen
    // and fail only when they are read.
    fake.dir.Write("pics/a.bmp", "cut off");
    fake.dir.Write("pics/b.bmp", "no picture either");
    // A single change passes over a and b within the same call and reports the picture that was
    // really shown.
    EXPECT_EQ(Change(), Pic("sub/c.bmp"));
    // Two pictures failed, but the only message names the first of them, so a run of broken files
    // does not bring a message each.
    EXPECT_EQ(fake.messages.Texts(),
              std::vector<std::string>{"The picture " + Pic("a.bmp") +
                                       " cannot be read; velmora shows the next one instead."});
    EXPECT_TRUE(fake.wallpaper.paths.empty()) << "never handed to the desktop as it is";
    // The two failed attempts leave no plan behind; the one recorded belongs to sub/c.
    EXPECT_EQ(fake.wallpaper.plans.size(), 1u);
    EXPECT_EQ(schedule->ShowingNow().front().path, Pic("sub/c.bmp"));
}

TEST_F(FolderRotationTest, FavouritesAreCopiesOfWhatIsShownUnderTheirNames) {
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 1;
    EXPECT_FALSE(CopyShownToFavourites(schedule->ShowingNow(), fake.services).done) << "nothing shown yet";
    Change();
    // The Pictures folder is not set at this point. The refusal comes back as text that can be
    // shown to the user, not as an exception.
    EXPECT_EQ(CopyShownToFavourites(schedule->ShowingNow(), fake.services).text,
              "velmora: there is no Pictures folder to keep favourites in\n");
    fake.paths.picturesDirectory = fake.dir.File("Pictures");
    const std::string folder = fake.dir.File("Pictures") + fakes::NativePath("/Velmora Favourites");
    // The copy is made from the folder picture itself, under its own name, and not from the file
    // rendered into the cache folder.
    EXPECT_EQ(CopyShownToFavourites(schedule->ShowingNow(), fake.services).text,
              "Copied " + Pic("a.bmp") + " to " + folder + fakes::NativePath("/a.bmp") + "\n");
    // An existing favourite is not overwritten: a.bmp is taken by the first copy, so the second
    // gets " (2)" before the extension.
    EXPECT_EQ(CopyShownToFavourites(schedule->ShowingNow(), fake.services).text,
              "Copied " + Pic("a.bmp") + " to " + folder + fakes::NativePath("/a (2).bmp") + "\n");
}

// The rotation with a second folder, "dark", beside "pics": marked for the
// dark look or not, with or without the list's entry.
class LookRotationTest : public FolderRotationTest {
protected:
    // The base constructor has already started a run with "pics". The two dark pictures are only
    // made known to the reader here; they join the rotation once a test adds their folder, because
    // each test decides whether it is marked.
    LookRotationTest() {
        for (const char* name : {"dark/d1.bmp", "dark/d2.bmp"}) {
            std::filesystem::create_directories(std::filesystem::path(fake.dir.File(name)).parent_path());
            test::WriteBmp(fake.dir.File(name), test::Solid(16, 9, test::Colour{20, 20, 20}));
            reader.AddFile(fake.dir.File(name));
        }
        dark = NormalFolderPath(fake.dir.File("dark"));
    }
    void AddDark(bool marked) {
        // Expecting Added makes sure that the folder was not in the library already, perhaps with
        // the other mark. The refresh then brings its pictures in.
        EXPECT_EQ(library->Add(dark, marked).result, FolderAddResult::Added);
        library->RefreshNow();
    }
    std::string D(const std::string& name) const { return dark + fakes::NativePath("/" + name); }
    // "none" means that the look change put no new picture up, either because the look was already
    // in force or because no dark folder separates the two.
    std::string Follow(Look look) { return schedule->FollowLook(look).value.value_or("none"); }

    std::string dark;
};

TEST_F(LookRotationTest, EachLookDrawsFromItsShareOnceDarkFoldersExist) {
    struct Case {
        const char* what;
        Look look;
        bool marked;
        bool withEntry;
        std::set<std::string> share; // "L" stands for the list's entry
    };
    // The mark on the folder decides everything: without one both looks share all pictures, and
    // with one the dark look gets only the marked folder while the light look gets the rest,
    // including the list entry.
    const std::vector<Case> cases = {
        {"light, no dark folder", Look::Light, false, true, {"L", "a", "b", "c", "d1", "d2"}},
        {"dark, no dark folder", Look::Dark, false, true, {"L", "a", "b", "c", "d1", "d2"}},
        {"light, a dark folder", Look::Light, true, true, {"L", "a", "b", "c"}},
        {"dark, a dark folder", Look::Dark, true, true, {"d1", "d2"}},
        {"light, a dark folder, empty list", Look::Light, true, false, {"a", "b", "c"}},
        {"dark, a dark folder, empty list", Look::Dark, true, false, {"d1", "d2"}},
        {"dark, no dark folder, empty list", Look::Dark, false, false, {"a", "b", "c", "d1", "d2"}},
    };
    const std::map<std::string, std::string> names = {
        {fake.dir.File("list.bmp"), "L"}, {Pic("a.bmp"), "a"}, {Pic("b.bmp"), "b"},
        {Pic("sub/c.bmp"), "c"},          {D("d1.bmp"), "d1"}, {D("d2.bmp"), "d2"}};
    for (const Case& c : cases) {
        for (const std::int32_t pick : {PICK_IN_ORDER, PICK_RANDOM}) {
            SCOPED_TRACE(std::string(c.what) + (pick == PICK_IN_ORDER ? ", in order" : ", at random"));
            // The folder stays in the library from one pass to the next, so it has to go before it
            // can be added with another mark. In the first pass there is nothing to remove.
            library->Remove(dark);
            fake.dir.Write("windows/Velmora.LST", c.withEntry ? fake.dir.File("list.bmp") + "\r\n" : "");
            list.entryCount = c.withEntry ? 1 : 0;
            settings.pick = pick;
            AddDark(c.marked);
            // The restart comes after the list and the folders are set up, so the sources are
            // built from this case's contents.
            Start();
            // Sets the look without showing a picture, so that the first change counted below
            // already belongs to this look.
            sources->SetLook(c.look);
            // Twice round the share: every picture of it, and no other.
            std::set<std::string> seen;
            // What earlier passes stored may leave a round half finished, so one share's worth of
            // changes might not cover it; twice as many do. The lookup with at throws for "none"
            // and for any path outside the six known ones.
            for (std::size_t i = 0; i < 2 * c.share.size(); ++i) seen.insert(names.at(Change()));
            EXPECT_EQ(seen, c.share);
        }
    }
}

TEST_F(LookRotationTest, ALookChangeSwitchesAtOnceAndEachLookGoesOnWhereItWas) {
    settings.pick = PICK_IN_ORDER;
    settings.freq = FREQ_MINUTES;
    settings.lastindex = 0;
    AddDark(true);
    // In minutes mode this starts the change timer but uses up no picture: the first change below
    // still gets the list entry.
    schedule->RunSchedule();
    const std::uint32_t period = *fake.timers.Period(kChangeTimerId);
    // Counting the events as well as comparing the period catches a timer that was stopped and
    // started again with the same period.
    const std::size_t timerEvents = fake.timers.events.size();
    EXPECT_EQ(Follow(Look::Light), "none") << "the light look shows nothing of the other look";
    EXPECT_EQ(Change(), fake.dir.File("list.bmp"));
    EXPECT_EQ(Change(), Pic("a.bmp"));
    // Taken after the light changes, so that the following check counts only the plan made by the
    // switch.
    const std::size_t plans = fake.wallpaper.plans.size();
    EXPECT_EQ(Follow(Look::Dark), D("d1.bmp"));
    EXPECT_EQ(fake.wallpaper.plans.size(), plans + 1) << "shown at once, rendered as usual";
    EXPECT_EQ(fake.wallpaper.plans.back().placement, Placement::Fill);
    EXPECT_EQ(Follow(Look::Dark), "none") << "the same look again changes nothing";
    EXPECT_EQ(Change(), D("d2.bmp"));
    EXPECT_EQ(Follow(Look::Light), Pic("b.bmp")) << "after the light look's last picture";
    // The dark share has two pictures and d2 was its last, so it wraps to d1. The light look keeps
    // its own place meanwhile, having gone from a to b.
    EXPECT_EQ(Follow(Look::Dark), D("d1.bmp"));
    EXPECT_EQ(fake.timers.events.size(), timerEvents) << "the schedule goes on as it was";
    EXPECT_EQ(fake.timers.Period(kChangeTimerId), period);
    // Back through the history crosses the looks as they were shown.
    EXPECT_EQ(schedule->ShowPrevious().value, Pic("b.bmp"));
    // The history by now is list, a, d1, d2, b, d1. Two steps back from its end give b and then
    // d2.
    EXPECT_EQ(schedule->ShowPrevious().value, D("d2.bmp"));
}

TEST_F(LookRotationTest, NextWalksForwardThroughTheHistoryOnlyWithinTheLook) {
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 0;
    AddDark(true);
    EXPECT_EQ(Change(), fake.dir.File("list.bmp"));
    EXPECT_EQ(Change(), Pic("a.bmp"));
    EXPECT_EQ(Follow(Look::Dark), D("d1.bmp"));
    EXPECT_EQ(Change(), D("d2.bmp"));
    EXPECT_EQ(schedule->ShowPrevious().value, D("d1.bmp"));
    // This d2 comes out of the history and is not a new choice; the place in the dark share stays
    // behind d2.
    EXPECT_EQ(Change(), D("d2.bmp")) << "forward again within the dark look";
    EXPECT_EQ(schedule->ShowPrevious().value, D("d1.bmp"));
    EXPECT_EQ(schedule->ShowPrevious().value, Pic("a.bmp"));
    // Going back crosses into light pictures without changing the look, which is still dark.
    EXPECT_EQ(schedule->ShowPrevious().value, fake.dir.File("list.bmp"));
    // Ahead lies a light picture: in the dark look the next change is a new
    // dark one instead.
    EXPECT_EQ(Change(), D("d1.bmp"));
}

TEST_F(LookRotationTest, WithoutADarkFolderALookChangeChangesNothing) {
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 0;
    // The folder is in the rotation but carries no mark, so it does not separate the looks.
    AddDark(false);
    Change();
    // Both counts are needed, since a picture may go over as a path or as a plan, and neither may
    // grow.
    const std::size_t plans = fake.wallpaper.plans.size(), paths = fake.wallpaper.paths.size();
    EXPECT_EQ(Follow(Look::Dark), "none");
    EXPECT_EQ(Follow(Look::Light), "none");
    EXPECT_EQ(fake.wallpaper.plans.size(), plans);
    EXPECT_EQ(fake.wallpaper.paths.size(), paths);
}

TEST_F(LookRotationTest, ADesktopWithAPictureForEachLookGetsBothWithEveryChange) {
    fake.wallpaper.keepsEachLook = true;
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 0;
    AddDark(true);
    // The plan is looked up afresh at each use, because a reference kept across a change could
    // dangle when the vector grows. The written return type avoids copying the plan.
    const auto lastPlan = [&]() -> const DisplayPlan& { return fake.wallpaper.plans.back(); };
    EXPECT_EQ(Change(), fake.dir.File("list.bmp"));
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u) << "the list entry rendered too, to go with the dark one";
    EXPECT_TRUE(fake.wallpaper.paths.empty());
    EXPECT_EQ(lastPlan().picture, fake.dir.File("list.bmp"));
    EXPECT_FALSE(lastPlan().dark);
    ASSERT_NE(lastPlan().otherLook, nullptr);
    EXPECT_EQ(lastPlan().otherLook->picture, D("d1.bmp"));
    // The two looks need separate files for the same monitor; with one shared name the second
    // rendering would replace the first.
    EXPECT_NE(lastPlan().otherLook->monitors[0].rendered, lastPlan().monitors[0].rendered);

    // The desktop switches by itself: nothing is handed over, and what it
    // shows now is what velmora shows.
    EXPECT_EQ(Follow(Look::Dark), D("d1.bmp"));
    EXPECT_EQ(fake.wallpaper.plans.size(), 1u);
    EXPECT_EQ(schedule->ShowingNow().front().path, D("d1.bmp"));
    // One change moves both looks on: d1 to d2 for the dark one in force, and the list entry to a
    // for the light one waiting.
    EXPECT_EQ(Change(), D("d2.bmp"));
    EXPECT_TRUE(lastPlan().dark);
    ASSERT_NE(lastPlan().otherLook, nullptr);
    EXPECT_EQ(lastPlan().otherLook->picture, Pic("a.bmp")) << "the light look goes on after the list entry";
    // The switch enters the history although nothing is handed over. It reads list, d1, d2, a,
    // which is why the step back below lands on d2.
    EXPECT_EQ(Follow(Look::Light), Pic("a.bmp"));
    EXPECT_EQ(fake.wallpaper.plans.size(), 2u);
    // Going back shows both looks' pictures again.
    EXPECT_EQ(schedule->ShowPrevious().value, D("d2.bmp"));
    ASSERT_NE(lastPlan().otherLook, nullptr);
}

TEST_F(LookRotationTest, WithoutADarkFolderTheDesktopGetsOnePictureAsBefore) {
    fake.wallpaper.keepsEachLook = true;
    settings.pick = PICK_IN_ORDER;
    settings.lastindex = 0;
    AddDark(false);
    EXPECT_EQ(Change(), fake.dir.File("list.bmp"));
    // With no second look to go with it, the list entry goes over as a bare path even to a desktop
    // that could keep both.
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{fake.dir.File("list.bmp")});
    EXPECT_EQ(Change(), Pic("a.bmp"));
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u);
    // The folder picture still needs rendering and so arrives as a plan, but one without a
    // partner.
    EXPECT_EQ(fake.wallpaper.plans[0].otherLook, nullptr);
}

TEST_F(LookRotationTest, AtRandomEachLookHasARoundOfItsOwnAcrossARestart) {
    settings.pick = PICK_RANDOM;
    AddDark(true);
    // This leaves d2 alone in the dark share, so its round has a length of one and each dark
    // change has to repeat it.
    ASSERT_TRUE(sources->Ban(D("d1.bmp")));
    std::vector<std::string> light{Change(), Change()};
    // Three dark changes fall between the second and the third light one. If both looks shared one
    // round, these would disturb the light pictures still to come.
    std::vector<std::string> darkShown{Follow(Look::Dark), Change(), Change()};
    Start();
    // Puts the new run into the dark look, so that following the light look is a real change and
    // shows a picture.
    sources->SetLook(Look::Dark);
    light.push_back(Follow(Look::Light));
    light.push_back(Change());
    // Two light pictures before the restart and two after it fill the round of four only if none
    // repeats, whatever was drawn.
    EXPECT_EQ(
        std::set<std::string>(light.begin(), light.end()),
        (std::set<std::string>{fake.dir.File("list.bmp"), Pic("a.bmp"), Pic("b.bmp"), Pic("sub/c.bmp")}))
        << "the dark changes between did not use up the light round";
    EXPECT_EQ(darkShown, (std::vector<std::string>{D("d2.bmp"), D("d2.bmp"), D("d2.bmp")}))
        << "the banned one never comes";
}

} // namespace
} // namespace velmora
