// Finding a running velmora.exe's windows from another process, for the
// probes that drive its dialogs the way a user does.
#pragma once

#include "uidata/Resources.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace velmora::probe {

// `find()`'s window once it has one, asked every 100 ms for up to
// `milliseconds`; nullptr when the time ran out.
template <class Find>
HWND WaitFor(Find find, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 100) {
        if (HWND window = find()) return window;
        Sleep(100);
    }
    return nullptr;
}

inline BOOL CALLBACK FindMainWindow(HWND window, LPARAM found) {
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    const std::string prefix(LoadResString(kStrAppTitle));
    if (std::strncmp(title, prefix.c_str(), prefix.size()) == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// velmora's main window: the top-level window whose title starts with the
// application's title; nullptr when none came within `milliseconds`.
inline HWND WaitForMainWindow(int milliseconds) {
    return WaitFor(
        [] {
            HWND found = nullptr;
            EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
            return found;
        },
        milliseconds);
}

} // namespace velmora::probe
