// velmora on a Linux desktop: the Linux services and the Qt views wired into
// the main window's logic; every option goes to the control layer.
#include "app/WallpaperDlg.h"
#include "control/CommandRunner.h"
#include "control/ConsoleMessages.h"
#include "control/ControlDispatch.h"
#include "frontend/qt-common/QtMessageBoxes.h"
#include "frontend/qt-common/QtTimers.h"
#include "frontend/qt-velmora/QtCommandPlatform.h"
#include "frontend/qt-velmora/DisplayWatcher.h"
#include "frontend/qt-velmora/LookFollower.h"
#include "frontend/qt-velmora/QtMainWindow.h"
#include "frontend/qt-velmora/ResourceImages.h"

#include <QApplication>

using namespace velmora;

static int RunProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kAppName));
    QApplication::setWindowIcon(AppIcon());
    QApplication::setQuitOnLastWindowClosed(false); // only Exit ends the run
    // Before anything is read or written: a running instance comes forward.
    SingleInstance instance;
    if (instance.Claim() == SingleInstance::Outcome::AlreadyRuns) return 0;

    QtMainWindow window;
    QtMessageBoxes messages([&window]() -> QWidget* { return &window; });
    QtTimers timers;
    // The first change of the run that does not reach the desktop is told.
    const auto platform = linux_desktop::MakeLinuxServices(
        messages, &timers,
        [&window](const linux_desktop::WallpaperProblem& p) {
            window.PostNotice(linux_desktop::WallpaperProblemText(p));
        },
        kAppName);
    // A help page, picture or list that the desktop's helper failed to open.
    platform->Shell().SetProblemHandler([&window](const std::string& text) { window.PostNotice(text); });
    // The pictures for the monitors are rendered away from the window's
    // thread; the desktop gets them on it, from the event loop.
    BackgroundWork rendering([&window](BackgroundWork::Finish finish) {
        QMetaObject::invokeMethod(
            &window,
            [&window, finish = std::move(finish)] {
                if (!window.ExitRequested()) finish();
            },
            Qt::QueuedConnection);
    });
    platform->Get().background = &rendering;
    platform->SetLockScreenProblemHandler([&window](const std::string& text) { window.PostNotice(text); });
    CWallpaperDlg logic(platform->Get(), window);
    logic.EnablePause();
    window.SetLogic(&logic);
    timers.SetHandler([&window, &logic](unsigned id) {
        if (!window.ExitRequested()) logic.OnTimer(id);
    });
    instance.SetOnComeForward([&window] { window.ComeForward(); });
    window.Start();
    if (window.ExitRequested()) return window.ExitCode();
    DisplayWatcher displays([&window, &logic] {
        if (!window.ExitRequested()) logic.OnDisplayChanged();
    });
    LookFollower look([&window, &logic](Look now) {
        if (!window.ExitRequested()) logic.OnLookChanged(now);
    });

    // Commands from the command line, once start-up is done.
    ConsoleMessages console;
    Services quiet = platform->With(console);
    ControlDispatch dispatch(logic, quiet, [&window] { window.ComeForward(); });
    instance.SetCommandHandler([&](const ControlRequest& request) -> std::optional<std::string> {
        return window.ExitRequested() ? std::nullopt : dispatch.Handle(request);
    });
    const int code = QApplication::exec();
    return window.ExitRequested() ? window.ExitCode() : code;
}

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseVelmoraArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.action == CommandAction::Run) return RunProgram(argc, argv);
    QtCommandPlatform platform(argc, argv);
    return RunCommandLine(parsed, platform);
}
