// velmora on Windows: the Win32 services and the main window wired into the
// main window's logic; every option goes to the control layer.
#include "app/WallpaperDlg.h"
#include "control/CommandLine.h"
#include "control/ConsoleMessages.h"
#include "control/ControlDispatch.h"
#include "frontend/win32-velmora/ControlChannel.h"
#include "frontend/win32-velmora/MainWindow.h"
#include "frontend/win32-velmora/Win32CommandPlatform.h"
#include "platform/win32/Win32Services.h"
#include "platform/win32/WindowTimers.h"

#include <windows.h>
#include <objbase.h>

#include <cstdlib>
#include <string>
#include <vector>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace velmora;
    using namespace velmora::win32;

    const ParsedCommandLine parsed =
        ParseVelmoraArguments(std::vector<std::string>(__argv + 1, __argv + __argc));
    if (parsed.action != CommandAction::Run) return RunWin32CommandLine(parsed);
    // Before anything is created or written: a running instance is asked
    // to come forward and this one ends.
    if (BringRunningVelmoraForward()) return 0;
    // The component model (COM) for the whole run; the process ends with it.
    CoInitialize(nullptr);

    Win32MessageBoxes messages;
    WindowTimers timers;
    MainWindow* shown = nullptr;
    // The first change of the run that the system refuses is told.
    const auto platform =
        MakeWin32Services(messages, &timers, kAppName, [&shown](const WallpaperFailure& failure) {
            if (shown != nullptr) shown->PostNotice(WallpaperFailureText(failure));
        });
    MainWindow window({instance, &timers, &messages, &platform->Shell()});
    shown = &window;
    // The pictures for the monitors are rendered away from the window's
    // thread; the desktop gets them on it.
    BackgroundWork rendering(
        [&window](BackgroundWork::Finish finish) { window.RunOnWindowThread(std::move(finish)); });
    platform->Get().background = &rendering;
    CWallpaperDlg logic(platform->Get(), window);
    logic.EnablePause();
    window.SetLogic(&logic);

    // Commands from the command line; their messages open no window.
    ConsoleMessages console;
    Services quiet = platform->With(console);
    ControlDispatch dispatch(logic, quiet, [&window] { window.ComeForward(); });
    window.SetControlHandler([&dispatch](const ControlRequest& request) { return dispatch.Handle(request); });
    window.Run();
    CoUninitialize();
    return 0;
}
