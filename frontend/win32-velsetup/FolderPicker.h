// The shell's folder browser, rooted at My Computer.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace velmora {

// Shows the folder browser owned by `owner` with `title`; returns the picked
// folder's file-system path (ANSI code page), or nullopt when the user
// cancelled, picked an item without a file-system path, or the browser
// could not be shown. COM must be initialised on the calling thread.
std::optional<std::string> PickFileSystemFolder(HWND owner, const std::string& title);

} // namespace velmora
