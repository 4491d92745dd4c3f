// Test helper: sends velmora's main window a quit request the way command
// lines once did, as WM_COPYDATA from a window of this process; whoever
// can reach the desktop's windows can send that, so velmora must not take
// it. Exit code 0 when the window took the request, 3 when it refused it,
// 1 when no velmora window runs.
#include <windows.h>

int main() {
    HWND window = FindWindowW(nullptr, L"Velmora 3.0  ");
    if (window == nullptr) return 1;
    HWND sender = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    char line[] = "quit\n";
    COPYDATASTRUCT data{};
    data.dwData = 0x564C4D51;  // the request type ("VLMQ") of that channel
    data.cbData = sizeof line; // with the terminating NUL
    data.lpData = line;
    DWORD_PTR taken = 0;
    SendMessageTimeoutW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                        reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000, &taken);
    DestroyWindow(sender);
    return taken != 0 ? 0 : 3;
}
