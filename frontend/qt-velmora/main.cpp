// velmora on a Linux desktop: the Linux platform layer and the Qt views
// wired into the main window's logic, and the command line that controls a
// running velmora.
#include "app/WallpaperDlg.h"
#include "frontend/qt-common/CommandLine.h"
#include "frontend/qt-common/NativeText.h"
#include "frontend/qt-common/QtMessageBoxes.h"
#include "frontend/qt-common/QtTimers.h"
#include "frontend/qt-velmora/ConsoleMessages.h"
#include "frontend/qt-velmora/DesktopNotice.h"
#include "frontend/qt-velmora/HeadlessCommands.h"
#include "frontend/qt-velmora/QtMainWindow.h"
#include "frontend/qt-velmora/ResourceImages.h"
#include "frontend/qt-velmora/SingleInstance.h"
#include "platform/linux/DesktopEntryLinks.h"
#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/LocalClock.h"
#include "platform/linux/PosixErrors.h"
#include "platform/linux/RegistryFileStore.h"
#include "platform/linux/WallpaperQueue.h"
#include "platform/linux/XdgShell.h"
#include "platform/linux/XdgSystemPaths.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

// How long a command waits for the running instance: a change may wait for
// the desktop's tool, which gets a few seconds.
constexpr int kAnswerTimeoutMs = 15000;
constexpr int kQuitTimeoutMs = 10000;

// The platform services every run of velmora uses; message boxes are the
// caller's (windows for the program, standard error for the command line).
struct LinuxPlatform {
    explicit LinuxPlatform(linux_desktop::WallpaperQueue::ProblemHandler onFirstProblem)
        : wallpaper([this](const std::string& path) { return desktop.Change(path); },
                    std::move(onFirstProblem)) {}

    linux_desktop::PosixErrors errors;
    linux_desktop::RegistryFileStore store{linux_desktop::RegistryFileStore::DefaultFilePath()};
    linux_desktop::XdgSystemPaths paths;
    linux_desktop::LocalClock clock;
    linux_desktop::DesktopWallpaper desktop;
    linux_desktop::WallpaperQueue wallpaper; // after `desktop`, which its worker uses
    linux_desktop::XdgShell shell;
    linux_desktop::DesktopEntryLinks links;

    Services ServicesWith(MessageBoxes& messages, Timers* timers) {
        Services services;
        services.messages = &messages;
        services.errors = &errors;
        services.store = &store;
        services.paths = &paths;
        services.clock = &clock;
        services.timers = timers;
        services.wallpaper = &wallpaper;
        services.shell = &shell;
        services.links = &links;
        services.appName = kAppName;
        return services;
    }
};

ControlCommand ToControlCommand(CommandAction action) {
    switch (action) {
    case CommandAction::Next:
        return ControlCommand::Next;
    case CommandAction::Pause:
        return ControlCommand::Pause;
    case CommandAction::Resume:
        return ControlCommand::Resume;
    case CommandAction::Show:
        return ControlCommand::Show;
    case CommandAction::Quit:
        return ControlCommand::Quit;
    default:
        return ControlCommand::Status;
    }
}

// A control command from the command line: passed to the running instance,
// or (--next, --status) done here when none runs.
int RunControlCommand(int argc, char** argv, CommandAction action) {
    QCoreApplication app(argc, argv);
    SingleInstance instance;
    if (instance.Lock() == SingleInstance::Outcome::AlreadyRuns) {
        if (const std::optional<std::string> reply =
                instance.Ask(ToControlCommand(action), kAnswerTimeoutMs)) {
            std::fputs(reply->c_str(), stdout);
            if (action == CommandAction::Quit && !instance.WaitUntilEnded(kQuitTimeoutMs)) {
                std::fputs("velmora: the running velmora has not ended yet\n", stderr);
                return 1;
            }
            return 0;
        }
        // No answer because the holder of the lock has ended meanwhile (it
        // was another command line): then nobody runs.
        if (instance.Lock() == SingleInstance::Outcome::AlreadyRuns) {
            std::fputs("velmora: the running velmora did not answer\n", stderr);
            return 1;
        }
    }

    // No instance runs, and none starts while this one holds the lock.
    ConsoleMessages console;
    LinuxPlatform platform([](const linux_desktop::WallpaperProblem& problem) {
        std::fprintf(stderr, "velmora: %s\n", linux_desktop::WallpaperProblemText(problem).c_str());
    });
    Services services = platform.ServicesWith(console, nullptr);
    switch (action) {
    case CommandAction::Next:
        if (!ChangeOnce(services)) {
            std::fputs("velmora: nothing was changed: the image list has no picture to apply\n", stderr);
            return 1;
        }
        platform.wallpaper.WaitUntilIdle();
        return 0;
    case CommandAction::Status:
        std::fputs(FormatStatus(StoredStatus(services)).c_str(), stdout);
        return 0;
    default:
        std::fputs("velmora is not running\n", stderr);
        return 1;
    }
}

int RunProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kAppName));
    QApplication::setWindowIcon(AppIcon());
    // The main window is hidden most of the time; only Exit ends the run.
    QApplication::setQuitOnLastWindowClosed(false);

    // Before anything is read or written: a running instance is asked to
    // come forward and this one ends.
    SingleInstance instance;
    if (instance.Claim() == SingleInstance::Outcome::AlreadyRuns) return 0;

    QtMainWindow window;
    QtMessageBoxes messages([&window]() -> QWidget* { return &window; });
    QtTimers timers;
    // Changes run off this thread; the first one of the run that does not
    // reach the desktop is told to the user.
    LinuxPlatform platform([&window](const linux_desktop::WallpaperProblem& problem) {
        const QString text = FromNative(linux_desktop::WallpaperProblemText(problem));
        QMetaObject::invokeMethod(
            &window, [&window, text] { ShowDesktopNotice(window.Tray(), &window, kMessageCaption, text); },
            Qt::QueuedConnection);
    });
    Services services = platform.ServicesWith(messages, &timers);

    CWallpaperDlg logic(services, window);
    logic.EnablePause();
    window.SetLogic(&logic);
    timers.SetHandler([&window, &logic](unsigned id) {
        if (!window.ExitRequested()) logic.OnTimer(id);
    });
    instance.SetOnComeForward([&window] { window.ComeForward(); });

    window.Start();
    if (window.ExitRequested()) return window.ExitCode();

    // Commands from the command line, once start-up is done.
    ConsoleMessages console;
    Services quiet = platform.ServicesWith(console, &timers);
    instance.SetCommandHandler([&](ControlCommand command) -> std::optional<std::string> {
        if (window.ExitRequested()) return std::nullopt;
        switch (command) {
        case ControlCommand::Next:
            logic.OnNextPicture();
            break;
        case ControlCommand::Pause:
            logic.SetPaused(true);
            break;
        case ControlCommand::Resume:
            logic.SetPaused(false);
            break;
        case ControlCommand::Show:
            window.ShowNormal();
            break;
        case ControlCommand::Quit:
            logic.ExitNow();
            break;
        case ControlCommand::Status:
            return FormatStatus(LiveStatus(logic.Settings(), logic.List(), logic.Paused(),
                                           logic.GetSchedule().NextChangeDue(), quiet));
        case ControlCommand::ComeForward:
            window.ComeForward();
            break;
        }
        return std::string();
    });

    const int code = QApplication::exec();
    return window.ExitRequested() ? window.ExitCode() : code;
}

} // namespace
} // namespace velmora

int main(int argc, char** argv) {
    using namespace velmora;
    const ParsedCommandLine parsed = ParseVelmoraArguments(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.action) {
    case CommandAction::Usage:
        std::fprintf(stderr, "velmora: %s\n%s\n", parsed.error.c_str(), VelmoraUsageLine().c_str());
        return kUsageExitCode;
    case CommandAction::Help:
        std::fputs(VelmoraHelpText().c_str(), stdout);
        return 0;
    case CommandAction::Version:
        std::printf("%s\n", VersionText(kAppName).c_str());
        return 0;
    case CommandAction::Run:
        return RunProgram(argc, argv);
    default:
        return RunControlCommand(argc, argv, parsed.action);
    }
}
