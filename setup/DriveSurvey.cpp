#include "setup/DriveSurvey.h"

#include <charconv>
#include <initializer_list>

namespace velmora {
namespace {

// Splits at single blanks; mountinfo escapes blanks inside fields.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Undoes the kernel's octal escapes (\040 for a blank, \011, \012, \134).
std::string DecodeEscapes(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
            IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
            int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            out.push_back(static_cast<char>(value & 0xFF));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

bool ParseUnsigned(std::string_view text, unsigned& value) {
    if (text.empty()) return false;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseDevice(std::string_view field, unsigned& major, unsigned& minor) {
    std::size_t colon = field.find(':');
    if (colon == std::string_view::npos) return false;
    return ParseUnsigned(field.substr(0, colon), major) && ParseUnsigned(field.substr(colon + 1), minor);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> set) {
    for (std::string_view item : set)
        if (value == item) return true;
    return false;
}

bool IsNetworkFileSystem(std::string_view fsType) {
    return IsOneOf(
        fsType,
        {"nfs",   "nfs4",       "cifs",           "smb3",       "smbfs",       "ncpfs",     "afs",
         "coda",  "9p",         "ceph",           "glusterfs",  "lustre",      "gfs2",      "ocfs2",
         "davfs", "fuse.sshfs", "fuse.glusterfs", "fuse.davfs", "fuse.rclone", "fuse.s3fs", "fuse.cephfs"});
}

} // namespace

std::vector<MountInfoLine> ParseMountInfo(std::string_view text) {
    std::vector<MountInfoLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::vector<std::string_view> fields = SplitFields(text.substr(start, end - start));
        start = end + 1;

        // id parent major:minor root mount-point options [optional...] - type source super
        std::size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-") ++dash;
        if (fields.size() < 9 || dash + 2 >= fields.size()) continue;
        MountInfoLine line;
        if (!ParseDevice(fields[2], line.major, line.minor)) continue;
        line.mountPoint = DecodeEscapes(fields[4]);
        line.fsType = DecodeEscapes(fields[dash + 1]);
        line.source = DecodeEscapes(fields[dash + 2]);
        lines.push_back(std::move(line));
    }
    return lines;
}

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
    if (IsNetworkFileSystem(type)) return DriveKind::Remote;
    if (type == "iso9660" || type == "udf") return DriveKind::CdRom;
    if (type == "tmpfs" || type == "ramfs") return DriveKind::RamDisk;
    // A block device: a real device number, or an anonymous one (btrfs
    // subvolumes) whose source names a device node.
    if (line.major != 0 || StartsWith(line.source, "/dev/")) {
        return lookups.IsRemovable(line.major, line.minor, line.source) ? DriveKind::Removable
                                                                        : DriveKind::Fixed;
    }
    return DriveKind::Unknown;
}

bool IsInKernelInterfaceTree(std::string_view mountPoint) {
    for (std::string_view tree : {"/proc", "/sys"}) {
        if (mountPoint == tree || (StartsWith(mountPoint, tree) && mountPoint[tree.size()] == '/'))
            return true;
    }
    return false;
}

std::vector<SurveyedDrive> SurveyMounts(std::string_view mountInfoText, MountLookups& lookups) {
    std::vector<SurveyedDrive> drives;
    for (const MountInfoLine& line : ParseMountInfo(mountInfoText)) {
        if (IsPseudoFileSystem(line.fsType) || IsInKernelInterfaceTree(line.mountPoint)) continue;
        SurveyedDrive drive;
        drive.location = line.mountPoint;
        drive.kind = ClassifyMount(line, lookups);
        drive.freeBytes = lookups.FreeBytes(line.mountPoint);
        drives.push_back(std::move(drive));
    }
    return drives;
}

std::string_view DriveTag(DriveKind kind) {
    switch (kind) {
    case DriveKind::Removable:
        return " [Removable]";
    case DriveKind::Fixed:
        return " [Fixed]";
    case DriveKind::Remote:
        return " [Remote/Network]";
    case DriveKind::CdRom:
        return " [CD ROM]";
    case DriveKind::RamDisk:
        return " [RAM DISK]";
    case DriveKind::Unknown:
        break;
    }
    return "";
}

std::string FormatDriveLine(const SurveyedDrive& drive) {
    std::string line = drive.location;
    line += DriveTag(drive.kind);
    if (drive.freeBytes) {
        line += " Free Space=";
        line += std::to_string(*drive.freeBytes);
        line += " bytes";
    }
    return line;
}

} // namespace velmora
