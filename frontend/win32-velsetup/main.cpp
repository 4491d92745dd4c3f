// velsetup: installs the product's files from the directory it runs from
// into a directory the user chooses.
#include "frontend/win32-velsetup/PaintingSleeper.h"
#include "frontend/win32-velsetup/SetupDialogWindow.h"
#include "frontend/win32-velsetup/UninstallCommand.h"
#include "platform/win32/DriveSurvey.h"
#include "platform/win32/UninstallRegistry.h"
#include "platform/win32/Win32Services.h"
#include "rotation/Settings.h"
#include "setup/SetupDialog.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Probing a drive without a medium fails quietly instead of asking the
    // user to insert one.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    // The template's progress bar is a common control.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    velmora::win32::Win32MessageBoxes messages;
    if (const auto code = velmora::RunUninstallCommand({__argv + 1, __argv + __argc}, messages)) return *code;
    const auto platform = velmora::win32::MakeWin32Services(messages, nullptr, "velsetup");
    velmora::Services& services = platform->Get();
    velmora::win32::ShellCommands& shell = platform->Shell();

    velmora::SetupDialogWindow window(instance, [&](HWND dialog) {
        messages.SetOwner(dialog);
        shell.SetOwner(dialog);
    });
    velmora::PaintingSleeper sleeper;
    velmora::win32::LogicalDriveSurvey drives;
    velmora::SetupDialog logic(services, window, sleeper, drives, velmora::win32::WindowsSetupPlaces());
    velmora::win32::UninstallRegistry registry(velmora::kSettingsKey);
    logic.RecordWith(&registry);
    window.Attach(&logic);
    window.Run();
    return logic.ExitCode();
}
