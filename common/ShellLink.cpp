#include "common/ShellLink.h"

namespace velmora {

std::int32_t CreateShellLink(Services& services, const std::string& target, const std::string& linkPath,
                             const std::string& workingDirectory, const std::string& description) {
    return services.links->Create(target, linkPath, workingDirectory, description);
}

} // namespace velmora
