// The kernel's table of mounts (/proc/self/mountinfo), read as lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::linux_desktop {

// One parsed line of /proc/self/mountinfo, escapes decoded.
struct MountInfoLine {
    unsigned major = 0;
    unsigned minor = 0;
    std::string mountPoint;
    std::string fsType;
    std::string source;
};

// Parses the text of /proc/self/mountinfo, in its order. Malformed lines are
// skipped.
std::vector<MountInfoLine> ParseMountInfo(std::string_view text);

// The text of /proc/self/mountinfo; empty when it cannot be read.
std::string ReadMountInfo();

} // namespace velmora::linux_desktop
