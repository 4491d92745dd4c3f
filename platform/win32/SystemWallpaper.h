// The system's one call that sets the wallpaper, and what its failure
// tells the user.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace velmora::win32 {

// SystemParametersInfoW(SPI_SETDESKWALLPAPER) with `flags`: makes the
// picture at `path` the wallpaper (an empty path removes it). 0 when the
// system took it, else its error code (ERROR_GEN_FAILURE when it gave
// none).
DWORD CallSystemWallpaper(const std::wstring& path, UINT flags);
// The call as the wallpaper setter makes it: CallSystemWallpaper, or a
// stand-in in tests.
using SystemWallpaperCall = std::function<DWORD(const std::wstring& path, UINT flags)>;

// A wallpaper the system did not take.
struct WallpaperFailure {
    std::string picture; // the file handed to the system
    DWORD error = 0;     // the system's error code
    bool operator==(const WallpaperFailure&) const = default;
};

// A few sentences for the user: what failed and the system's reason.
std::string WallpaperFailureText(const WallpaperFailure& failure);

} // namespace velmora::win32
