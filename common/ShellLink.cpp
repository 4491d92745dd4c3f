/*
 * Wraps the link service's answer in an Outcome; the last error is read straight after the failed
 * call, before another replaces it.
 */
#include "common/ShellLink.h"

#include "common/LastError.h"

namespace velmora {

Outcome<bool> CreateShellLink(Services& services, const std::string& target, const std::string& linkPath,
                              const std::string& workingDirectory, const std::string& description) {
    if (services.links->Create(target, linkPath, workingDirectory, description)) return {true, {}};
    return {false, {LastErrorNotice(services)}};
}

} // namespace velmora
