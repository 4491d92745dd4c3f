// Opens one of the help pages that sit beside the program file.
#pragma once

#include "common/Services.h"

#include <string>

namespace velmora {

// Opens the program directory followed by `page` with the desktop's default
// handler, the program directory as working directory; a failure shows the
// system's text for it (ReportLastError). When the page is not beside the
// program but in the shared data directory (SystemPaths), it opens from
// there instead. Returns at once.
void OpenHelpPage(Services& services, const std::string& page);

} // namespace velmora
