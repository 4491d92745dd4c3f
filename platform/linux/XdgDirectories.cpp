/*
 * Works out the user's folders afresh on each call and keeps no state. The config and data lookups
 * share one helper, which turns to HomeDirectory only when the environment gives no absolute path.
 */
#include "platform/linux/XdgDirectories.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace velmora::linux_desktop {

namespace {

// A base directory from `variable`; relative values are ignored, as the
// convention asks.
std::string BaseDirectory(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    return HomeDirectory() + fallbackUnderHome;
}

} // namespace

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384u);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with `found` null, so both are tested. The strings of
    // `entry` lie in `buffer`; returning a std::string copies the path before the buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return "/";
}

std::string ConfigHome() { return BaseDirectory("XDG_CONFIG_HOME", "/.config"); }

std::string DataHome() { return BaseDirectory("XDG_DATA_HOME", "/.local/share"); }

} // namespace velmora::linux_desktop
