// Whose a process, a token or a window is: the control channel serves and
// trusts only processes that run in this session as this process's user.
#pragma once

#include <windows.h>

#include <string>

namespace velmora::win32 {

// This process's user SID as text ("S-1-5-21-..."); empty when it cannot
// be read.
std::wstring ThisUserSidText();

// True when `token` belongs to this process's user (the same user SID).
bool TokenOfThisUser(HANDLE token);

// True when process `processId` runs in this process's session under the
// same user. False when any of it cannot be told.
bool ProcessOfThisUser(DWORD processId);

// True when `window`'s process is ProcessOfThisUser.
bool WindowOfThisUser(HWND window);

} // namespace velmora::win32
