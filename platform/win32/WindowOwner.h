// Whose a window is: a control request is taken only from a window of a
// process that runs in this session as this process's user.
#pragma once

#include <windows.h>

namespace velmora::win32 {

// True when `window`'s process runs in this process's session under the
// same user (the same user SID in its token). False when any of it cannot
// be told.
bool WindowOfThisUser(HWND window);

} // namespace velmora::win32
