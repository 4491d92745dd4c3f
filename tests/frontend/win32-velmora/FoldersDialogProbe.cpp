// Opens the Folders dialog of a running velmora.exe over its shown main
// window, the way a user does from the menu, and prints what it shows: one
// "row: TEXT" line per folder, "status: TEXT" and whether "Add folder..." is
// enabled. Waits up to 15 s for a row that starts with EXPECTED (the
// dialog refreshes its counts while open) when one is given. Ends with 0
// when the dialog showed what was expected, 1 when it did not, 2 when
// velmora or the dialog could not be found.
//
//   folders-dialog-probe.exe [EXPECTED [HOLD_MS]]
//
// With HOLD_MS, the dialog stays open that long at the end (time for a
// screenshot).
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

// The rows as UTF-8, read with the wide messages: Wine hands an ANSI
// caller of another process the list box's text as it keeps it.
std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                        nullptr);
    return text;
}

std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
        const LRESULT copied =
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
        rows.push_back(Utf8(text));
    }
    return rows;
}

std::string ControlText(HWND dialog, int id) {
    wchar_t text[1024] = {};
    GetDlgItemTextW(dialog, id, text, 1024);
    return Utf8(text);
}

} // namespace

int main(int argc, char** argv) {
    const std::string expected = argc > 1 ? argv[1] : "";
    const int hold = argc > 2 ? std::atoi(argv[2]) : 0;
    HWND main = WaitForMainWindow(30000);
    if (!main) {
        std::puts("velmora's main window was not found");
        return 2;
    }
    ShowWindow(main, SW_SHOWNORMAL);
    SetForegroundWindow(main);
    PostMessageA(main, WM_COMMAND, kCmdFolders, 0);
    HWND dialog = WaitFor([&] { return FindWindowA("#32770", kFoldersDialog.caption); }, 10000);
    if (!dialog) {
        std::puts("the Folders dialog did not open");
        return 2;
    }
    bool found = expected.empty();
    for (int waited = 0; !found && waited < 15000; waited += 100) {
        for (const std::string& row : Rows(GetDlgItem(dialog, kCtlFolderList)))
            if (row.compare(0, expected.size(), expected) == 0) found = true;
        if (!found) Sleep(100);
    }
    Sleep(600); // one more refresh, so that the status line is settled
    for (const std::string& row : Rows(GetDlgItem(dialog, kCtlFolderList)))
        std::printf("row: %s\n", row.c_str());
    std::printf("status: %s\n", ControlText(dialog, kCtlFolderStatus).c_str());
    std::printf("add: %s\n", IsWindowEnabled(GetDlgItem(dialog, kCtlAddFolder)) ? "enabled" : "disabled");
    const auto darkBox = [&] {
        HWND box = GetDlgItem(dialog, kCtlFolderDark);
        return std::string(IsWindowEnabled(box) ? "enabled" : "disabled") +
               (SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? " checked" : " unchecked");
    };
    std::printf("dark: %s\n", darkBox().c_str());
    if (!expected.empty()) {
        // The first row highlighted, as a click on it does: the box shows its
        // mark; a click on the box takes the mark off.
        HWND list = GetDlgItem(dialog, kCtlFolderList);
        SendMessageW(list, LB_SETCURSEL, 0, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCtlFolderList, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        std::printf("dark highlighted: %s\n", darkBox().c_str());
        SendMessageW(GetDlgItem(dialog, kCtlFolderDark), BM_CLICK, 0, 0);
        std::printf("dark clicked: %s\n", darkBox().c_str());
        for (const std::string& row : Rows(list)) std::printf("row clicked: %s\n", row.c_str());
    }
    std::printf("remove: %s\n",
                IsWindowEnabled(GetDlgItem(dialog, kCtlRemoveFolder)) ? "enabled" : "disabled");
    std::fflush(stdout);
    if (hold > 0) Sleep(static_cast<DWORD>(hold));
    PostMessageA(dialog, WM_COMMAND, kIdCancel, 0);
    if (!WaitFor([&] { return IsWindow(dialog) ? nullptr : main; }, 10000)) {
        std::puts("the Folders dialog did not close");
        return 2;
    }
    return found ? 0 : 1;
}
