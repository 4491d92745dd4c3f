// Test helper: chooses "Open image..." in velmora's main window, waits for
// the open dialog, enters NAME in its file name box and presses Open, as a
// user types and clicks. NAME is taken in UTF-16 from the command line, so
// any name reaches the dialog as it is. Exit code 1 when no velmora window
// runs, 2 when no open dialog appears, 3 without a name.
#include <windows.h>
#include <shellapi.h>

namespace {

constexpr unsigned kCmdOpenImage = 1000;
// The file name box of the system's open dialog (cmb13 of its template).
constexpr int kFileNameBox = 0x47c;

} // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 2) return 3;
    HWND velmora = FindWindowW(nullptr, L"Velmora 3.0  ");
    if (velmora == nullptr) return 1;
    PostMessageW(velmora, WM_COMMAND, MAKEWPARAM(kCmdOpenImage, 0), 0);
    HWND dialog = nullptr;
    for (int i = 0; i < 300 && dialog == nullptr; ++i) {
        Sleep(100);
        dialog = FindWindowW(nullptr, L"Choose an image file");
    }
    if (dialog == nullptr) return 2;
    Sleep(500); // the dialog fills its controls after it is shown
    SetDlgItemTextW(dialog, kFileNameBox, arguments[1]);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    LocalFree(arguments);
    return 0;
}
