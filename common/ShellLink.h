// Saving a link that starts a program (a .lnk shell link on Windows, a
// desktop entry on Linux).
#pragma once

#include "common/Services.h"

#include <cstdint>
#include <string>

namespace velmora {

// Saves a shell link / desktop entry; see ShellLinks::Create. Returns a
// COM-style result code (negative means failure).
std::int32_t CreateShellLink(Services& services, const std::string& target, const std::string& linkPath,
                             const std::string& workingDirectory, const std::string& description);

} // namespace velmora
