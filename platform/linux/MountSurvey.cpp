/*
 * Lists the mounted file systems with their kind and free space. The mount table is parsed, pseudo
 * file systems and kernel trees are dropped, and each remaining mount is classified and measured.
 * Questions to the system go through MountLookups, so the filtering and classifying depend only on
 * the text and the answers given. MountTableSurvey joins them to the real mount table, sysfs and
 * statvfs.
 */
#include "platform/linux/MountSurvey.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <system_error>

namespace velmora::linux_desktop {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr cuts the count to what is there, so a text shorter than the prefix compares unequal
    // instead of throwing.
    return text.substr(0, prefix.size()) == prefix;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> set) {
    for (std::string_view item : set)
        if (value == item) return true;
    return false;
}

// Whole names are compared, so a FUSE file system matches only with its subtype, as in
// "fuse.sshfs".
bool IsNetworkFileSystem(std::string_view fsType) {
    return IsOneOf(
        fsType,
        {"nfs",   "nfs4",       "cifs",           "smb3",       "smbfs",       "ncpfs",     "afs",
         "coda",  "9p",         "ceph",           "glusterfs",  "lustre",      "gfs2",      "ocfs2",
         "davfs", "fuse.sshfs", "fuse.glusterfs", "fuse.davfs", "fuse.rclone", "fuse.s3fs", "fuse.cephfs"});
}

std::string ReadSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

bool IsPseudoFileSystem(std::string_view fsType) {
    return IsOneOf(
        fsType,
        {"proc",      "sysfs",           "cgroup",      "cgroup2",      "devpts",    "devtmpfs",   "mqueue",
         "debugfs",   "tracefs",         "securityfs",  "pstore",       "bpf",       "configfs",   "fusectl",
         "hugetlbfs", "autofs",          "binfmt_misc", "efivarfs",     "selinuxfs", "rpc_pipefs", "nsfs",
         "nfsd",      "sockfs",          "pipefs",      "anon_inodefs", "cpuset",    "functionfs", "usbfs",
         "xenfs",     "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs",   "binder",    "rootfs"});
}

DriveKind ClassifyMount(const MountInfoLine& line, MountLookups& lookups) {
    std::string_view type = line.fsType;
    // The type decides before the device does: an iso9660 image on a USB stick is a CdRom, and no
    // lookup is made for it.
    if (IsNetworkFileSystem(type)) return DriveKind::Remote;
    if (type == "iso9660" || type == "udf") return DriveKind::CdRom;
    if (type == "tmpfs" || type == "ramfs") return DriveKind::RamDisk;
    // A block device: a real device number, or an anonymous one (btrfs
    // subvolumes) whose source names a device node.
    if (line.major != 0 || StartsWith(line.source, "/dev/")) {
        return lookups.IsRemovable(line.major, line.minor, line.source) ? DriveKind::Removable
                                                                        : DriveKind::Fixed;
    }
    // An anonymous device whose source is no path under /dev/ ends here, for example an overlay
    // mount with the source "overlay".
    return DriveKind::Unknown;
}

bool IsInKernelInterfaceTree(std::string_view mountPoint) {
    for (std::string_view tree : {"/proc", "/sys"}) {
        // The slash keeps "/process" from counting as inside "/proc". Indexing at tree.size()
        // stays in range because the equal case was tested first, so a text that still starts with
        // the tree is longer than it.
        if (mountPoint == tree || (StartsWith(mountPoint, tree) && mountPoint[tree.size()] == '/'))
            return true;
    }
    return false;
}

std::vector<SurveyedDrive> SurveyMounts(std::string_view mountInfoText, MountLookups& lookups) {
    std::vector<SurveyedDrive> drives;
    for (const MountInfoLine& line : ParseMountInfo(mountInfoText)) {
        // Filtered before the lookups, so a skipped mount is never asked for its free space.
        if (IsPseudoFileSystem(line.fsType) || IsInKernelInterfaceTree(line.mountPoint)) continue;
        SurveyedDrive drive;
        drive.location = line.mountPoint;
        drive.kind = ClassifyMount(line, lookups);
        drive.freeBytes = lookups.FreeBytes(line.mountPoint);
        drives.push_back(std::move(drive));
    }
    return drives;
}

bool SysfsMountLookups::IsRemovable(unsigned major, unsigned minor, const std::string& source) {
    namespace fs = std::filesystem;
    if (major == 0) {
        struct stat node {};
        if (::stat(source.c_str(), &node) != 0 || !S_ISBLK(node.st_mode)) return false;
        // st_rdev is the device the node stands for; st_dev would be the file system that holds
        // the node.
        major = ::major(node.st_rdev);
        minor = ::minor(node.st_rdev);
    }
    std::error_code error;
    // The link must be resolved first, because parent_path below only cuts the path's text. 8:1
    // may resolve to a path ending in block/sda/sda1, whose parent is the disk sda; the parent of
    // the unresolved link would be /sys/dev/block.
    fs::path device = fs::canonical(
        fs::path("/sys/dev/block") / (std::to_string(major) + ":" + std::to_string(minor)), error);
    if (error) return false;
    // sysfs gives a partition's directory a file named "partition", while the removable flag lies
    // with the whole disk.
    if (fs::exists(device / "partition", error)) device = device.parent_path();
    const std::string flag = ReadSmallFile(device / "removable");
    // The flag is followed by a line feed, so only the first character is compared. A file that
    // cannot be read yields an empty string and counts as not removable.
    return !flag.empty() && flag[0] == '1';
}

std::optional<std::uint64_t> SysfsMountLookups::FreeBytes(const std::string& mountPoint) {
    struct statvfs info {};
    if (::statvfs(mountPoint.c_str(), &info) != 0) return std::nullopt;
    // statvfs counts its blocks in fragments; the block size steps in only when no fragment size
    // is given.
    const std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    const std::uint64_t blocks = info.f_bavail;
    // Dividing the limit tests for overflow without causing it, and the zero test in front keeps
    // the division valid.
    if (unit != 0 && blocks > std::numeric_limits<std::uint64_t>::max() / unit)
        return std::numeric_limits<std::uint64_t>::max();
    return blocks * unit;
}

std::vector<SurveyedDrive> MountTableSurvey::Survey() {
    SysfsMountLookups lookups;
    return SurveyMounts(ReadMountInfo(), lookups);
}

} // namespace velmora::linux_desktop
