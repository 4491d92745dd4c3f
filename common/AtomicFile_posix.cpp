// The steps of a replacement on POSIX calls.
#include "common/AtomicFileSteps.h"

#include "common/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace velmora::atomic_file {
namespace {

class DescriptorSink : public FileSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    bool Write(const void* data, std::size_t size) override {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t written = ::write(fd_, bytes, size);
            if (written < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            bytes += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

private:
    int fd_;
};

// Forces the folder's entries (a rename in it) to the disk.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// Removes the replacements that a killed writer of `target` left behind:
// those whose writing process no longer exists.
void RemoveStaleReplacements(const std::string& target) {
    DIR* folder = ::opendir(ParentFolder(target).c_str());
    if (folder == nullptr) return;
    const std::string name = BaseName(target);
    while (dirent* entry = ::readdir(folder)) {
        const unsigned long writer = WriterOf(entry->d_name, name);
        if (writer == 0 || writer == static_cast<unsigned long>(::getpid())) continue;
        if (::kill(static_cast<pid_t>(writer), 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

ReplaceOutcome WriteInPlace(const std::string& path, const std::function<bool(FileSink&)>& produce,
                            std::error_code* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);
    DescriptorSink sink(fd);
    bool ok = produce(sink);
    std::error_code cause = ok ? std::error_code() : LastSystemError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        cause = LastSystemError();
    }
    return ok ? ReplaceOutcome::Replaced : Fail(ReplaceOutcome::NotWritten, cause, error);
}

ReplaceOutcome WriteAndRename(const std::string& target, const std::function<bool(FileSink&)>& produce,
                              const ReplaceOptions& options, std::error_code* error) {
    // The permission bits the new file gets: those of the given file, else
    // those of the file it replaces, else the creation mask's.
    struct stat former {};
    bool keepMode = false;
    if (!options.permissionsFrom.empty()) {
        if (::stat(options.permissionsFrom.c_str(), &former) != 0)
            return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);
        keepMode = true;
    } else {
        keepMode = ::stat(target.c_str(), &former) == 0;
    }

    std::string replacement;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        replacement = NewReplacementName(target, static_cast<unsigned long>(::getpid()));
        fd = ::open(replacement.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);
    }
    if (fd < 0) return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);

    DescriptorSink sink(fd);
    bool ok = produce(sink);
    if (ok && keepMode) ok = ::fchmod(fd, former.st_mode & 07777) == 0;
    if (ok && options.flushToDisk) ok = ::fsync(fd) == 0;
    std::error_code cause = ok ? std::error_code() : LastSystemError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        cause = LastSystemError();
    }
    if (ok && ::rename(replacement.c_str(), target.c_str()) != 0) {
        ok = false;
        cause = LastSystemError();
    }
    if (!ok) {
        ::unlink(replacement.c_str());
        return Fail(ReplaceOutcome::NotWritten, cause, error);
    }
    // The rename itself reaches the disk only with its folder.
    if (options.flushToDisk) SyncFolder(ParentFolder(target));
    return ReplaceOutcome::Replaced;
}

// The file a path finally names: a symbolic link (or a chain of them) is
// replaced through, not turned into a plain file. A dangling link gives the
// name it points at, which is then created.
std::string FollowLinks(std::string path) {
    constexpr int kMostLinks = 40; // the system's own limit on a chain
    for (int hop = 0; hop < kMostLinks; ++hop) {
        char buffer[4096];
        const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) break;
        std::string next(buffer, static_cast<std::size_t>(length));
        if (next.front() != '/') {
            const std::string folder = ParentFolder(path);
            if (folder != ".") next = (folder.back() == '/' ? folder : folder + "/") + next;
        }
        path = std::move(next);
    }
    return path;
}

} // namespace velmora::atomic_file
