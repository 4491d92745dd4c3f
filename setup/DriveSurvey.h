// The drive survey: one line per mounted file system that holds files a
// user could install to, with its kind and its free space.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class DriveKind { Unknown, Removable, Fixed, Remote, CdRom, RamDisk };

struct SurveyedDrive {
    std::string location; // mount point ("C:" on Windows)
    DriveKind kind = DriveKind::Unknown;
    std::optional<std::uint64_t> freeBytes; // nullopt when it could not be asked
};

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

// The tag of a kind, with its leading blank; empty for Unknown.
std::string_view DriveTag(DriveKind kind);

// "<location><tag> Free Space=<n> bytes". Without a free-space figure the
// last piece is left out.
std::string FormatDriveLine(const SurveyedDrive& drive);

} // namespace velmora
