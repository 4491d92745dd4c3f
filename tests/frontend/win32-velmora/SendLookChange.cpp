// Test helper: tells every top-level window that the colours of the apps
// changed, as Windows does when the user switches between light and dark
// (WM_SETTINGCHANGE naming "ImmersiveColorSet"), after the test has set
// AppsUseLightTheme.
#include <windows.h>

int main() {
    DWORD_PTR result = 0;
    const LRESULT sent =
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                            reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 5000, &result);
    return sent != 0 ? 0 : 1;
}
