#include "tests/e2e/DesktopFixtures.h"

#include "tests/e2e/VirtualDesktop.h"

#include "tests/codecs/fixtures/CodecFixtures.h"

#include <QThread>

#include <ctime>

namespace velmora::e2e {

std::string Setting(const std::string& name, const std::string& value) {
    return "[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\" + name + "]\n@=\"" + value + "\"\n\n";
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m/%d/%y", &local);
    return text;
}

void StopProgram(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

Outcome RunToEnd(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome outcome;
    outcome.finished = process.waitForStarted(5000) && process.waitForFinished(30000);
    if (!outcome.finished) StopProgram(process);
    outcome.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
}

std::string TrayMenuDriver::Choose(int item) {
    // The menu is a window of the program's own that appears on the click;
    // each opening may bring a new one. The previous one must be gone first.
    const QString programClass = QStringLiteral("^velmora$");
    const auto noMenuShown = [&] {
        for (const QString& window : desktop_.VisibleWindowsOfClass(programClass))
            if (menus_.contains(window)) return false;
        return true;
    };
    if (!VirtualDesktop::WaitFor(noMenuShown, 5000)) return "the previous menu stayed open";
    const QStringList before = desktop_.VisibleWindowsOfClass(programClass);
    // The tray host may dock the icon anew (a new embedding window) when
    // the program's windows change; click the one docked now.
    QString icon;
    if (!VirtualDesktop::WaitFor(
            [&] {
                icon = desktop_.DockedWindow(QStringLiteral("velmora"));
                return !icon.isEmpty();
            },
            5000))
        return "no icon docked in the tray";
    // Two presses of the same button on the same spot within the
    // double-click interval (400 ms by default) make a double click, which
    // opens no menu: a click waits until that interval has passed since the
    // one before.
    constexpr qint64 kBeyondDoubleClickMs = 700;
    if (sinceClick_.isValid() && sinceClick_.elapsed() < kBeyondDoubleClickMs)
        QThread::msleep(static_cast<unsigned long>(kBeyondDoubleClickMs - sinceClick_.elapsed()));
    if (!desktop_.ClickOn(icon, 3)) return "the click on the icon failed";
    sinceClick_.start();
    const bool opened = VirtualDesktop::WaitFor(
        [&] {
            for (const QString& window : desktop_.VisibleWindowsOfClass(programClass))
                if (!before.contains(window)) {
                    menus_ << window;
                    return true;
                }
            return false;
        },
        5000);
    if (!opened) return "no menu opened on the right click";
    QStringList keys;
    for (int i = 0; i < item; ++i) keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    return desktop_.PressKeys(keys) ? "" : "the keys could not be typed";
}

void DesktopWithTray::SetUp() {
    const QStringList missing =
        MissingPrograms({QStringLiteral("Xvfb"), QStringLiteral("trayer"), QStringLiteral("xdotool"),
                         QStringLiteral("xprop"), QStringLiteral("xwininfo"), QStringLiteral("import")});
    if (!missing.isEmpty())
        GTEST_SKIP() << "missing programs: " << missing.join(QLatin1Char(' ')).toStdString();
    QString error;
    ASSERT_TRUE(desktop.Start(/*withTray*/ true, error)) << error.toStdString();
}

void DesktopWithTray::WritePicture(const std::string& relative, unsigned char red, unsigned char green,
                                   unsigned char blue) const {
    desktop.Dir().Write(relative, fixtures::SolidBmp(64, 48, red, green, blue));
}

} // namespace velmora::e2e
