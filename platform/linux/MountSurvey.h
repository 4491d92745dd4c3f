// What the installer's drive survey reads from the system on Linux: the
// mount table of /proc/self/mountinfo, removable media from sysfs and free
// space from statvfs.
#pragma once

#include "setup/DriveSurvey.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::posix {

// The text of /proc/self/mountinfo; empty when it cannot be read.
std::string ReadMountInfo();

class SysfsMountLookups final : public MountLookups {
public:
    // The "removable" flag of the disk that holds the device: for a
    // partition, its parent disk's (/sys/dev/block/M:m resolves into
    // /sys/block/<disk>/). A device number 0:N is taken from the device node
    // `source` instead. False when nothing can be read.
    bool IsRemovable(unsigned major, unsigned minor, const std::string& source) override;
    // statvfs: blocks available to unprivileged users times the fragment
    // size, capped at the largest 64-bit count.
    std::optional<std::uint64_t> FreeBytes(const std::string& mountPoint) override;
};

} // namespace velmora::posix
