#include "platform/win32/DesktopWallpaper.h"

#include <windows.h>

namespace velmora::win32 {

void DesktopWallpaper::Set(const std::string& path) {
    // The call takes a writable text; it does not change it.
    std::string text = path;
    SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, text.data(), SPIF_SENDWININICHANGE);
}

} // namespace velmora::win32
