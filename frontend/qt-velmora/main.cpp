// velmora on a Linux desktop: the Linux services and the Qt views wired into
// the main window's logic; every option goes to the control layer.
#include "app/WallpaperDlg.h"
#include "control/CommandRunner.h"
#include "control/ConsoleMessages.h"
#include "control/ControlDispatch.h"
#include "frontend/qt-common/QtMessageBoxes.h"
#include "frontend/qt-common/QtTimers.h"
#include "frontend/qt-velmora/DisplayWatcher.h"
#include "frontend/qt-velmora/LookFollower.h"
#include "frontend/qt-velmora/QtCommandPlatform.h"
#include "frontend/qt-velmora/QtMainWindow.h"
#include "frontend/qt-velmora/VelmoraApplication.h"

using namespace velmora;

static int RunProgram(int argc, char** argv) {
    VelmoraApplication app(argc, argv);
    // Before anything is read or written: a running instance comes forward.
    SingleInstance instance;
    if (instance.Claim() == SingleInstance::Outcome::AlreadyRuns) return 0;

    QtMainWindow window;
    QtMessageBoxes messages([&window]() -> QWidget* { return &window; });
    QtTimers timers;
    // Told as notices: the run's first change that misses the desktop, a helper or lock screen that failed.
    const auto notice = [&window](const std::string& text) { window.PostNotice(text); };
    const auto platform = linux_desktop::MakeLinuxServices(
        messages, &timers, [&](const auto& problem) { notice(linux_desktop::WallpaperProblemText(problem)); },
        kAppName);
    platform->Shell().SetProblemHandler(notice);
    platform->SetLockScreenProblemHandler(notice);
    // Pictures are rendered away from the window's thread; the desktop gets them on it.
    BackgroundWork rendering([&window](auto finish) { window.RunOnWindowThread(std::move(finish)); });
    platform->Get().background = &rendering;
    CWallpaperDlg logic(platform->Get(), window);
    logic.EnablePause();
    window.SetLogic(&logic);
    timers.SetHandler(window.WhileRunning([&logic](unsigned id) { logic.OnTimer(id); }));
    instance.SetOnComeForward([&window] { window.ComeForward(); });
    window.Start();
    if (window.ExitRequested()) return window.ExitCode();
    DisplayWatcher displays(window.WhileRunning([&logic] { logic.OnDisplayChanged(); }));
    LookFollower look(window.WhileRunning([&logic](Look now) { logic.OnLookChanged(now); }));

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
