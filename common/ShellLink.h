// Saving a link that starts a program (a .lnk shell link on Windows, a
// desktop entry on Linux).
#pragma once

#include "common/Notice.h"
#include "common/Services.h"

#include <string>

namespace velmora {

// Saves a shell link / desktop entry (see ShellLinks::Create). The value is
// true when it was saved; otherwise the notice is the system's reason, as
// ReportLastError shows it.
Outcome<bool> CreateShellLink(Services& services, const std::string& target, const std::string& linkPath,
                              const std::string& workingDirectory, const std::string& description);

} // namespace velmora
