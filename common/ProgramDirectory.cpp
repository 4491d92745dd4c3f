/*
 * Cuts the running program's path just after its last separator, so a file name can be appended
 * directly.
 */
#include "common/ProgramDirectory.h"

namespace velmora {

std::string GetProgramDirectory(Services& services) {
    const std::string program = services.paths->ProgramFile();
    const std::size_t last = program.rfind(kDirSeparator);
    if (last == std::string::npos) return program;
    return program.substr(0, last + 1);
}

} // namespace velmora
