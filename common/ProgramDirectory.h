// Where the running program lives.
#pragma once

#include "common/Services.h"

#include <string>

namespace velmora {

// Directory of the running program file, ending with its separator
// (D:\Apps\V\velmora.exe gives D:\Apps\V\). A path without a separator is
// returned whole.
std::string GetProgramDirectory(Services& services);

} // namespace velmora
