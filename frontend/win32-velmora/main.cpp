// velmora on Windows: the Win32 platform layer and the main window wired
// into the main window's logic.
#include "app/WallpaperDlg.h"
#include "frontend/win32-velmora/MainWindow.h"
#include "platform/win32/DesktopWallpaper.h"
#include "platform/win32/RegistryStore.h"
#include "platform/win32/ShellCommands.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/WindowTimers.h"
#include "platform/win32/WindowsPaths.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace velmora;
    using namespace velmora::win32;

    // Before anything is created or written: a running instance (its main
    // window titled with the application title, hidden or not) is asked to
    // come forward and this one ends.
    if (HWND running = FindWindowA(nullptr, ApplicationTitle().c_str())) {
        SetForegroundWindow(running);
        return 0;
    }

    Win32MessageBoxes messages;
    Win32Errors errors;
    RegistryStore store;
    WindowsPaths paths;
    Win32Clock clock;
    WindowTimers timers;
    DesktopWallpaper wallpaper;
    ShellCommands shell;
    ShellLinkFiles links;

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

    MainWindow window({instance, &timers, &messages, &shell});
    CWallpaperDlg logic(services, window);
    window.SetLogic(&logic);
    window.Run();
    return 0;
}
