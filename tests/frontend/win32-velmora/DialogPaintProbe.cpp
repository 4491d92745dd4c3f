// Opens each modal dialog of a running velmora.exe over its shown main window,
// the way a user does from the menu, and checks that the dialog's client area
// is painted: read back from the screen, most of it is not black. Prints one
// line per dialog and ends with 0 when every dialog painted, 1 when one did
// not, 2 when velmora or a dialog could not be found.
//
//   dialog-paint-probe.exe [HOLD_MS]
//
// With HOLD_MS, each dialog stays open that long after it was measured (time
// for a screenshot).
#include "tests/frontend/win32-velmora/ProbeWindows.h"
#include "uidata/Resources.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace velmora;
using probe::WaitFor;
using probe::WaitForMainWindow;

struct Probe {
    unsigned command;
    const char* caption;
};

const Probe kProbes[] = {
    {kCmdOptions, kOptionsDialog.caption}, {kCmdImageList, kImageListDialog.caption},
    {kCmdAbout, kAboutDialog.caption},     {kCmdDisplay, kDisplayDialog.caption},
    {kCmdFolders, kFoldersDialog.caption},
};

// The share of the client area's pixels on the screen that are not black.
double PaintedShare(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return 0.0;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP copy = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ former = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    long long painted = 0;
    const auto* pixels = static_cast<const unsigned*>(bits);
    for (long long i = 0; i < static_cast<long long>(width) * height; ++i)
        if ((pixels[i] & 0xFFFFFFu) != 0) ++painted;
    SelectObject(memory, former);
    DeleteObject(copy);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return static_cast<double>(painted) / (static_cast<double>(width) * height);
}

} // namespace

int main(int argc, char** argv) {
    const int hold = argc > 1 ? std::atoi(argv[1]) : 0;
    HWND main = WaitForMainWindow(30000);
    if (!main) {
        std::puts("velmora's main window was not found");
        return 2;
    }
    int result = 0;
    for (const Probe& probe : kProbes) {
        // The main window shown and painted first, as after a double click
        // on the tray icon.
        ShowWindow(main, SW_SHOWNORMAL);
        SetForegroundWindow(main);
        UpdateWindow(main);
        Sleep(700);
        PostMessageA(main, WM_COMMAND, probe.command, 0);
        HWND dialog = WaitFor([&] { return FindWindowA("#32770", probe.caption); }, 10000);
        if (!dialog) {
            std::printf("%s: did not open\n", probe.caption);
            return 2;
        }
        Sleep(1500); // time to paint, and for a fault to show
        const double share = PaintedShare(dialog);
        const bool ok = share > 0.5;
        std::printf("%s: %.0f%% of the client area painted: %s\n", probe.caption, share * 100.0,
                    ok ? "ok" : "BLACK");
        std::fflush(stdout);
        if (!ok) result = 1;
        if (hold > 0) Sleep(static_cast<DWORD>(hold));
        PostMessageA(dialog, WM_COMMAND, kIdCancel, 0);
        if (!WaitFor([&] { return IsWindow(dialog) ? nullptr : main; }, 10000)) {
            std::printf("%s: did not close\n", probe.caption);
            return 2;
        }
    }
    return result;
}
