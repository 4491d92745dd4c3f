/*
 * Reads, creates and replaces files through POSIX calls, reporting failures through errno.
 * ReplaceFileAtomically ties most of it together: it makes the folder, clears leftovers of dead
 * writers, writes a temporary file beside the target and renames it into place. Readers therefore
 * see either the old content or the new, not a mixture. Cleanup calls can overwrite errno, so the
 * first error is saved and restored around them.
 */
#include "platform/linux/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::posix {

namespace {

// Marks the temporary files of ReplaceFileAtomically: "<name>.tmp-<pid>-<n>".
constexpr char kTempMarker[] = ".tmp-";

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the data, so the next round carries on from the first byte
        // not yet written.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string BaseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes temporary files that a killed writer of `path` left behind: those
// whose writing process no longer exists.
void RemoveStaleTemporaries(const std::string& directory, const std::string& name) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    const std::string prefix = name + kTempMarker;
    while (dirent* entry = ::readdir(dir)) {
        const char* entryName = entry->d_name;
        if (std::strncmp(entryName, prefix.c_str(), prefix.size()) != 0) continue;
        char* end = nullptr;
        // strtol reports overflow through errno, which must be cleared first. For notes.tmp-812-3
        // the prefix is notes.tmp-, the number parsed is 812 and the dash after it confirms the
        // pattern.
        errno = 0;
        long pid = std::strtol(entryName + prefix.size(), &end, 10);
        if (errno != 0 || end == entryName + prefix.size() || *end != '-' || pid <= 0) continue;
        // Another thread of this process may be writing that file right now.
        if (pid == ::getpid()) continue;
        // Signal 0 delivers nothing and only tests whether the process exists. Any error but
        // ESRCH, such as EPERM for another user's process, means it may still be alive, so its
        // file stays.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(dir), entryName, 0);
    }
    ::closedir(dir);
}

// A rename is recorded in the directory, so the directory is synced too, to let the new name
// survive a crash. This is best effort: errors are ignored.
void SyncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string ParentDirectory(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool MakeDirectories(const std::string& path, mode_t mode) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    std::string parent = ParentDirectory(path);
    if (parent != path && parent != "." && parent != "/" && !MakeDirectories(parent, mode)) {
        return false;
    }
    if (::mkdir(path.c_str(), mode) == 0) return true;
    // Someone else may have created the directory since the check above. A trailing slash also
    // leads here: for a/b/ the parent is a/b, which the recursion has just made.
    if (errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    return false;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            return std::nullopt;
        }
        if (got == 0) break;
        // The limit counts bytes actually read, so a file that grows meanwhile is caught as well.
        // Exactly maxBytes is accepted; one byte more gives EFBIG.
        if (content.size() + static_cast<std::size_t>(got) > maxBytes) {
            ::close(fd);
            errno = EFBIG;
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    const std::string directory = ParentDirectory(path);
    if (!MakeDirectories(directory)) return false;
    RemoveStaleTemporaries(directory, BaseName(path));

    struct stat old {};
    const bool hadFile = ::stat(path.c_str(), &old) == 0;
    if (hadFile && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return false;
    }

    std::string temporary;
    int fd = -1;
    // The shared counter gives each thread its own name, and O_EXCL refuses an existing file. A
    // clash can come from an earlier process with the same id, whose leftovers the cleanup skips;
    // the next number is then tried.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary =
            path + kTempMarker + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = WriteAll(fd, content.data(), content.size());
    // The rename puts a new file in place of the old one, so the old permission bits are copied
    // over, unaffected by the umask.
    if (ok && hadFile) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (ok) ok = ::fsync(fd) == 0;
    int saved = errno;
    // Closing can report a late write error, which counts only if nothing failed earlier; the
    // descriptor is closed either way.
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = saved;
        return false;
    }
    SyncDirectory(directory);
    return true;
}

} // namespace velmora::posix
