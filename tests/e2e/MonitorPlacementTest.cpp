// velmora on a private X desktop with two RandR monitors of different size
// and aspect, set with `xrandr --setmonitor`: a wide one (1000 x 900) and a
// short one (600 x 400) right of it, with nothing beneath the short one.
// For each placement and monitors mode the root window's pixels show what
// each monitor got; when the monitors change, the pictures are made anew.
#include "tests/e2e/DesktopFixtures.h"
#include "tests/e2e/VirtualDesktop.h"

#include "tests/codecs/fixtures/CodecFixtures.h"

#include <QByteArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace velmora::e2e {
namespace {

const QString kProgram = QStringLiteral(VELMORA_PROGRAM);
const QString kTitle = QStringLiteral("^Velmora 3\\.0");
constexpr int kWidth = 1600;
constexpr int kHeight = 900;

struct Rgb {
    int r, g, b;
};
const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGreen{0, 255, 0};

std::string Name(const Rgb& c) {
    std::string text = "(";
    text.append(std::to_string(c.r)).append(",").append(std::to_string(c.g)).append(",");
    return text.append(std::to_string(c.b)).append(")");
}

// 400 x 200: the left quarter blue, the rest red. Where the boundary lands
// tells how the picture was scaled and cut; black tells what it left free.
std::string QuarterPicture() {
    std::string bmp = fixtures::SolidBmp(400, 200, 255, 0, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 100; ++x) {
            const std::size_t at = 54 + static_cast<std::size_t>(y) * 1200 + static_cast<std::size_t>(x) * 3;
            bmp[at] = static_cast<char>(255); // B G R
            bmp[at + 2] = 0;
        }
    }
    return bmp;
}

struct Probe {
    int x, y;
    Rgb colour;
};

struct Case {
    const char* placement;
    const char* monitors;
    std::vector<Probe> probes;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.placement << "/" << c.monitors; }

class MonitorDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        const QStringList missing =
            MissingPrograms({QStringLiteral("Xvfb"), QStringLiteral("trayer"), QStringLiteral("xdotool"),
                             QStringLiteral("xprop"), QStringLiteral("import"), QStringLiteral("xrandr")});
        if (!missing.isEmpty())
            GTEST_SKIP() << "missing programs: " << missing.join(QLatin1Char(' ')).toStdString();
        desktop.SetScreenSize(kWidth, kHeight);
        QString error;
        ASSERT_TRUE(desktop.Start(/*withTray*/ true, error)) << error.toStdString();
        ASSERT_TRUE(Xrandr({"--setmonitor", "VELMORA-WIDE", "1000/250x900/200+0+0", "screen"}));
        ASSERT_TRUE(Xrandr({"--setmonitor", "VELMORA-SHORT", "600/150x400/100+1000+0", "none"}));
    }
    void TearDown() override { StopProgram(program); }

    bool Xrandr(const QStringList& arguments) const {
        // Run gives the output of a successful run; --setmonitor prints a
        // few lines of its own.
        QProcess process;
        process.setProcessEnvironment(desktop.Environment());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral("xrandr"), arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    // Two pictures in the list, the second shown last, and the display
    // settings; each start applies the first.
    void Start(const char* placement, const char* monitors) {
        const fakes::TempDir& dir = desktop.Dir();
        dir.Write("pictures/quarter.bmp", QuarterPicture());
        dir.Write("pictures/green.bmp", fixtures::SolidBmp(300, 300, 0, 255, 0));
        dir.Write("data/velmora/Velmora.LST",
                  dir.File("pictures/quarter.bmp") + "\r\n" + dir.File("pictures/green.bmp") + "\r\n");
        dir.Write("config/velmora/registry.reg",
                  "REGEDIT4\n\n" + Setting("ver", "3.0") + Setting("pick", "1") + Setting("freq", "2") +
                      Setting("mins", "30.00") + Setting("lastindex", "2") + Setting("day", "01/01/20") +
                      Setting("placement", placement) + Setting("monitors", monitors));
        program.setProcessEnvironment(desktop.Environment());
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(kProgram, {});
        ASSERT_TRUE(program.waitForStarted(5000));
        ASSERT_TRUE(VirtualDesktop::WaitFor(
            [&] { return !desktop.RootProperty(QStringLiteral("_XROOTPMAP_ID")).isEmpty(); }, 20000))
            << "no background was set";
        // Once the window has shown and is hidden again, nothing but the
        // tray covers the root window. On a busy machine the window may come
        // and go between two looks, so its showing is not required.
        VirtualDesktop::WaitFor([&] { return !desktop.WindowsNamed(kTitle, true).isEmpty(); }, 5000);
        ASSERT_TRUE(
            VirtualDesktop::WaitFor([&] { return desktop.WindowsNamed(kTitle, true).isEmpty(); }, 10000))
            << "the main window was not hidden";
    }

    // The whole root window as R G B bytes.
    QByteArray Screen() const {
        QProcess process;
        process.setProcessEnvironment(desktop.Environment());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-depth"),
                       QStringLiteral("8"), QStringLiteral("rgb:-")});
        if (!process.waitForFinished(20000)) return {};
        return process.readAllStandardOutput();
    }

    // The probes that do not show their colour (within a small tolerance),
    // as text; empty when all do.
    static std::string Mismatches(const QByteArray& screen, const std::vector<Probe>& probes) {
        if (screen.size() != kWidth * kHeight * 3) return "no screenshot";
        std::string text;
        for (const Probe& probe : probes) {
            const std::size_t at = (static_cast<std::size_t>(probe.y) * kWidth + probe.x) * 3;
            const Rgb seen{static_cast<unsigned char>(screen[at]), static_cast<unsigned char>(screen[at + 1]),
                           static_cast<unsigned char>(screen[at + 2])};
            if (std::abs(seen.r - probe.colour.r) > 3 || std::abs(seen.g - probe.colour.g) > 3 ||
                std::abs(seen.b - probe.colour.b) > 3) {
                text += " at " + std::to_string(probe.x) + "," + std::to_string(probe.y) + ": " + Name(seen) +
                        " instead of " + Name(probe.colour) + ";";
            }
        }
        return text;
    }

    VirtualDesktop desktop;
    QProcess program;
};

class MonitorPlacement : public MonitorDesktop, public ::testing::WithParamInterface<Case> {};

TEST_P(MonitorPlacement, EachMonitorShowsWhatTheSettingsSay) {
    const Case& c = GetParam();
    Start(c.placement, c.monitors);
    if (HasFatalFailure()) return;
    // The change runs off the window's thread: give it a moment to land.
    std::string mismatches;
    VirtualDesktop::WaitFor(
        [&] {
            mismatches = Mismatches(Screen(), c.probes);
            return mismatches.empty();
        },
        15000);
    EXPECT_EQ(mismatches, "");
}

// Wide monitor: x 0-999, y 0-899. Short monitor: x 1000-1599, y 0-399.
// Under the short one (x 1000-1599, y 400-899) lies no monitor: black.
INSTANTIATE_TEST_SUITE_P(
    PlacementsAndModes, MonitorPlacement,
    ::testing::Values(
        // The defaults: as before, the picture covers each monitor.
        Case{"desktop",
             "same",
             {{25, 450, kBlue},
              {200, 450, kRed},
              {500, 10, kRed},
              {1050, 200, kBlue},
              {1300, 200, kRed},
              {1300, 600, kBlack}}},
        // Own size, centred: (300,350) on the wide one, (1100,100) on the short one.
        Case{"centre",
             "same",
             {{350, 450, kBlue},
              {500, 450, kRed},
              {100, 100, kBlack},
              {500, 340, kBlack},
              {1150, 200, kBlue},
              {1300, 200, kRed},
              {1050, 50, kBlack},
              {1300, 350, kBlack}}},
        // Repeated from each monitor's top-left corner.
        Case{"tile",
             "same",
             {{50, 50, kBlue},
              {200, 50, kRed},
              {450, 250, kBlue},
              {1050, 50, kBlue},
              {1200, 50, kRed},
              {1450, 250, kBlue}}},
        // Each axis scaled: the boundary at a quarter of each width.
        Case{"stretch",
             "same",
             {{200, 450, kBlue},
              {300, 450, kRed},
              {500, 10, kRed},
              {1100, 200, kBlue},
              {1200, 200, kRed},
              {1300, 10, kRed}}},
        // Scaled to fit: black above and below on both.
        Case{"fit",
             "same",
             {{200, 450, kBlue},
              {300, 450, kRed},
              {500, 100, kBlack},
              {1100, 200, kBlue},
              {1300, 200, kRed},
              {1300, 20, kBlack}}},
        // Scaled to cover, cut centred: no black on either.
        Case{"fill",
             "same",
             {{25, 450, kBlue},
              {200, 450, kRed},
              {500, 10, kRed},
              {1050, 200, kBlue},
              {1300, 200, kRed},
              {1300, 10, kRed}}},
        // The next entry (green, square) on the second monitor.
        Case{"fit",
             "each",
             {{200, 450, kBlue},
              {300, 450, kRed},
              {500, 100, kBlack},
              {1050, 200, kBlack},
              {1300, 200, kGreen},
              {1300, 600, kBlack}}},
        // One picture over the 1600 x 900 box, covering it: the boundary
        // at x 350, and the short monitor shows the picture's right part.
        Case{"fill",
             "span",
             {{300, 450, kBlue}, {400, 450, kRed}, {500, 10, kRed}, {1300, 200, kRed}, {1300, 600, kBlack}}},
        // The desktop's own placement counts as filling here.
        Case{"desktop", "span", {{300, 450, kBlue}, {400, 450, kRed}, {1300, 200, kRed}}},
        // Fitted into the box: 1600 x 800 from y 50, the boundary at x 400.
        Case{"fit",
             "span",
             {{200, 25, kBlack},
              {200, 450, kBlue},
              {600, 450, kRed},
              {1300, 25, kBlack},
              {1300, 200, kRed},
              {1300, 600, kBlack}}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        return std::string(info.param.placement) + "_" + info.param.monitors;
    });

TEST_F(MonitorDesktop, ChangedMonitorsGetTheirPicturesAnew) {
    Start("fit", "each");
    if (HasFatalFailure()) return;
    // The short monitor becomes as tall as the screen: the square green
    // picture now fits it as 600 x 600 from y 150.
    ASSERT_TRUE(Xrandr({"--delmonitor", "VELMORA-SHORT"}));
    ASSERT_TRUE(Xrandr({"--setmonitor", "VELMORA-TALL", "600/150x900/200+1000+0", "none"}));
    std::string mismatches;
    VirtualDesktop::WaitFor(
        [&] {
            mismatches = Mismatches(Screen(), {{1300, 600, kGreen}, {1300, 100, kBlack}, {200, 450, kBlue}});
            return mismatches.empty();
        },
        15000);
    EXPECT_EQ(mismatches, "");
}

} // namespace
} // namespace velmora::e2e
