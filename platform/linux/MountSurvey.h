// The installer's drive survey on Linux: the mount table of
// /proc/self/mountinfo, removable media from sysfs and free space from
// statvfs.
#pragma once

#include "platform/linux/MountInfo.h"
#include "setup/DriveSurvey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::linux_desktop {

// What the survey asks the system about one mounted file system.
class MountLookups {
public:
    virtual ~MountLookups() = default;
    // Whether the block device `major`:`minor` (or, when the file system
    // reports the anonymous device 0:N, the device node `source`) is on
    // removable media.
    virtual bool IsRemovable(unsigned major, unsigned minor, const std::string& source) = 0;
    // Bytes free to an unprivileged user on the file system mounted at
    // `mountPoint`; nullopt when it cannot be asked.
    virtual std::optional<std::uint64_t> FreeBytes(const std::string& mountPoint) = 0;
};

// True for file systems that hold no user files (proc, sysfs, cgroup...):
// they get no survey line.
bool IsPseudoFileSystem(std::string_view fsType);

// True for mount points inside /proc and /sys: whatever is mounted there
// (a tmpfs holding cgroup mounts, for one) belongs to the kernel's
// interfaces, not to the user's files.
bool IsInKernelInterfaceTree(std::string_view mountPoint);

// The kind of a mounted file system by its type and source; Removable and
// Fixed are told apart through `lookups`.
DriveKind ClassifyMount(const MountInfoLine& line, MountLookups& lookups);

// Surveys the mounts listed in a mountinfo text, one entry per mount that is
// neither a pseudo file system nor inside the kernel's trees, in mount order.
std::vector<SurveyedDrive> SurveyMounts(std::string_view mountInfoText, MountLookups& lookups);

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

// The survey of this machine: the mounts of /proc/self/mountinfo, asked
// about through sysfs and statvfs.
class MountTableSurvey final : public DriveSurveyor {
public:
    std::vector<SurveyedDrive> Survey() override;
};

} // namespace velmora::linux_desktop
