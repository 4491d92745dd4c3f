#include "platform/win32/SystemWallpaper.h"

#include "common/WideName_win32.h"

namespace velmora::win32 {

namespace {

constexpr char kLead[] = "The wallpaper was not changed: ";
constexpr char kTail[] = " Velmora keeps going through its list.";

// The system's text for `code` in the user's language, without its
// closing line break; empty when it has none.
std::string SystemText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
        wide.pop_back();
    return NarrowName(wide);
}

} // namespace

DWORD CallSystemWallpaper(const std::wstring& path, UINT flags) {
    // The call takes a writable text; it does not change it.
    std::wstring text = path;
    SetLastError(ERROR_SUCCESS);
    if (SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, text.data(), flags)) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

std::string WallpaperFailureText(const WallpaperFailure& failure) {
    std::string reason = SystemText(failure.error);
    while (reason.ends_with('.')) reason.pop_back();
    if (reason.empty()) reason = "error " + std::to_string(failure.error);
    return kLead + std::string("Windows did not take \"") + failure.picture + "\" as the wallpaper (" +
           reason + ")." + kTail;
}

} // namespace velmora::win32
