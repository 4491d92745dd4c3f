#include "platform/win32/DesktopStyleMemory.h"

#include <windows.h>

namespace velmora::win32 {

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr wchar_t kStyleName[] = L"WallpaperStyle";
constexpr wchar_t kTileName[] = L"TileWallpaper";
constexpr char kUnset = '-';

std::optional<std::wstring> ReadValue(const wchar_t* name) {
    wchar_t text[32] = {};
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

void WriteValue(HKEY key, const wchar_t* name, const std::optional<std::wstring>& text) {
    if (!text) {
        RegDeleteValueW(key, name);
        return;
    }
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                   static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t)));
}

bool IsNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string ValueText(const std::optional<std::wstring>& value) {
    if (!value) return std::string(1, kUnset);
    std::string text(value->begin(), value->end());
    return IsNumber(text) ? text : std::string(1, kUnset);
}

std::optional<std::optional<std::wstring>> ParseValue(const std::string& text) {
    if (text == std::string(1, kUnset)) return std::optional<std::wstring>();
    if (!IsNumber(text)) return std::nullopt;
    return std::optional<std::wstring>(std::wstring(text.begin(), text.end()));
}

} // namespace

DesktopStyleValues ReadDesktopStyleValues() { return {ReadValue(kStyleName), ReadValue(kTileName)}; }

void WriteDesktopStyleValues(const DesktopStyleValues& values) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    WriteValue(key, kStyleName, values.wallpaperStyle);
    WriteValue(key, kTileName, values.tileWallpaper);
    RegCloseKey(key);
}

// The desktop writes the values as small numbers; anything else (which no
// placement writes either) is remembered as unset.
std::string StyleValuesText(const DesktopStyleValues& values) {
    return ValueText(values.wallpaperStyle) + "/" + ValueText(values.tileWallpaper);
}

std::optional<DesktopStyleValues> ParseStyleValuesText(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    const auto style = ParseValue(text.substr(0, slash));
    const auto tile = ParseValue(text.substr(slash + 1));
    if (!style || !tile) return std::nullopt;
    return DesktopStyleValues{*style, *tile};
}

void DesktopStyleMemory::RememberOwn() {
    if (store_ == nullptr) return;
    const std::optional<std::string> remembered = store_->Read(keyPath_);
    if (remembered && ParseStyleValuesText(*remembered)) return;
    store_->Write(keyPath_, StyleValuesText(ReadDesktopStyleValues()));
}

void DesktopStyleMemory::PutOwnBack() {
    if (store_ == nullptr) return;
    const std::optional<std::string> remembered = store_->Read(keyPath_);
    if (!remembered) return;
    const std::optional<DesktopStyleValues> own = ParseStyleValuesText(*remembered);
    if (!own) return;
    WriteDesktopStyleValues(*own);
    // Forgotten: the next change by Velmora remembers what the desktop
    // holds then, which the user may have changed meanwhile.
    store_->Write(keyPath_, std::string());
}

} // namespace velmora::win32
