// velmora controlled from outside on a private X desktop with a tray host:
// the command line passes --next, --pause, --resume, --status and --quit to
// the running instance, does --next and --status itself when none runs, and
// both programs answer --help and --version without a display.
#include "tests/e2e/DesktopFixtures.h"
#include "tests/e2e/VirtualDesktop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

namespace velmora::e2e {
namespace {

const QString kProgram = QStringLiteral(VELMORA_PROGRAM);
const QString kSetupProgram = QStringLiteral(VELSETUP_PROGRAM);

const QString kRed = QStringLiteral("#DC1414");
const QString kGreen = QStringLiteral("#14C828");
const QString kBlue = QStringLiteral("#1428DC");

class ControlFromOutside : public DesktopWithTray {
protected:
    void SetUp() override {
        DesktopWithTray::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;

        // Red, green, blue; red was applied last. Minutes mode with a
        // three-second period, paused from an earlier run.
        const fakes::TempDir& dir = desktop.Dir();
        WritePicture("pictures/red.bmp", 220, 20, 20);
        WritePicture("pictures/green.bmp", 20, 200, 40);
        WritePicture("pictures/blue.bmp", 20, 40, 220);
        dir.Write("data/velmora/Velmora.LST", dir.File("pictures/red.bmp") + "\r\n" +
                                                  dir.File("pictures/green.bmp") + "\r\n" +
                                                  dir.File("pictures/blue.bmp") + "\r\n");
        dir.Write("config/velmora/registry.reg", "REGEDIT4\n\n" + Setting("ver", "3.0") +
                                                     Setting("pick", "1") + Setting("freq", "0") +
                                                     Setting("mins", "0.05") + Setting("lastindex", "1") +
                                                     Setting("day", Today()) + Setting("paused", "1"));
    }
    void TearDown() override { StopProgram(running); }

    Outcome Velmora(const QString& option) { return RunToEnd(kProgram, {option}, desktop.Environment()); }
    std::string Settings() const { return desktop.Dir().Read("config/velmora/registry.reg"); }
    bool Stored(const std::string& name, const std::string& value) const {
        return Settings().find("\\3.0\\" + name + "]\n@=\"" + value + "\"") != std::string::npos;
    }
    bool RootBecomes(const QString& colour, int ms) {
        return VirtualDesktop::WaitFor([&] { return desktop.RootPixel(10, 10) == colour; }, ms);
    }
    // Watches the root window for `ms`: true when it kept `colour` throughout.
    bool RootStays(const QString& colour, int ms) {
        QElapsedTimer watch;
        watch.start();
        while (watch.elapsed() < ms) {
            if (desktop.RootPixel(10, 10) != colour) return false;
            QThread::msleep(250);
        }
        return desktop.RootPixel(10, 10) == colour;
    }

    QProcess running;
};

TEST_F(ControlFromOutside, TheCommandLineDrivesTheRunningInstance) {
    running.setProcessEnvironment(desktop.Environment());
    running.setStandardOutputFile(QProcess::nullDevice());
    running.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    running.start(kProgram, {});
    ASSERT_TRUE(running.waitForStarted(5000));
    ASSERT_TRUE(
        VirtualDesktop::WaitFor([&] { return desktop.DockedInTray(QStringLiteral("velmora")); }, 15000))
        << "velmora never docked in the tray";

    Outcome status = Velmora(QStringLiteral("--status"));
    EXPECT_EQ(status.code, 0) << status.err;
    EXPECT_NE(status.out.find("velmora is running\n"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("paused: yes\n"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("entries: 3\n"), std::string::npos) << status.out;

    // --next: the second picture, its position saved. Paused, nothing else
    // changes it, so the wait is generous for a loaded machine.
    Outcome next = Velmora(QStringLiteral("--next"));
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_TRUE(RootBecomes(kGreen, 10000)) << desktop.RootPixel(10, 10).toStdString();
    EXPECT_TRUE(VirtualDesktop::WaitFor([&] { return Stored("lastindex", "2"); }, 5000)) << Settings();

    // Paused (as stored): a timed period passes without a change.
    EXPECT_TRUE(RootStays(kGreen, 4500));
    EXPECT_TRUE(Stored("lastindex", "2")) << Settings();

    // --resume: the timer brings the third picture one period later.
    Outcome resume = Velmora(QStringLiteral("--resume"));
    EXPECT_EQ(resume.code, 0) << resume.err;
    EXPECT_TRUE(Stored("paused", "0")) << Settings();
    EXPECT_TRUE(RootBecomes(kBlue, 8000)) << desktop.RootPixel(10, 10).toStdString();

    // --pause on a running timer: nothing changes any more.
    Outcome pause = Velmora(QStringLiteral("--pause"));
    EXPECT_EQ(pause.code, 0) << pause.err;
    EXPECT_TRUE(Stored("paused", "1")) << Settings();
    const QString paused = desktop.RootPixel(10, 10);
    EXPECT_TRUE(RootStays(paused, 4500));

    // --quit ends it without asking; afterwards it is reported not running.
    Outcome quit = Velmora(QStringLiteral("--quit"));
    EXPECT_EQ(quit.code, 0) << quit.err;
    EXPECT_TRUE(running.waitForFinished(5000)) << "--quit did not end velmora";
    EXPECT_EQ(running.exitCode(), 0);
    status = Velmora(QStringLiteral("--status"));
    EXPECT_EQ(status.code, 0) << status.err;
    EXPECT_EQ(status.out.rfind("velmora is not running\n", 0), 0u) << status.out;
    EXPECT_NE(status.out.find("paused: yes\n"), std::string::npos) << status.out;
}

TEST_F(ControlFromOutside, WithoutARunningInstance) {
    // --next makes the change itself: no window, no tray, and it ends.
    const Outcome next = Velmora(QStringLiteral("--next"));
    EXPECT_TRUE(next.finished);
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_TRUE(RootBecomes(kGreen, 2000)) << desktop.RootPixel(10, 10).toStdString();
    EXPECT_TRUE(Stored("lastindex", "2")) << Settings();
    EXPECT_TRUE(desktop.WindowsNamed(QStringLiteral("^Velmora 3\\.0"), false).isEmpty());

    for (const char* option : {"--show", "--quit"}) {
        const Outcome outcome = Velmora(QString::fromLatin1(option));
        EXPECT_EQ(outcome.code, 1) << option;
        EXPECT_EQ(outcome.err, "velmora is not running\n") << option;
    }
    // --pause and --resume store the choice for the next start.
    EXPECT_EQ(Velmora(QStringLiteral("--resume")).code, 0);
    EXPECT_TRUE(Stored("paused", "0")) << Settings();
    EXPECT_EQ(Velmora(QStringLiteral("--pause")).code, 0);
    EXPECT_TRUE(Stored("paused", "1")) << Settings();
}

TEST_F(ControlFromOutside, TheTrayMenusWindowItemsAct) {
    // Not paused, and no timed change during the test.
    desktop.Dir().Write("config/velmora/registry.reg",
                        "REGEDIT4\n\n" + Setting("ver", "3.0") + Setting("pick", "1") + Setting("freq", "0") +
                            Setting("mins", "30.00") + Setting("lastindex", "1") + Setting("day", Today()));
    const QString title = QStringLiteral("^Velmora 3\\.0");
    running.setProcessEnvironment(desktop.Environment());
    running.setStandardOutputFile(QProcess::nullDevice());
    running.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    running.start(kProgram, {});
    ASSERT_TRUE(running.waitForStarted(5000));
    QString icon;
    ASSERT_TRUE(VirtualDesktop::WaitFor(
        [&] {
            icon = desktop.DockedWindow(QStringLiteral("velmora"));
            return !icon.isEmpty();
        },
        15000))
        << "velmora never docked in the tray";
    ASSERT_TRUE(VirtualDesktop::WaitFor([&] { return desktop.WindowsNamed(title, true).isEmpty(); }, 10000))
        << "the main window was not hidden";

    // The menu opens on a right click; the keyboard walks its items in
    // order: Show Velmora, Next picture, Previous picture, Add to
    // favourites, Never show this picture again, Pause changes, Exit (the
    // picture items act in FolderPicturesOnTwoMonitors).
    TrayMenuDriver tray(desktop);
    const auto choose = [&](int item) { return tray.Choose(item); };

    ASSERT_EQ(choose(2), "");
    EXPECT_TRUE(RootBecomes(kGreen, 3000)) << "Next picture: " << desktop.RootPixel(10, 10).toStdString();
    EXPECT_TRUE(VirtualDesktop::WaitFor([&] { return Stored("lastindex", "2"); }, 2000)) << Settings();

    constexpr int kPause = 6, kExit = 7;
    ASSERT_EQ(choose(kPause), "");
    EXPECT_TRUE(VirtualDesktop::WaitFor([&] { return Stored("paused", "1"); }, 3000)) << Settings();
    ASSERT_EQ(choose(kPause), "");
    EXPECT_TRUE(VirtualDesktop::WaitFor([&] { return Stored("paused", "0"); }, 3000)) << Settings();

    ASSERT_EQ(choose(1), "");
    EXPECT_TRUE(VirtualDesktop::WaitFor([&] { return !desktop.WindowsNamed(title, true).isEmpty(); }, 3000))
        << "Show Velmora did not show the window";
    // Hidden again (Enter is the window's Hide), so the tray is clear for the next menu.
    ASSERT_TRUE(desktop.PressKeys({QStringLiteral("Return")}));
    EXPECT_TRUE(VirtualDesktop::WaitFor([&] { return desktop.WindowsNamed(title, true).isEmpty(); }, 3000))
        << "Enter did not hide the window";

    // Exit asks first: No keeps it running, Yes ends it.
    const QString confirmation = QStringLiteral("^Confirmation$");
    ASSERT_EQ(choose(kExit), "");
    ASSERT_TRUE(
        VirtualDesktop::WaitFor([&] { return !desktop.WindowsNamed(confirmation, true).isEmpty(); }, 3000))
        << "Exit asked nothing";
    ASSERT_TRUE(desktop.PressKeys({QStringLiteral("Escape")}));
    EXPECT_TRUE(
        VirtualDesktop::WaitFor([&] { return desktop.WindowsNamed(confirmation, true).isEmpty(); }, 3000));
    EXPECT_EQ(running.state(), QProcess::Running);
    ASSERT_EQ(choose(kExit), "");
    ASSERT_TRUE(
        VirtualDesktop::WaitFor([&] { return !desktop.WindowsNamed(confirmation, true).isEmpty(); }, 3000));
    ASSERT_TRUE(desktop.PressKeys({QStringLiteral("Return")}));
    EXPECT_TRUE(running.waitForFinished(5000)) << "Exit answered Yes did not end velmora";
    EXPECT_EQ(running.exitCode(), 0);
}

TEST(CommandLineWithoutADisplay, HelpVersionAndWrongOptions) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    struct Case {
        QString program;
        QStringList arguments;
        int code;
        std::string outStart;
        std::string errStart;
    };
    const Case cases[] = {
        {kProgram, {"--help"}, 0, "Usage: velmora [", ""},
        {kProgram, {"--version"}, 0, "velmora 3.0\n", ""},
        {kProgram, {"--frobnicate"}, 2, "", "velmora: unknown option '--frobnicate'\nUsage: velmora ["},
        {kProgram, {"--next", "--quit"}, 2, "", "velmora: only one option at a time\nUsage: velmora ["},
        {kSetupProgram, {"--help"}, 0, "Usage: velsetup [", ""},
        {kSetupProgram, {"--version"}, 0, "velsetup 3.0\n", ""},
        {kSetupProgram, {"--next"}, 2, "", "velsetup: unknown option '--next'\nUsage: velsetup ["},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunToEnd(c.program, c.arguments, environment);
        const std::string what = (c.program + " " + c.arguments.join(' ')).toStdString();
        EXPECT_TRUE(outcome.finished) << what;
        EXPECT_EQ(outcome.code, c.code) << what << "\n" << outcome.err;
        EXPECT_EQ(outcome.out.rfind(c.outStart, 0), 0u) << what << "\n" << outcome.out;
        EXPECT_EQ(outcome.err.rfind(c.errStart, 0), 0u) << what << "\n" << outcome.err;
        if (c.outStart.empty()) {
            EXPECT_EQ(outcome.out, "") << what;
        }
    }
}

} // namespace
} // namespace velmora::e2e
