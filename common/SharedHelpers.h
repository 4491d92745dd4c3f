// Helpers both programs link.
#pragma once

#include "common/Services.h"

#include <cstdint>
#include <string>

namespace velmora {

// Shows the system's text for the last system error in an exclamation box
// with an OK button, captioned with the application's name. Call it right
// after the failed call. An error without text gives an empty box.
void ReportLastError(Services& services);

// Directory of the running program file, ending with its separator
// (D:\Apps\V\velmora.exe gives D:\Apps\V\). A path without a separator is
// returned whole.
std::string GetProgramDirectory(Services& services);

// True when `path` names a file that can be opened for reading (a directory
// or a missing file gives false).
bool FileExists(const std::string& path);

// Saves a shell link / desktop entry; see ShellLinks::Create. Returns a
// COM-style result code (negative means failure).
std::int32_t CreateShellLink(Services& services, const std::string& target, const std::string& linkPath,
                             const std::string& workingDirectory, const std::string& description);

} // namespace velmora
