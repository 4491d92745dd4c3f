// Plasma's scripts run in a JavaScript engine of the kind plasmashell uses
// (QJSEngine), against stand-ins for its desktops: each containment gets
// the picture of its screen, and no file name ever runs as code.
#include "PlatformTestSupport.h"

#include "platform/linux/LinuxMonitors.h"
#include "platform/linux/desktops/Plasma.h"
#include "platform/linux/desktops/TextLiterals.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QJSValue>
#include <QString>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Four containments: on screens 0 and 1 (the plan's monitors exactly), on
// screen 2 (a geometry no monitor has, nearest to the second) and on none.
const char* const kPlasmaStandIns = R"(
var written = [];
var printed = "";
var screens = {0: {x: 0, y: 0, width: 1920, height: 1080},
               1: {x: 1920, y: 0, width: 1280, height: 1024},
               2: {x: 1900, y: 10, width: 1280, height: 800}};
function Desktop(id, screen) {
    this.id = id;
    this.screen = screen;
    this.wallpaperPlugin = "org.kde.color";
    this.currentConfigGroup = [];
}
Desktop.prototype.writeConfig = function(key, value) {
    written.push([this.id, this.wallpaperPlugin, this.currentConfigGroup.join("/"), key, String(value)].join("|"));
};
function desktops() { return [new Desktop(10, 1), new Desktop(11, 0), new Desktop(12, -1), new Desktop(13, 2)]; }
function screenGeometry(screen) { return screens[screen]; }
function print(text) { printed += text; }
)";

class PlasmaScriptTest : public ::testing::Test {
protected:
    QJSEngine engine;

    void SetUp() override {
        const QJSValue ready = engine.evaluate(QString::fromUtf8(kPlasmaStandIns));
        ASSERT_FALSE(ready.isError()) << ready.toString().toStdString();
    }
    // Runs `script`; the error text when it threw.
    std::string Run(const std::string& script) {
        // A script that throws raises no C++ exception: the engine hands the error back as the
        // result, so it has to be looked for here.
        const QJSValue result = engine.evaluate(QString::fromStdString(script));
        return result.isError() ? result.toString().toStdString() : std::string();
    }
    // The value of `expression`, bracketed so that it cannot run on.
    QJSValue Evaluate(const std::string& expression) {
        return engine.evaluate(QStringLiteral("(") + QString::fromStdString(expression) +
                               QStringLiteral(")"));
    }
    // Takes any expression and not just a name, as in "written[2]" or a join. A value that does
    // not exist comes back as the text "undefined".
    std::string Global(const char* expression) {
        return engine.evaluate(expression).toString().toStdString();
    }
};

DisplayPlan TwoMonitors(Placement placement, MonitorMode mode, const std::string& first,
                        const std::string& second) {
    DisplayPlan plan;
    plan.placement = placement;
    plan.mode = mode;
    plan.picture = first;
    plan.monitors.push_back(test::Shown({"DP-1", 0, 0, 1920, 1080}, first, "/c/r-DP-1.bmp"));
    plan.monitors.push_back(test::Shown({"HDMI-2", 1920, 0, 1280, 1024}, second, "/c/r-HDMI-2.bmp"));
    return plan;
}

TEST_F(PlasmaScriptTest, EachContainmentGetsThePictureOfItsScreen) {
    struct Case {
        Placement placement;
        MonitorMode mode;
        std::vector<std::string> written;
    };
    const std::string group = "|org.kde.image|Wallpaper/org.kde.image/General|";
    // Containment 10 is on screen 1 and gets the second picture, 11 is on screen 0 and gets the
    // first. 12 has screen -1 and must not be written to. 13 is at 1900,10, which is 20 across and
    // 10 down from the second monitor but 1900 across from the first, so it gets the second
    // picture. A span uses the rendered files, the other cases the sources.
    const std::vector<Case> cases = {
        {Placement::Fit,
         MonitorMode::Each,
         {"10" + group + "Image|file:///p/moss.bmp", "10" + group + "FillMode|1",
          "11" + group + "Image|file:///p/sea.bmp", "11" + group + "FillMode|1",
          "13" + group + "Image|file:///p/moss.bmp", "13" + group + "FillMode|1"}},
        {Placement::Centre,
         MonitorMode::Each,
         {"10" + group + "Image|file:///p/moss.bmp", "10" + group + "FillMode|6",
          "11" + group + "Image|file:///p/sea.bmp", "11" + group + "FillMode|6",
          "13" + group + "Image|file:///p/moss.bmp", "13" + group + "FillMode|6"}},
        // The desktop's own fill mode stays.
        {Placement::Desktop,
         MonitorMode::Each,
         {"10" + group + "Image|file:///p/moss.bmp", "11" + group + "Image|file:///p/sea.bmp",
          "13" + group + "Image|file:///p/moss.bmp"}},
        // A span's parts are shown as they are rendered.
        {Placement::Fill,
         MonitorMode::Span,
         {"10" + group + "Image|file:///c/r-HDMI-2.bmp", "10" + group + "FillMode|0",
          "11" + group + "Image|file:///c/r-DP-1.bmp", "11" + group + "FillMode|0",
          "13" + group + "Image|file:///c/r-HDMI-2.bmp", "13" + group + "FillMode|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PlacementWord(c.placement)) + " " + std::string(MonitorModeWord(c.mode)));
        // The engine is kept between cases, so without this the records of earlier cases would
        // still be in the list.
        engine.evaluate("written = [];");
        ASSERT_EQ(Run(linux_desktop::PlasmaPlanScript(
                      TwoMonitors(c.placement, c.mode, "/p/sea.bmp", "/p/moss.bmp"))),
                  "");
        std::string expected;
        // Puts a line break between records but none at the end, just as join does. Comparing the
        // whole text also catches an extra record or a changed order.
        for (const std::string& line : c.written) expected += (expected.empty() ? "" : "\n") + line;
        EXPECT_EQ(Global("written.join('\\n')"), expected);
    }
}

TEST_F(PlasmaScriptTest, HostileFileNamesStayData) {
    // Each name tries another way out of a string: a double quote, a single quote, a backslash
    // before the quote, line breaks including U+2028 and U+2029, a closing script tag and a
    // template literal. The last one is harmless and checks that text beyond ASCII survives.
    const std::vector<std::string> hostile = {
        "/p/\"); pwned = true; (\".bmp",
        "/p/'); pwned = true; ('.bmp",
        "/p/\\\"; pwned = true; //.bmp",
        "/p/line\nbreak\r\n\xE2\x80\xA8\xE2\x80\xA9 pwned = true;.bmp",
        "/p/</script><script>pwned = true</script>.bmp",
        "/p/${pwned = true}`.bmp",
        "/p/\xF0\x9F\x98\x80 caf\xC3\xA9.bmp",
    };
    for (const std::string& name : hostile) {
        SCOPED_TRACE(name);
        // `pwned` is set to false before each run, so a true afterwards can come only from the
        // name having run as code.
        engine.evaluate("written = []; pwned = false;");
        ASSERT_EQ(
            Run(linux_desktop::PlasmaPlanScript(TwoMonitors(Placement::Fill, MonitorMode::Same, name, name))),
            "");
        EXPECT_EQ(Global("pwned"), "false");
        const std::string image =
            "11|org.kde.image|Wallpaper/org.kde.image/General|Image|" + linux_desktop::FileUri(name);
        // Index 2 is the picture of containment 11: with a fill mode to set, containment 10 writes
        // two records first, at 0 and 1. Comparing with FileUri(name) shows that the name arrived
        // whole, and not merely that it did no harm.
        EXPECT_EQ(Global("written[2]"), image);
    }
}

TEST_F(PlasmaScriptTest, StringLiteralsReadBackAsTheTextTheyCarry) {
    // The text with a NUL needs its length, 10, given outright, since a plain literal would end at
    // the zero byte.
    const std::vector<std::string> texts = {
        "plain",
        "\"'`\\",
        "\\\n\r\t\v\b\f",
        std::string("nul\0inside", 10),
        "\xE2\x80\xA8 and \xE2\x80\xA9",
        "</script><!--",
        "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80",
        "\x7F",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string literal = linux_desktop::JavaScriptStringLiteral(text);
        // The literal itself has to be printable ASCII, so control characters, 0x7F and bytes of
        // UTF-8 sequences must all be escaped. As an unsigned char, the byte C3 compares as 195
        // and not as a negative number.
        for (unsigned char c : literal) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << literal;
        const QJSValue value = Evaluate(literal);
        // Being a string shows that the brackets held one complete literal; a quote that ended it
        // early would give a syntax error or another value.
        ASSERT_TRUE(value.isString()) << literal;
        EXPECT_EQ(value.toString(), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    // A byte that is no UTF-8 becomes the replacement character, never code.
    EXPECT_EQ(Evaluate(linux_desktop::JavaScriptStringLiteral("a\xFF\"b")).toString(),
              QString::fromUtf8("a\xEF\xBF\xBD\"b"));
}

TEST_F(PlasmaScriptTest, TheScreensScriptPrintsWhatTheReaderReads) {
    ASSERT_EQ(Run(linux_desktop::PlasmaScreensScript()), "");
    // Feeds the script's own output to the parser, so the two cannot drift apart in format. The
    // screens come back by position: screen2 at x 1900 stands before screen1 at 1920. The
    // containment without a screen adds nothing.
    EXPECT_EQ(linux_desktop::PlasmaScreens(Global("printed")),
              (std::vector<Monitor>{{"screen0", 0, 0, 1920, 1080},
                                    {"screen2", 1900, 10, 1280, 800},
                                    {"screen1", 1920, 0, 1280, 1024}}));
}

} // namespace
} // namespace velmora

// The engine wants an application object.
int main(int argc, char** argv) {
    // Made before the tests run and kept until main returns, so it outlives the engines, which
    // belong to the fixtures.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
