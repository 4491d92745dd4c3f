// File names the shell hands over (a drop, the open dialog) at any length:
// asked in UTF-16, whose length the system reports, and given to the rest of
// the program in its code page. In UTF-8 a name needs up to three bytes per
// character, so a 260-byte buffer of the ...A calls cuts names that the
// system itself holds whole.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>

namespace velmora::win32 {

// The name of file `index` of `drop`; empty when there is no such file.
std::string DroppedFileName(HDROP drop, UINT index);

// The open dialog (GetOpenFileNameW) owned by `owner`, with `filter` as the
// ...A call takes it (pairs of texts, each ending with a zero, and a closing
// zero); the name picked, or nullopt when the user cancelled.
std::optional<std::string> AskFileToOpen(HWND owner, const std::string& title, const std::string& filter);

} // namespace velmora::win32
