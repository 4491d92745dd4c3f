/*
 * Copies three text values between the desktop's registry key and a key of Velmora's own. That
 * second key doubles as the flag: while it exists, something is remembered. RememberOwn therefore
 * writes only when it is missing, and PutOwnBack deletes it after copying the values back.
 */
#include "platform/win32/DesktopStyleMemory.h"

#include <vector>

namespace velmora::win32 {

namespace {

constexpr wchar_t kStyleName[] = L"WallpaperStyle";
constexpr wchar_t kTileName[] = L"TileWallpaper";
constexpr wchar_t kWallpaperName[] = L"Wallpaper";

// Asks for the size first and then for the text. A missing value, one that is not text, or one
// that grew between the two calls gives nullopt. RRF_NOEXPAND leaves variables such as
// %USERPROFILE% unexpanded.
std::optional<std::wstring> ReadValue(HKEY root, const std::wstring& key, const wchar_t* name) {
    DWORD size = 0;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                     nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // Sizes are in bytes: "10" with its ending null takes 6, so four characters are reserved, the
    // last a spare null.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                     text.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text.data());
}

void WriteValue(HKEY key, const wchar_t* name, const std::optional<std::wstring>& text) {
    // An unset value is deleted rather than written empty, so a value the desktop did not have is
    // gone again after putting back.
    if (!text) {
        RegDeleteValueW(key, name);
        return;
    }
    // The byte count includes the ending null: 6 for "10".
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                   static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t)));
}

} // namespace

DesktopValues ReadDesktopValues(HKEY root, const std::wstring& key) {
    return {ReadValue(root, key, kStyleName), ReadValue(root, key, kTileName),
            ReadValue(root, key, kWallpaperName)};
}

void WriteDesktopValues(HKEY root, const std::wstring& key, const DesktopValues& values) {
    HKEY opened = nullptr;
    // Creates the key if needed, before any value is written. Remembering three unset values thus
    // still leaves a key, and Remembered() answers true.
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS)
        return;
    WriteValue(opened, kStyleName, values.wallpaperStyle);
    WriteValue(opened, kTileName, values.tileWallpaper);
    WriteValue(opened, kWallpaperName, values.wallpaper);
    RegCloseKey(opened);
}

void WriteDesktopStyleValues(const std::wstring& wallpaperStyle, const std::wstring& tileWallpaper) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopValuesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS)
        return;
    WriteValue(opened, kStyleName, wallpaperStyle);
    WriteValue(opened, kTileName, tileWallpaper);
    RegCloseKey(opened);
}

bool DesktopStyleMemory::Remembered() const {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root_, key_.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

void DesktopStyleMemory::RememberOwn() {
    if (key_.empty() || Remembered()) return;
    WriteDesktopValues(root_, key_, ReadDesktopValues(HKEY_CURRENT_USER, kDesktopValuesKey));
}

void DesktopStyleMemory::PutOwnBack() {
    // The check matters: reading a missing key gives three unset values, and writing those would
    // delete the desktop's own.
    if (key_.empty() || !Remembered()) return;
    // Only the values: the wallpaper shown now is the caller's to set.
    WriteDesktopValues(HKEY_CURRENT_USER, kDesktopValuesKey, ReadDesktopValues(root_, key_));
    // Forgotten: the next change by Velmora remembers what the desktop
    // holds then, which the user may have changed meanwhile.
    RegDeleteKeyW(root_, key_.c_str());
}

} // namespace velmora::win32
