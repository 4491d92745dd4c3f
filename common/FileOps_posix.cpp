// The file operations on POSIX calls.
#include "common/FileOps.h"

#include "common/SystemResult.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {

bool IsDirSeparator(char c) { return c == '/'; }

std::error_code LastSystemError() { return std::error_code(errno, std::generic_category()); }

// A code of another category leaves errno as it was, since its number would mean something else
// there.
void SetLastSystemError(const std::error_code& error) {
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        errno = error.value();
}

FileKind KindOfFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileKind::Missing;
    if (S_ISREG(info.st_mode)) return FileKind::Regular;
    if (S_ISDIR(info.st_mode)) return FileKind::Directory;
    return FileKind::Other;
}

std::string AbsolutePath(const std::string& path) {
    if (path.starts_with('/')) return path;
    std::string folder(4096, '\0');
    // Fails when the working directory with its terminator does not fit in the buffer; the
    // relative name is then returned.
    if (::getcwd(folder.data(), folder.size()) == nullptr) return path;
    // Cuts the unused zero bytes, so that the ends_with test below sees the last real character.
    folder.resize(folder.find('\0'));
    if (path.empty()) return folder;
    // The test keeps the root from giving a double slash: "/" and "a" make "/a", while "/home" and
    // "a" make "/home/a".
    return folder + (folder.ends_with('/') ? "" : "/") + path;
}

bool RemoveFile(const std::string& path, std::error_code* error) {
    return ::unlink(path.c_str()) == 0 ? ReportSuccess(error) : ReportFailure(error);
}

bool RemoveEmptyFolder(const std::string& path, std::error_code* error) {
    return ::rmdir(path.c_str()) == 0 ? ReportSuccess(error) : ReportFailure(error);
}

bool RenameReplacing(const std::string& from, const std::string& to, std::error_code* error) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? ReportSuccess(error) : ReportFailure(error);
}

bool CreateFolder(const std::string& path, std::error_code* error) {
    if (::mkdir(path.c_str(), 0700) == 0) return ReportSuccess(error);
    // mkdir reports EEXIST for a file of that name as well, so only a directory turns it into
    // success.
    if (errno == EEXIST && KindOfFile(path) == FileKind::Directory) return ReportSuccess(error);
    return ReportFailure(error);
}

std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) return names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
    return names;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    // An inode number is unique only within its device, so both must agree; a name that stat
    // cannot follow gives false.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Checks the source through its open descriptor, then copies it in blocks. The first failure ends
// the copy, and its errno is carried past the closing calls so that ReportFailure sees the real
// cause.
bool CopyFileTo(const std::string& source, const std::string& target, std::error_code* error) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return ReportFailure(error);
    struct stat info {};
    int cause = 0;
    if (::fstat(in, &info) != 0)
        cause = errno;
    else if (!S_ISREG(info.st_mode))
        cause = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    if (cause != 0) {
        ::close(in);
        // close may have changed errno, so the cause is put back before it is reported.
        errno = cause;
        return ReportFailure(error);
    }
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
        const int saved = errno;
        ::close(in);
        errno = saved;
        return ReportFailure(error);
    }
    // The mode given to open is narrowed by the umask and ignored for a file that already exists,
    // so the permission bits are set again here.
    bool ok = ::fchmod(out, info.st_mode & 07777) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Zero is the end of the file and a success; a negative count is a read error.
            ok = got == 0;
            break;
        }
        // write may take less than it was given: if 40000 of 65536 bytes go out, the next turn
        // writes the remaining 25536 from buffer + 40000.
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            // A write of zero bytes counts as failure; otherwise the loop could turn forever.
            ok = put > 0;
            if (ok) done += put;
        }
    }
    int saved = errno;
    // close can report a write error that was held back until then. It becomes the cause only if
    // nothing failed earlier.
    if (::close(out) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    ::close(in);
    errno = saved;
    return ok ? ReportSuccess(error) : ReportFailure(error);
}

} // namespace velmora
