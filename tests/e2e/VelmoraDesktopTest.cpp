// velmora itself on a private X desktop: in the each-run mode start-up makes
// the next picture of the list the root background, records it, hides the
// window half a second later and docks in the tray; a second start ends at
// once with exit code 0 and leaves the first one running.
#include "tests/e2e/DesktopFixtures.h"
#include "tests/e2e/VirtualDesktop.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <string>

namespace velmora::e2e {
namespace {

const QString kProgram = QStringLiteral(VELMORA_PROGRAM);
const QString kTitle = QStringLiteral("^Velmora 3\\.0");

class VelmoraOnADesktop : public DesktopWithTray {
protected:
    void TearDown() override { StopProgram(first); }

    QProcess first;
};

TEST_F(VelmoraOnADesktop, EachRunStartChangesTheBackgroundHidesDocksAndStaysSingle) {
    // Two pictures in the list; the last one applied was the first, so this
    // start applies the second (green).
    const fakes::TempDir& dir = desktop.Dir();
    WritePicture("pictures/red.bmp", 220, 20, 20);
    WritePicture("pictures/green.bmp", 20, 200, 40);
    dir.Write("data/velmora/Velmora.LST",
              dir.File("pictures/red.bmp") + "\r\n" + dir.File("pictures/green.bmp") + "\r\n");
    dir.Write("config/velmora/registry.reg", "REGEDIT4\n\n" + Setting("ver", "3.0") + Setting("pick", "1") +
                                                 Setting("freq", "2") + Setting("mins", "30.00") +
                                                 Setting("lastindex", "1") + Setting("day", "01/01/20"));

    first.setProcessEnvironment(desktop.Environment());
    first.setStandardOutputFile(QProcess::nullDevice());
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(kProgram, {});
    ASSERT_TRUE(first.waitForStarted(5000));

    // The window shows after start-up, then the hide timer hides it.
    EXPECT_TRUE(VirtualDesktop::WaitFor([&] { return !desktop.WindowsNamed(kTitle, true).isEmpty(); }, 15000))
        << "the main window never showed";
    EXPECT_TRUE(VirtualDesktop::WaitFor([&] { return desktop.WindowsNamed(kTitle, true).isEmpty(); }, 10000))
        << "the main window was not hidden";
    EXPECT_FALSE(desktop.WindowsNamed(kTitle, false).isEmpty()) << "the hidden window is gone";

    // The second picture is the root background.
    EXPECT_FALSE(desktop.RootProperty(QStringLiteral("_XROOTPMAP_ID")).isEmpty());
    EXPECT_EQ(desktop.RootPixel(10, 10), QStringLiteral("#14C828"));

    // lastindex and today's date are saved.
    const std::string settings = dir.Read("config/velmora/registry.reg");
    EXPECT_NE(settings.find("\\3.0\\lastindex]\n@=\"2\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\\3.0\\day]\n@=\"" + Today() + "\""), std::string::npos) << settings;

    // The icon docks in the tray host.
    EXPECT_TRUE(
        VirtualDesktop::WaitFor([&] { return desktop.DockedInTray(QStringLiteral("velmora")); }, 15000));

    // A second start ends at once with 0, writing nothing; the first runs on.
    const std::string listBefore = dir.Read("data/velmora/Velmora.LST");
    QProcess second;
    second.setProcessEnvironment(desktop.Environment());
    second.setStandardOutputFile(QProcess::nullDevice());
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(kProgram, {});
    ASSERT_TRUE(second.waitForStarted(5000));
    ASSERT_TRUE(second.waitForFinished(15000)) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(dir.Read("config/velmora/registry.reg"), settings);
    EXPECT_EQ(dir.Read("data/velmora/Velmora.LST"), listBefore);
    // The hidden window was not shown by the second start.
    EXPECT_TRUE(desktop.WindowsNamed(kTitle, true).isEmpty());
}

} // namespace
} // namespace velmora::e2e
