#include "platform/linux/MountSurvey.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace velmora::posix {
namespace {

std::string ReadSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string ReadMountInfo() { return ReadSmallFile("/proc/self/mountinfo"); }

bool SysfsMountLookups::IsRemovable(unsigned major, unsigned minor, const std::string& source) {
    namespace fs = std::filesystem;
    if (major == 0) {
        struct stat node {};
        if (::stat(source.c_str(), &node) != 0 || !S_ISBLK(node.st_mode)) return false;
        major = ::major(node.st_rdev);
        minor = ::minor(node.st_rdev);
    }
    std::error_code error;
    fs::path device = fs::canonical(
        fs::path("/sys/dev/block") / (std::to_string(major) + ":" + std::to_string(minor)), error);
    if (error) return false;
    if (fs::exists(device / "partition", error)) device = device.parent_path();
    const std::string flag = ReadSmallFile(device / "removable");
    return !flag.empty() && flag[0] == '1';
}

std::optional<std::uint64_t> SysfsMountLookups::FreeBytes(const std::string& mountPoint) {
    struct statvfs info {};
    if (::statvfs(mountPoint.c_str(), &info) != 0) return std::nullopt;
    const std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    const std::uint64_t blocks = info.f_bavail;
    if (unit != 0 && blocks > std::numeric_limits<std::uint64_t>::max() / unit)
        return std::numeric_limits<std::uint64_t>::max();
    return blocks * unit;
}

} // namespace velmora::posix
