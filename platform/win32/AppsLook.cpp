#include "platform/win32/AppsLook.h"

#include <cstring>

namespace velmora::win32 {

Look AppsLook::Current() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                      0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return Look::Light;
    DWORD type = 0, value = 1, size = sizeof value;
    const LONG read =
        RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_DWORD && value == 0 ? Look::Dark : Look::Light;
}

bool NamesLookChange(LPARAM lParam) {
    // The main window is an ANSI dialog: the system hands it the setting's
    // name in the ANSI code page, whoever sent it and however.
    const auto* area = reinterpret_cast<const char*>(lParam);
    return area != nullptr && std::strcmp(area, "ImmersiveColorSet") == 0;
}

} // namespace velmora::win32
