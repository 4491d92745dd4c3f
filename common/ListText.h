// A line of the image list as a file name of this system. The Windows
// programs work in UTF-8 where Windows lets them (see
// resources/win32/utf8.manifest); a list written by an earlier version holds
// its names in the system's ANSI code page instead. A line that is not valid
// UTF-8 is such a line, and is read in that code page. On other systems, and
// on a Windows that keeps the ANSI code page, the line is the name as it is.
#pragma once

#include <string>

namespace velmora {

std::string ListLineAsName(std::string line);

} // namespace velmora
