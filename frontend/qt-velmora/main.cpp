// velmora on a Linux desktop: the Linux platform layer and the Qt views
// wired into the main window's logic.
#include "app/WallpaperDlg.h"
#include "frontend/qt-common/NativeText.h"
#include "frontend/qt-common/QtMessageBoxes.h"
#include "frontend/qt-common/QtTimers.h"
#include "frontend/qt-velmora/DesktopNotice.h"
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

int main(int argc, char** argv) {
    using namespace velmora;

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
    posix::PosixErrors errors;
    posix::RegistryFileStore store(posix::RegistryFileStore::DefaultFilePath());
    posix::XdgSystemPaths paths;
    posix::LocalClock clock;
    // Changes run off this thread; the first one of the run that does not
    // reach the desktop is told to the user.
    posix::DesktopWallpaper desktop;
    posix::WallpaperQueue wallpaper(
        [&desktop](const std::string& path) { return desktop.Change(path); },
        [&window](const posix::WallpaperProblem& problem) {
            const QString text = FromNative(posix::WallpaperProblemText(problem));
            QMetaObject::invokeMethod(
                &window,
                [&window, text] { ShowDesktopNotice(window.Tray(), &window, kMessageCaption, text); },
                Qt::QueuedConnection);
        });
    posix::XdgShell shell;
    posix::DesktopEntryLinks links;

    Services services;
    services.messages = &messages;
    services.errors = &errors;
    services.store = &store;
    services.paths = &paths;
    services.clock = &clock;
    services.timers = &timers;
    services.wallpaper = &wallpaper;
    services.shell = &shell;
    services.links = &links;
    services.appName = kAppName;

    CWallpaperDlg logic(services, window);
    window.SetLogic(&logic);
    timers.SetHandler([&window, &logic](unsigned id) {
        if (!window.ExitRequested()) logic.OnTimer(id);
    });
    instance.SetOnComeForward([&window] { window.ComeForward(); });

    window.Start();
    if (window.ExitRequested()) return window.ExitCode();
    const int code = QApplication::exec();
    return window.ExitRequested() ? window.ExitCode() : code;
}
