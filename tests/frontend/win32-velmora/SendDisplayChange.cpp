// Test helper: clears the desktop wallpaper, then tells velmora's main
// window that the monitors changed, as the system does when one is added,
// removed or resized: in a burst of a few messages. Exit code 1 when no
// velmora window runs.
#include <windows.h>

int main() {
    HWND window = FindWindowA(nullptr, "Velmora 3.0  ");
    if (window == nullptr) return 1;
    SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(""), SPIF_SENDWININICHANGE);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    for (int i = 0; i < 3; ++i) SendMessageW(window, WM_DISPLAYCHANGE, 24, MAKELPARAM(width, height));
    return 0;
}
