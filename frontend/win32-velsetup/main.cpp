// velsetup: installs the product's files from the directory it runs from
// into a directory the user chooses.
#include "frontend/win32-velsetup/PaintingSleeper.h"
#include "frontend/win32-velsetup/SetupDialogWindow.h"
#include "setup/SetupDialog.h"

#include <windows.h>

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Probing a drive without a medium fails quietly instead of asking the
    // user to insert one.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    // TODO platform services
    return 0;
}
