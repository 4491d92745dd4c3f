// GNOME, Cinnamon and MATE: the gsettings commands for a picture and a plan.
#include "DesktopTestSupport.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/desktops/Gnome.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace test;

TEST(GnomeStepsTest, EachSchemaGetsItsPictureKey) {
    const std::string path = "/home/me/My Pictures/it's.bmp";
    const std::string uri = "'file:///home/me/My%20Pictures/it%27s.bmp'";
    struct Case {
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
    auto gnomeSteps = [&](const char* option, const std::string& uri) {
        return std::vector<Argv>{Gset(gnome, "picture-options", std::string("'") + option + "'"),
                                 Gset(gnome, "picture-uri", uri), Gset(gnome, "picture-uri-dark", uri)};
    };
    struct Case {
        const linux_desktop::GnomeSchema& schema;
        Placement placement;
        MonitorMode mode;
        std::vector<Argv> commands;
    };
    const std::vector<Case> cases = {
        // Every placement's own option when all monitors show one picture;
        // the canvas, spanned, otherwise (even with `desktop`).
        {linux_desktop::kGnomeSchema, Placement::Centre, MonitorMode::Same, gnomeSteps("centered", sea)},
        {linux_desktop::kGnomeSchema, Placement::Tile, MonitorMode::Same, gnomeSteps("wallpaper", sea)},
        {linux_desktop::kGnomeSchema, Placement::Stretch, MonitorMode::Same, gnomeSteps("stretched", sea)},
        {linux_desktop::kGnomeSchema, Placement::Fit, MonitorMode::Same, gnomeSteps("scaled", sea)},
        {linux_desktop::kGnomeSchema, Placement::Fill, MonitorMode::Same, gnomeSteps("zoom", sea)},
        {linux_desktop::kGnomeSchema, Placement::Fit, MonitorMode::Each, gnomeSteps("spanned", canvas)},
        {linux_desktop::kGnomeSchema, Placement::Desktop, MonitorMode::Each, gnomeSteps("spanned", canvas)},
        {linux_desktop::kGnomeSchema, Placement::Desktop, MonitorMode::Span, gnomeSteps("spanned", canvas)},
        {linux_desktop::kCinnamonSchema,
         Placement::Tile,
         MonitorMode::Same,
         {Gset(cinnamon, "picture-options", "'wallpaper'"), Gset(cinnamon, "picture-uri", sea)}},
        {linux_desktop::kCinnamonSchema,
         Placement::Fill,
         MonitorMode::Span,
         {Gset(cinnamon, "picture-options", "'spanned'"), Gset(cinnamon, "picture-uri", canvas)}},
        {linux_desktop::kMateSchema,
         Placement::Fit,
         MonitorMode::Same,
         {Gset(mate, "picture-options", "'scaled'"), Gset(mate, "picture-filename", "'/p/sea.bmp'")}},
        {linux_desktop::kMateSchema,
         Placement::Centre,
         MonitorMode::Each,
         {Gset(mate, "picture-options", "'spanned'"), Gset(mate, "picture-filename", "'/c/canvas.bmp'")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.schema.id) + " " + Trace(c.placement, c.mode));
        EXPECT_EQ(FirstAlternatives(linux_desktop::GnomePlanSteps(c.schema, Plan(c.placement, c.mode))),
                  c.commands);
    }
}

using GnomeDesktopTest = DesktopSetterTest;

TEST_F(GnomeDesktopTest, GnomeSetsBothKeysWithTheUri) {
    fakes.AddRecorder("gsettings");
    linux_desktop::DesktopWallpaper(Desktop("GNOME")).Set("/p/sea.jpg.bmp");
    EXPECT_EQ(fakes.Calls("gsettings"),
              (std::vector<Argv>{
                  {"set", "org.gnome.desktop.background", "picture-uri", "'file:///p/sea.jpg.bmp'"},
                  {"set", "org.gnome.desktop.background", "picture-uri-dark", "'file:///p/sea.jpg.bmp'"}}));
}

} // namespace
} // namespace velmora
