// GNOME, Cinnamon and MATE: the gsettings commands for a picture and a plan.
#include "DesktopTestSupport.h"

#include "tests/support/FakeServices.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/desktops/Gnome.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace test;

TEST(GnomeStepsTest, EachSchemaGetsItsPictureKey) {
    // The space and the apostrophe exercise both ways of quoting. In the URI they become %20 and
    // %27, so nothing inside can end the quoted value; MATE takes a plain path, where the space
    // stays and the apostrophe gets a backslash.
    const std::string path = "/home/me/My Pictures/it's.bmp";
    const std::string uri = "'file:///home/me/My%20Pictures/it%27s.bmp'";
    struct Case {
        // A reference will do, as the schema constants outlive the table. It also makes a Case
        // impossible to assign, so the vector is filled from its list and then only read.
        const linux_desktop::GnomeSchema& schema;
        std::string path;
        std::vector<Argv> commands;
    };
    const std::vector<Case> cases = {
        {linux_desktop::kGnomeSchema,
         path,
         {Gset("org.gnome.desktop.background", "picture-uri", uri),
          Gset("org.gnome.desktop.background", "picture-uri-dark", uri)}},
        {linux_desktop::kCinnamonSchema, path, {Gset("org.cinnamon.desktop.background", "picture-uri", uri)}},
        {linux_desktop::kMateSchema,
         path,
         {Gset("org.mate.background", "picture-filename", "'/home/me/My Pictures/it\\'s.bmp'")}},
        // An empty path removes the picture.
        {linux_desktop::kGnomeSchema,
         "",
         {Gset("org.gnome.desktop.background", "picture-uri", "''"),
          Gset("org.gnome.desktop.background", "picture-uri-dark", "''")}},
        {linux_desktop::kMateSchema, "", {Gset("org.mate.background", "picture-filename", "''")}},
    };
    for (const Case& c : cases) {
        // A mismatch does not stop the loop, so the trace has to tell which row failed; the schema
        // alone would not, since GNOME and MATE have two rows each.
        SCOPED_TRACE(std::string(c.schema.id) + " " + c.path);
        EXPECT_EQ(FirstAlternatives(linux_desktop::GnomePictureSteps(c.schema, c.path)), c.commands);
    }
}

TEST(GnomeStepsTest, APlanSetsThePlacementsOptionOrSpansTheCanvas) {
    const char* gnome = "org.gnome.desktop.background";
    const char* cinnamon = "org.cinnamon.desktop.background";
    const char* mate = "org.mate.background";
    const std::string sea = "'file:///p/sea.bmp'";
    const std::string canvas = "'file:///c/canvas.bmp'";
    // The option is given bare and quoted here, while the URI must come with its quotes on: "zoom"
    // becomes 'zoom', but sea already holds them. The two picture keys stand last, which the test
    // of the other look's plan relies on.
    auto gnomeSteps = [&](const char* option, const std::string& uri) {
        return std::vector<Argv>{Gset(gnome, "picture-options", std::string("'") + option + "'"),
                                 Gset(gnome, "primary-color", "'#000000'"),
                                 Gset(gnome, "color-shading-type", "'solid'"),
                                 Gset(gnome, "picture-uri", uri), Gset(gnome, "picture-uri-dark", uri)};
    };
    // Black bars and surround, whatever the desktop's own colour.
    auto black = [](const char* schema) {
        // The shading must be solid as well as the colour black: with a gradient the desktop would
        // blend in its second colour.
        return std::vector<Argv>{Gset(schema, "primary-color", "'#000000'"),
                                 Gset(schema, "color-shading-type", "'solid'")};
    };
    // Joins the parts in the order the commands must run: option, colours, picture. The first list
    // is taken by value because it is grown and returned. Cinnamon and MATE thus expect 1 + 2 + 1
    // = 4 commands, GNOME 5.
    auto steps = [](std::vector<Argv> first, const std::vector<Argv>& middle, std::vector<Argv> last) {
        first.insert(first.end(), middle.begin(), middle.end());
        first.insert(first.end(), last.begin(), last.end());
        return first;
    };
    struct Case {
        const linux_desktop::GnomeSchema& schema;
        Placement placement;
        MonitorMode mode;
        std::vector<Argv> commands;
    };
    // The expected file shows which way a plan went: Fit with Same gives 'scaled' and /p/sea.bmp,
    // while Fit with Each gives 'spanned' and /c/canvas.bmp.
    const std::vector<Case> cases = {
        // Every placement's own option when all monitors show one picture;
        // the canvas, spanned, otherwise (even with `desktop`).
        {linux_desktop::kGnomeSchema, Placement::Centre, MonitorMode::Same, gnomeSteps("centered", sea)},
        // They tile from the whole screen's corner: the canvas, tiled from
        // each monitor's own corner, spanned.
        {linux_desktop::kGnomeSchema, Placement::Tile, MonitorMode::Same, gnomeSteps("spanned", canvas)},
        {linux_desktop::kGnomeSchema, Placement::Stretch, MonitorMode::Same, gnomeSteps("stretched", sea)},
        {linux_desktop::kGnomeSchema, Placement::Fit, MonitorMode::Same, gnomeSteps("scaled", sea)},
        {linux_desktop::kGnomeSchema, Placement::Fill, MonitorMode::Same, gnomeSteps("zoom", sea)},
        {linux_desktop::kGnomeSchema, Placement::Fit, MonitorMode::Each, gnomeSteps("spanned", canvas)},
        {linux_desktop::kGnomeSchema, Placement::Desktop, MonitorMode::Each, gnomeSteps("spanned", canvas)},
        {linux_desktop::kGnomeSchema, Placement::Desktop, MonitorMode::Span, gnomeSteps("spanned", canvas)},
        // GNOME cannot draw blur: the canvas, spanned, in every mode.
        {linux_desktop::kGnomeSchema, Placement::Blur, MonitorMode::Same, gnomeSteps("spanned", canvas)},
        {linux_desktop::kCinnamonSchema, Placement::Tile, MonitorMode::Same,
         steps({Gset(cinnamon, "picture-options", "'spanned'")}, black(cinnamon),
               {Gset(cinnamon, "picture-uri", canvas)})},
        {linux_desktop::kMateSchema, Placement::Tile, MonitorMode::Same,
         steps({Gset(mate, "picture-options", "'spanned'")}, black(mate),
               {Gset(mate, "picture-filename", "'/c/canvas.bmp'")})},
        {linux_desktop::kCinnamonSchema, Placement::Fill, MonitorMode::Span,
         steps({Gset(cinnamon, "picture-options", "'spanned'")}, black(cinnamon),
               {Gset(cinnamon, "picture-uri", canvas)})},
        {linux_desktop::kMateSchema, Placement::Fit, MonitorMode::Same,
         steps({Gset(mate, "picture-options", "'scaled'")}, black(mate),
               {Gset(mate, "picture-filename", "'/p/sea.bmp'")})},
        {linux_desktop::kMateSchema, Placement::Centre, MonitorMode::Each,
         steps({Gset(mate, "picture-options", "'spanned'")}, black(mate),
               {Gset(mate, "picture-filename", "'/c/canvas.bmp'")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.schema.id) + " " + Trace(c.placement, c.mode));
        // Plan() fills in a canvas for every placement and mode, so the rows that expect the sea
        // picture also prove that a canvas at hand is passed over when the desktop can draw the
        // placement itself.
        EXPECT_EQ(FirstAlternatives(linux_desktop::GnomePlanSteps(c.schema, Plan(c.placement, c.mode))),
                  c.commands);
    }
}

TEST(GnomeStepsTest, APlanWithTheOtherLooksPlanGivesEachKeyItsOwnPicture) {
    const char* gnome = "org.gnome.desktop.background";
    // The other look's plan: the same monitors, another picture and canvas.
    const auto withOther = [](Placement placement, MonitorMode mode, bool dark) {
        DisplayPlan plan = Plan(placement, mode);
        // Copied before otherLook is set, so the other plan has no further plan hanging from it.
        DisplayPlan other = plan;
        other.picture = "/p/night.bmp";
        other.canvas = "/c/night-canvas.bmp";
        for (MonitorPicture& monitor : other.monitors) monitor.source = "/p/night.bmp";
        plan.otherLook = std::make_shared<const DisplayPlan>(other);
        // Says which look the outer plan itself is for; the copy was taken earlier and does not
        // get this value.
        plan.dark = dark;
        return plan;
    };
    const std::string sea = "'file:///p/sea.bmp'", night = "'file:///p/night.bmp'";
    const std::string canvas = "'file:///c/canvas.bmp'", nightCanvas = "'file:///c/night-canvas.bmp'";
    struct Case {
        const char* what;
        DisplayPlan plan;
        // The values expected under picture-uri and picture-uri-dark, not those of the current and
        // the other look. With dark set, the outer plan's sea belongs in the second and night in
        // the first.
        std::string light, dark;
    };
    const std::vector<Case> cases = {
        {"light now", withOther(Placement::Fill, MonitorMode::Same, false), sea, night},
        {"dark now", withOther(Placement::Fill, MonitorMode::Same, true), night, sea},
        {"spanned canvases", withOther(Placement::Fit, MonitorMode::Each, false), canvas, nightCanvas},
        {"blur, dark now", withOther(Placement::Blur, MonitorMode::Same, true), nightCanvas, canvas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Argv> commands =
            FirstAlternatives(linux_desktop::GnomePlanSteps(linux_desktop::kGnomeSchema, c.plan));
        // Must stop the test here: with fewer than two commands, size() - 2 would wrap round and
        // index far outside the vector.
        ASSERT_GE(commands.size(), 2u);
        EXPECT_EQ(commands[commands.size() - 2], Gset(gnome, "picture-uri", c.light));
        EXPECT_EQ(commands.back(), Gset(gnome, "picture-uri-dark", c.dark));
    }
    // Cinnamon has one key: it gets the picture of the look shown now.
    const std::vector<Argv> cinnamon = FirstAlternatives(linux_desktop::GnomePlanSteps(
        linux_desktop::kCinnamonSchema, withOther(Placement::Fill, MonitorMode::Same, true)));
    // The plan is dark, yet sea is right: it is the outer plan's own picture, and night sits only
    // in otherLook.
    EXPECT_EQ(cinnamon.back(), Gset("org.cinnamon.desktop.background", "picture-uri", sea));
}

TEST(GnomeStepsTest, OnlyGnomesOwnSchemaKeepsAPictureForEachLook) {
    using linux_desktop::GnomeBackend;
    // All three backends get the same session, named GNOME, so the different answers can come only
    // from the schema.
    const SessionInfo session{"GNOME", "wayland", false, false};
    EXPECT_TRUE(GnomeBackend(linux_desktop::kGnomeSchema, session, std::chrono::seconds(1))
                    .KeepsPictureForEachLook());
    EXPECT_FALSE(GnomeBackend(linux_desktop::kCinnamonSchema, session, std::chrono::seconds(1))
                     .KeepsPictureForEachLook());
    EXPECT_FALSE(
        GnomeBackend(linux_desktop::kMateSchema, session, std::chrono::seconds(1)).KeepsPictureForEachLook());
}

using GnomeDesktopTest = DesktopSetterTest;

// Set with a bare path must touch the two picture keys and nothing else: a read, an option or a
// colour among the calls would fail the comparison.
TEST_F(GnomeDesktopTest, GnomeSetsBothKeysWithTheUri) {
    fakes.AddRecorder("gsettings");
    linux_desktop::DesktopWallpaper(Desktop("GNOME")).Set("/p/sea.jpg.bmp");
    EXPECT_EQ(fakes.Calls("gsettings"),
              (std::vector<Argv>{
                  {"set", "org.gnome.desktop.background", "picture-uri", "'file:///p/sea.jpg.bmp'"},
                  {"set", "org.gnome.desktop.background", "picture-uri-dark", "'file:///p/sea.jpg.bmp'"}}));
}

TEST_F(GnomeDesktopTest, TheReturnToTheDefaultsPutsTheDesktopsOwnValuesBack) {
    // The desktop's own values, as gsettings prints them.
    fakes.AddScript("gsettings",
                    "case \"$*\" in\n"
                    "'get org.gnome.desktop.background picture-options') echo \"'zoom'\" ;;\n"
                    "'get org.gnome.desktop.background primary-color') echo \"'#023c88'\" ;;\n"
                    "'get org.gnome.desktop.background color-shading-type') echo \"'vertical'\" ;;\n"
                    "esac\n");
    const char* gnome = "org.gnome.desktop.background";
    // Gset would not match here, because it puts the program's name first and the recorded calls
    // leave it out.
    auto set = [&](const char* key, const std::string& value) { return Argv{"set", gnome, key, value}; };
    auto gets = [&] {
        std::size_t count = 0;
        for (const Argv& call : fakes.Calls("gsettings")) count += call[0] == "get";
        return count;
    };
    fakes::FakeSettingsStore store;
    {
        // Two plans: the values are read before the first one only.
        linux_desktop::DesktopWallpaper run(Desktop("GNOME"), std::chrono::seconds(5), &store);
        // ChangePlan returns an optional problem, so false means that the change went through.
        EXPECT_FALSE(run.ChangePlan(Plan(Placement::Fit, MonitorMode::Each)));
        EXPECT_FALSE(run.ChangePlan(Plan(Placement::Centre, MonitorMode::Same)));
        // One read for each of the three keys a plan overwrites besides the picture. Reading again
        // before the second plan would give 6, and would store the first plan's values as the
        // desktop's own.
        EXPECT_EQ(gets(), 3u);
    }
    // A later run returns to the defaults: the values go back, then the
    // picture is set.
    const std::size_t before = fakes.Calls("gsettings").size();
    // A new object, so the old values can reach it only through the store.
    EXPECT_FALSE(linux_desktop::DesktopWallpaper(Desktop("GNOME"), std::chrono::seconds(5), &store)
                     .Change("/p/x.bmp"));
    auto calls = fakes.Calls("gsettings");
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(calls, (std::vector<Argv>{set("picture-options", "'zoom'"), set("primary-color", "'#023c88'"),
                                        set("color-shading-type", "'vertical'"),
                                        set("picture-uri", "'file:///p/x.bmp'"),
                                        set("picture-uri-dark", "'file:///p/x.bmp'")}));

    // Once back, they are not set again; the next plan reads them anew.
    linux_desktop::DesktopWallpaper run(Desktop("GNOME"), std::chrono::seconds(5), &store);
    run.Change("/p/y.bmp");
    // The return to the defaults made 5 calls, three values and two picture keys; this second
    // change adds only its 2 picture keys, hence 7.
    EXPECT_EQ(fakes.Calls("gsettings").size(), before + 7);
    run.ChangePlan(Plan(Placement::Tile, MonitorMode::Same));
    // Three reads from the first plan and three from this one. The values were given up once put
    // back, so a colour the user picks in between is not lost.
    EXPECT_EQ(gets(), 6u);
}

TEST_F(GnomeDesktopTest, ADesktopThatDoesNotAnswerStillChangesButRemembersNothing) {
    fakes.AddRecorder("gsettings", 0);
    // Every read fails with status 1, while a "set" matches nothing and succeeds.
    fakes.AddScript("gsettings", "case \"$1\" in get) exit 1 ;; esac\n");
    fakes::FakeSettingsStore store;
    linux_desktop::DesktopWallpaper run(Desktop("GNOME"), std::chrono::seconds(5), &store);
    // The failed reads must not be reported as a problem or hold up the plan.
    EXPECT_FALSE(run.ChangePlan(Plan(Placement::Fit, MonitorMode::Same)));
    // Counted after the plan, so the test does not depend on how many reads were tried.
    const std::size_t afterPlan = fakes.Calls("gsettings").size();
    run.Change("/p/x.bmp");
    // Only the two picture keys: nothing to put back.
    EXPECT_EQ(fakes.Calls("gsettings").size(), afterPlan + 2);
}

} // namespace
} // namespace velmora
