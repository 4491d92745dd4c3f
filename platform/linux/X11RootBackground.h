// The wallpaper of a plain X11 session: a pixmap on the root window,
// published the way other programs look for it.
#pragma once

#include <string>

namespace velmora::linux_desktop {

// Reads the BMP at `path`, scales it to cover each monitor (aspect kept,
// centred) and makes it the root window's background on `displayName` (the
// DISPLAY variable when empty). The pixmap is published in _XROOTPMAP_ID and
// ESETROOT_PMAP_ID and kept by the server after our connection closes
// (RetainPermanent); the pixmap of the previous setter that followed the
// same convention is freed. An empty path removes the background picture.
// False when the display cannot be opened, the picture cannot be read or
// the server refused; the root window is then left as it was.
bool SetRootBackground(const std::string& path, const std::string& displayName = std::string());

} // namespace velmora::linux_desktop
