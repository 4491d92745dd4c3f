// Each control command as the running velmora carries it out on the main
// window's logic.
#include "control/ControlDispatch.h"

#include "app/WallpaperDlg.h"
#include "control/ConsoleMessages.h"
#include "tests/app/FakeMainWindowView.h"
#include "tests/layout/LayoutPictures.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeldWork.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::FakeMainWindowView;
using fakes::FakeServices;

// Drives each control verb in turn through a ControlDispatch that sits on a CWallpaperDlg with
// fake services and a fake view, then checks the answer and the traces left in the store,
// wallpaper, lock screen and view. One fixture uses made-up picture paths; the other uses real
// picture files and a worker that can be held, so a test decides when a render finishes. Both seed
// the list and the store before OnInitDialog, so that start-up sees them. The key ends in a
// backslash because value names are appended to it directly.
const std::string kKey = "Software\\Zavorovaz\\Velmora\\3.0\\";

// Members are built in the order they are declared and destroyed in reverse, so each object
// follows those it refers to: fake and view before logic, consoleLines before console, and logic
// and quiet before dispatch. Reordering them could leave a reference to an object not yet built.
class ControlDispatchTest : public ::testing::Test {
public:
    // Three pictures in list order, minutes mode, the second applied last.
    void SetUp() override {
        fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n/p/2.bmp\r\n/p/3.bmp\r\n");
        fake.store.values[kKey + "freq"] = "0";
        fake.store.values[kKey + "mins"] = "2.00";
        // Positions count from one, so 2 means /p/2.bmp is current. A Next from here applies
        // /p/3.bmp and stores 3.
        fake.store.values[kKey + "lastindex"] = "2";
        logic.EnablePause();
        logic.OnInitDialog();
        // Drops whatever start-up left in the fakes, so that the checks see only what the command
        // under test did.
        fake.wallpaper.paths.clear();
        view.log.clear();
        // quiet is a copy made when the fixture was built, so this redirects only the messages of
        // the services given to dispatch. fake.services keeps its own message fake, which the Quit
        // row checks for questions.
        quiet.messages = &console;
    }

    FakeServices fake;
    FakeMainWindowView view;
    CWallpaperDlg logic{fake, view};
    std::vector<std::string> consoleLines;
    ConsoleMessages console{[this](const std::string& line) { consoleLines.push_back(line); }};
    Services quiet = fake.services;
    int comeForward = 0;
    // The callback only counts, which lets a test tell a request to come forward from one that
    // shows the window through the view.
    ControlDispatch dispatch{logic, quiet, [this] { ++comeForward; }};
};

struct VerbCase {
    const char* name;
    ControlRequest request;
    // Runs after the request was handled and gets the live fixture. The lambdas in the table are
    // not members of the fixture, which is why its members are public.
    std::function<void(ControlDispatchTest&)> check;
};

// ControlDispatchTest already derives from Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class EachVerb : public ControlDispatchTest, public ::testing::WithParamInterface<VerbCase> {};

TEST_P(EachVerb, ReachesTheLogicAndIsAcknowledgedWithoutText) {
    // An empty string means done with nothing to print. It differs from std::nullopt, which is a
    // refusal.
    EXPECT_EQ(dispatch.Handle(GetParam().request), std::string());
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Verbs, EachVerb,
    ::testing::Values(VerbCase{"ComeForward",
                               {ControlVerb::ComeForward, ""},
                               [](ControlDispatchTest& t) {
                                   // ComeForward goes to the callback alone; the view must not be
                                   // touched. The Show row checks the reverse.
                                   EXPECT_EQ(t.comeForward, 1);
                                   EXPECT_TRUE(t.view.log.empty());
                               }},
                      VerbCase{"Next",
                               {ControlVerb::Next, ""},
                               [](ControlDispatchTest& t) {
                                   EXPECT_EQ(t.fake.wallpaper.paths, std::vector<std::string>{"/p/3.bmp"});
                                   EXPECT_EQ(t.fake.store.Get(kKey + "lastindex"), "3");
                               }},
                      VerbCase{"Pause",
                               {ControlVerb::Pause, ""},
                               [](ControlDispatchTest& t) {
                                   EXPECT_TRUE(t.logic.Paused());
                                   // The paused state lives in the logic, the store and the view,
                                   // and one command has to bring all three into step.
                                   EXPECT_EQ(t.fake.store.Get(kKey + "paused"), "1");
                                   EXPECT_EQ(t.view.pausedShown, true);
                               }},
                      VerbCase{"Resume",
                               {ControlVerb::Resume, ""},
                               [](ControlDispatchTest& t) {
                                   // SetUp stores no paused value and no Pause comes first, so
                                   // this also covers a Resume with nothing to resume: "0" is
                                   // still written and the change timer runs.
                                   EXPECT_FALSE(t.logic.Paused());
                                   EXPECT_EQ(t.fake.store.Get(kKey + "paused"), "0");
                                   EXPECT_TRUE(t.fake.timers.IsRunning(kChangeTimerId));
                               }},
                      VerbCase{"Show",
                               {ControlVerb::Show, ""},
                               [](ControlDispatchTest& t) {
                                   EXPECT_EQ(t.view.log, std::vector<std::string>{"ShowNormal"});
                                   EXPECT_EQ(t.comeForward, 0);
                               }},
                      VerbCase{"Quit",
                               {ControlVerb::Quit, ""},
                               [](ControlDispatchTest& t) {
                                   EXPECT_EQ(t.view.exitCode, 0);
                                   EXPECT_TRUE(t.fake.messages.shown.empty()) << "quits without asking";
                               }},
                      VerbCase{"Placement",
                               {ControlVerb::Placement, "fit"},
                               [](ControlDispatchTest& t) {
                                   EXPECT_EQ(t.fake.store.Get(kKey + "placement"), "fit");
                                   // Reading the setting back shows that the stored word is one
                                   // the settings reader understands, not merely the text that was
                                   // sent.
                                   EXPECT_EQ(ReadDisplaySettings(t.fake).placement, Placement::Fit);
                                   // The current picture again, at once, without advancing.
                                   EXPECT_EQ(t.fake.wallpaper.pictures, std::vector<std::string>{"/p/2.bmp"});
                                   // An advance would have stored 3 and applied /p/3.bmp.
                                   EXPECT_EQ(t.fake.store.Get(kKey + "lastindex"), "2");
                               }},
                      VerbCase{"LockScreenSame",
                               {ControlVerb::LockScreen, "same"},
                               [](ControlDispatchTest& t) {
                                   EXPECT_EQ(t.fake.store.Get(kKey + "lockscreen"), "same");
                                   // Turning the lock screen on hands it the current picture
                                   // straight away, without waiting for the next change.
                                   EXPECT_EQ(t.fake.lockScreen.shown, std::vector<std::string>{"/p/2.bmp"});
                                   EXPECT_EQ(t.fake.lockScreen.restores, 0);
                               }},
                      VerbCase{"LockScreenOff",
                               {ControlVerb::LockScreen, "off"},
                               [](ControlDispatchTest& t) {
                                   EXPECT_EQ(t.fake.store.Get(kKey + "lockscreen"), "off");
                                   EXPECT_TRUE(t.fake.lockScreen.shown.empty());
                                   // Switching off gives back the earlier lock screen once and
                                   // shows no picture of its own.
                                   EXPECT_EQ(t.fake.lockScreen.restores, 1);
                               }},
                      VerbCase{"Monitors",
                               {ControlVerb::Monitors, "span"},
                               [](ControlDispatchTest& t) {
                                   EXPECT_EQ(t.fake.store.Get(kKey + "monitors"), "span");
                                   EXPECT_EQ(ReadDisplaySettings(t.fake).monitors, MonitorMode::Span);
                                   EXPECT_EQ(t.fake.wallpaper.pictures, std::vector<std::string>{"/p/2.bmp"});
                               }}),
    [](const ::testing::TestParamInfo<VerbCase>& info) { return std::string(info.param.name); });

TEST_F(ControlDispatchTest, StatusReportsTheRunningStateAndTheDisplaySettings) {
    // Written to the store after start-up, so the reply can say tile only if Status reads the
    // display settings when it is asked. No monitors value is stored, hence the default "same"
    // below.
    fake.store.values[kKey + "placement"] = "tile";
    fake.look.look = Look::Dark;
    dispatch.Handle({ControlVerb::Pause, ""});
    const std::optional<std::string> reply = dispatch.Handle({ControlVerb::Status, ""});
    ASSERT_TRUE(reply);
    // rfind with position 0 can match only at the very start, so this is a prefix check.
    EXPECT_EQ(reply->rfind("velmora is running\n", 0), 0u) << *reply;
    // Each line is looked for on its own, so neither the order nor further lines matter here;
    // FormatStatusTest compares the whole text.
    for (const char* line : {"entries: 3\n", "current entry: /p/2.bmp\n", "paused: yes\n",
                             "placement: tile\n", "monitors: same\n", "look: dark\n"})
        EXPECT_NE(reply->find(line), std::string::npos) << line << " in " << *reply;
}

TEST_F(ControlDispatchTest, StatusAndNextSeeTheListAsItIsNow) {
    // The list grows from three to four entries behind the back of the logic, which has already
    // started.
    fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n/p/2.bmp\r\n/p/3.bmp\r\n/p/4.bmp\r\n");
    const std::optional<std::string> status = dispatch.Handle({ControlVerb::Status, ""});
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("entries: 4\n"), std::string::npos) << *status;
    dispatch.Handle({ControlVerb::Next, ""});
    dispatch.Handle({ControlVerb::Next, ""});
    // From position 2 the two steps reach 3 and then 4. With the old count of three, the second
    // step would have wrapped to /p/1.bmp.
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{"/p/3.bmp", "/p/4.bmp"}));
}

TEST_F(ControlDispatchTest, AWordThatIsNoModeIsRefusedAndChangesNothing) {
    // ParseRequestLine accepts any word of small letters, so an unknown one such as "zoom" gets as
    // far as the dispatcher. "fill" is a good placement but no monitors mode, so each verb must
    // check against its own words.
    for (const ControlRequest& request :
         {ControlRequest{ControlVerb::Placement, "zoom"}, ControlRequest{ControlVerb::Monitors, "fill"},
          ControlRequest{ControlVerb::Placement, ""}}) {
        EXPECT_EQ(dispatch.Handle(request), std::nullopt) << request.word;
    }
    // SetUp stores neither value, so finding none proves that the refusal came before any write.
    EXPECT_FALSE(fake.store.Get(kKey + "placement").has_value());
    EXPECT_FALSE(fake.store.Get(kKey + "monitors").has_value());
    EXPECT_TRUE(fake.wallpaper.paths.empty());
}

TEST_F(ControlDispatchTest, ADisplayChangeWithAnEmptyListAppliesNothing) {
    fake.dir.Write("windows/Velmora.LST", "");
    logic.GetSchedule().RunSchedule(); // counts the list again
    fake.wallpaper.paths.clear();
    // With no picture to apply the command still succeeds, and the setting is kept for later
    // changes.
    EXPECT_EQ(dispatch.Handle({ControlVerb::Placement, "fill"}), std::string());
    EXPECT_EQ(fake.store.Get(kKey + "placement"), "fill");
    EXPECT_TRUE(fake.wallpaper.paths.empty());
}

// A change whose pictures are rendered for the monitors: while the worker
// that renders them is held, the commands are answered and the desktop has
// not been given anything yet; a newer change supersedes one not yet made.
class RenderingDispatchTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string list;
        for (int n = 1; n <= 3; ++n) {
            // These pictures are really rendered, so the files must exist, unlike the /p/ paths of
            // the other fixture.
            test::WriteBmp(Picture(n), test::Solid(16, 9, test::kGrey));
            list += Picture(n) + "\r\n";
        }
        fake.dir.Write("windows/Velmora.LST", list);
        fake.store.values[kKey + "freq"] = "0";
        fake.store.values[kKey + "mins"] = "2.00";
        fake.store.values[kKey + "pick"] = "1";
        // The first picture is current, so successive Nexts give 2, 3 and then 1 again.
        fake.store.values[kKey + "lastindex"] = "1";
        // This placement makes a change go through the renderer; "desktop" is the one that does
        // not.
        fake.store.values[kKey + "placement"] = "fill";
        // Two monitors side by side, the second starting at x = 64 where the first ends. Their
        // shapes differ, 16:9 and 4:3, so one rendering cannot serve both.
        fake.monitors.monitors = {{"DP-1", 0, 0, 64, 36}, {"HDMI-1", 64, 0, 32, 24}};
        fake.services.background = &held.work;
        logic.EnablePause();
        logic.OnInitDialog();
        quiet.messages = &console;
    }
    std::string Picture(int n) const { return fake.dir.File("p" + std::to_string(n) + ".bmp"); }

    // Declared first and therefore destroyed last, because fake.services.background points into
    // it.
    fakes::HeldWork held;
    FakeServices fake;
    FakeMainWindowView view;
    CWallpaperDlg logic{fake, view};
    ConsoleMessages console{[](const std::string&) {}};
    Services quiet = fake.services;
    ControlDispatch dispatch{logic, quiet, [] {}};
};

TEST_F(RenderingDispatchTest, StatusIsAnsweredWhileTheChangeIsRendered) {
    held.Hold();
    EXPECT_EQ(dispatch.Handle({ControlVerb::Next, ""}), std::string());
    const std::optional<std::string> status = dispatch.Handle({ControlVerb::Status, ""});
    ASSERT_TRUE(status);
    // The position moves when Next is handled, not when the picture reaches the desktop, so Status
    // already names the second picture while its render is held.
    EXPECT_NE(status->find("current entry: " + Picture(2) + "\n"), std::string::npos) << *status;
    EXPECT_TRUE(fake.wallpaper.plans.empty());
    EXPECT_TRUE(fake.wallpaper.paths.empty());

    EXPECT_EQ(held.Finish(), 1);
    // A rendered change arrives as a plan for the monitors; a plain one arrives in paths, which
    // stays empty here.
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u);
    EXPECT_EQ(fake.wallpaper.plans[0].picture, Picture(2));
    EXPECT_TRUE(fake.wallpaper.paths.empty());
}

TEST_F(RenderingDispatchTest, ANewerChangeSupersedesOneNotYetMade) {
    held.Hold();
    dispatch.Handle({ControlVerb::Next, ""});
    dispatch.Handle({ControlVerb::Next, ""});
    held.Finish();
    ASSERT_EQ(fake.wallpaper.plans.size(), 1u);
    // The steps go from 1 to 2 to 3. Both count as advances, but only the last one is made.
    EXPECT_EQ(fake.wallpaper.plans[0].picture, Picture(3));

    // Back to the defaults while a rendered change is still on its way: the
    // plain change is made at once and the rendered one never follows it.
    fake.wallpaper.plans.clear();
    held.Hold();
    // The third picture is current by now, so this wraps to the first, and its render stays held.
    dispatch.Handle({ControlVerb::Next, ""});
    EXPECT_EQ(dispatch.Handle({ControlVerb::Placement, "desktop"}), std::string());
    // Checked before Finish: the plain change needs no worker, so it is on the desktop while the
    // render is still held. It shows the first picture, to which the Next had already moved.
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{Picture(1)});
    held.Finish();
    EXPECT_TRUE(fake.wallpaper.plans.empty());
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{Picture(1)});
}

} // namespace
} // namespace velmora
