// velmora on a private X desktop with two RandR monitors of different size
// (1000 x 900 and 600 x 400 beside it), showing the pictures of a folder
// added while it runs: each monitor gets the next folder picture rendered
// at its size into the cache folder, nothing is written beside the
// pictures, and the tray's "Previous picture", "Add to favourites" and
// "Never show this picture again" act on what is shown.
#include "tests/e2e/DesktopFixtures.h"
#include "tests/e2e/VirtualDesktop.h"

#include "tests/codecs/fixtures/CodecFixtures.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace velmora::e2e {
namespace {

const QString kProgram = QStringLiteral(VELMORA_PROGRAM);
const QString kRed = QStringLiteral("#DC1414");
const QString kGreen = QStringLiteral("#14C828");
const QString kBlue = QStringLiteral("#1428DC");

// A point inside each monitor, clear of the tray in the top-left corner.
struct At {
    int x, y;
};
constexpr At kWide{500, 450};
constexpr At kShort{1300, 200};

// The width and height in a BMP file's header; 0 x 0 when it is none.
std::pair<int, int> BmpSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char header[26] = {};
    if (!in.read(header, sizeof header) || header[0] != 'B' || header[1] != 'M') return {0, 0};
    const auto le32 = [&](int at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(header[at + i]);
        return static_cast<int>(v);
    };
    return {le32(18), std::abs(le32(22))};
}

std::set<std::string> FilesBelow(const std::filesystem::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.insert(std::filesystem::relative(entry.path(), folder).string());
    return files;
}

class FolderPicturesOnTwoMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        const QStringList missing =
            MissingPrograms({QStringLiteral("Xvfb"), QStringLiteral("trayer"), QStringLiteral("xdotool"),
                             QStringLiteral("xprop"), QStringLiteral("xwininfo"), QStringLiteral("import"),
                             QStringLiteral("xrandr")});
        if (!missing.isEmpty())
            GTEST_SKIP() << "missing programs: " << missing.join(QLatin1Char(' ')).toStdString();
        desktop.SetScreenSize(1600, 900);
        QString error;
        ASSERT_TRUE(desktop.Start(/*withTray*/ true, error)) << error.toStdString();
        for (const QStringList& monitor :
             {QStringList{"--setmonitor", "VELMORA-WIDE", "1000/250x900/200+0+0", "screen"},
              QStringList{"--setmonitor", "VELMORA-SHORT", "600/150x400/100+1000+0", "none"}})
            ASSERT_TRUE(RunToEnd(QStringLiteral("xrandr"), monitor, desktop.Environment()).code == 0);

        // Three pictures in a folder and one below it, in the byte order
        // of their paths: red, green, then blue in the sub folder.
        const fakes::TempDir& dir = desktop.Dir();
        dir.Write("photos/a-red.bmp", fixtures::SolidBmp(64, 48, 220, 20, 20));
        dir.Write("photos/b-green.bmp", fixtures::SolidBmp(48, 64, 20, 200, 40));
        dir.Write("photos/sub/c-blue.bmp", fixtures::SolidBmp(80, 20, 20, 40, 220));
        photos = dir.File("photos");
        dir.Write("data/velmora/Velmora.LST", "");
        dir.Write("config/velmora/registry.reg",
                  "REGEDIT4\n\n" + Setting("ver", "3.0") + Setting("pick", "1") + Setting("freq", "0") +
                      Setting("mins", "30.00") + Setting("lastindex", "0") + Setting("day", Today()) +
                      Setting("placement", "fill") + Setting("monitors", "each"));
    }
    void TearDown() override { StopProgram(running); }

    Outcome Velmora(const QStringList& arguments) {
        return RunToEnd(kProgram, arguments, desktop.Environment());
    }
    // True once both monitors show their colours.
    bool Shows(const QString& wide, const QString& narrow, int ms = 5000) {
        return VirtualDesktop::WaitFor(
            [&] {
                return desktop.RootPixel(kWide.x, kWide.y) == wide &&
                       desktop.RootPixel(kShort.x, kShort.y) == narrow;
            },
            ms);
    }
    std::string Seen() const {
        return desktop.RootPixel(kWide.x, kWide.y).toStdString() + " and " +
               desktop.RootPixel(kShort.x, kShort.y).toStdString();
    }
    // Waits for velmora's own box (caption "Velmora"), and closes it with
    // Enter; false when none came.
    bool BoxCameAndWasClosed() {
        const QString box = QStringLiteral("^Velmora$");
        if (!VirtualDesktop::WaitFor([&] { return !desktop.WindowsNamed(box, true).isEmpty(); }, 5000))
            return false;
        return desktop.PressKeys({QStringLiteral("Return")}) &&
               VirtualDesktop::WaitFor([&] { return desktop.WindowsNamed(box, true).isEmpty(); }, 5000);
    }
    std::string Pic(const char* relative) const {
        return desktop.Dir().File("photos/" + std::string(relative));
    }

    VirtualDesktop desktop;
    QProcess running;
    std::string photos;
};

TEST_F(FolderPicturesOnTwoMonitors, EachMonitorShowsTheNextFolderPictureAndTheTrayItemsAct) {
    const std::set<std::string> originals = FilesBelow(photos);
    running.setProcessEnvironment(desktop.Environment());
    running.setStandardOutputFile(QProcess::nullDevice());
    running.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    running.start(kProgram, {});
    ASSERT_TRUE(running.waitForStarted(5000));
    ASSERT_TRUE(
        VirtualDesktop::WaitFor([&] { return desktop.DockedInTray(QStringLiteral("velmora")); }, 15000))
        << "velmora never docked in the tray";
    ASSERT_TRUE(VirtualDesktop::WaitFor(
        [&] { return desktop.WindowsNamed(QStringLiteral("^Velmora 3\\.0"), true).isEmpty(); }, 10000))
        << "the main window was not hidden";

    // Added to the running velmora, which reads it on its worker.
    const Outcome added = Velmora({QStringLiteral("--add-folder"), QString::fromStdString(photos)});
    ASSERT_EQ(added.code, 0) << added.err;
    EXPECT_EQ(added.out, "Added the folder " + photos + ".\n");
    ASSERT_TRUE(VirtualDesktop::WaitFor(
        [&] { return Velmora({QStringLiteral("--folders")}).out == "3\t" + photos + "\n"; }, 10000));

    // Each monitor takes the next picture of the rotation, in order.
    ASSERT_EQ(Velmora({QStringLiteral("--next")}).code, 0);
    EXPECT_TRUE(Shows(kRed, kGreen)) << Seen();
    const Outcome status = Velmora({QStringLiteral("--status")});
    EXPECT_NE(status.out.find("folders: 1 folders, 3 pictures\n"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("showing: " + Pic("a-red.bmp") + "\nshowing: " + Pic("b-green.bmp") + "\n"),
              std::string::npos)
        << status.out;
    // What the desktop shows was rendered at each monitor's size into the
    // cache folder; nothing was written beside the pictures.
    std::set<std::pair<int, int>> sizes;
    for (const auto& entry : std::filesystem::directory_iterator(desktop.Dir().File("cache/velmora")))
        sizes.insert(BmpSize(entry.path()));
    EXPECT_TRUE(sizes.count({1000, 900}) && sizes.count({600, 400})) << "no pictures made for the monitors";
    EXPECT_EQ(FilesBelow(photos), originals);

    TrayMenuDriver tray(desktop);
    constexpr int kNext = 2, kPrevious = 3, kFavourite = 4, kBan = 5;
    // The rotation moves on by one picture a change, each monitor showing
    // the one after its left neighbour's.
    ASSERT_EQ(tray.Choose(kNext), "");
    EXPECT_TRUE(Shows(kGreen, kBlue)) << "Next picture: " << Seen();
    ASSERT_EQ(tray.Choose(kPrevious), "");
    EXPECT_TRUE(Shows(kRed, kGreen)) << "Previous picture: " << Seen();

    ASSERT_EQ(tray.Choose(kFavourite), "");
    EXPECT_TRUE(BoxCameAndWasClosed()) << "Add to favourites said nothing";
    const std::string favourites = desktop.Dir().File("home/Pictures/Velmora Favourites");
    EXPECT_TRUE(VirtualDesktop::WaitFor(
        [&] {
            return FilesBelow(favourites) == std::set<std::string>{"a-red.bmp", "b-green.bmp"};
        },
        3000));

    ASSERT_EQ(tray.Choose(kBan), "");
    EXPECT_TRUE(BoxCameAndWasClosed()) << "Never show this picture again said nothing";
    EXPECT_TRUE(VirtualDesktop::WaitFor(
        [&] {
            return desktop.RootPixel(kWide.x, kWide.y) != kRed &&
                   desktop.RootPixel(kWide.x, kWide.y) != "#000000";
        },
        5000))
        << "no change after the ban: " << Seen();
    EXPECT_NE(desktop.Dir().Read("data/velmora/Velmora.banned").find(Pic("a-red.bmp")), std::string::npos);
    EXPECT_EQ(FilesBelow(photos), originals) << "a banned picture is left where it is";
}

} // namespace
} // namespace velmora::e2e
