// The desktop wallpaper on Windows.
#pragma once

#include "common/Platform.h"

namespace velmora::win32 {

// SystemParametersInfoA(SPI_SETDESKWALLPAPER) for the current logon only:
// the change is announced to the other programs, the user's profile is not
// rewritten.
class DesktopWallpaper final : public WallpaperSetter {
public:
    void Set(const std::string& path) override;
};

} // namespace velmora::win32
