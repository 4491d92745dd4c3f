#include "common/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

// Flushing a file to the disk has no standard C++ call: a tiny shim.
#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora {

namespace fs = std::filesystem;

namespace {

bool SyncToDisk(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// Makes the rename itself durable (POSIX keeps directory entries apart from
// file data). Failures only weaken durability, never consistency.
void SyncDirectoryOf(const fs::path& file) {
#ifndef _WIN32
    fs::path directory = file.parent_path();
    if (directory.empty()) directory = ".";
    int fd = open(directory.c_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
#else
    (void)file;
#endif
}

std::error_code LastErrno() { return std::error_code(errno, std::generic_category()); }

// Leaves the cause of a std::filesystem failure as errno, where the POSIX
// system error reader looks for it. (On Windows the library has already left
// it in GetLastError.)
void KeepAsLastError(const std::error_code& error) {
#ifndef _WIN32
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        errno = error.value();
#else
    (void)error;
#endif
}

bool Fail(std::error_code cause, std::error_code* error) {
    if (error) *error = cause;
    KeepAsLastError(cause);
    return false;
}

// The file a path finally names: a symbolic link is replaced through, not
// turned into a plain file.
fs::path FinalTarget(const std::string& path) {
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        fs::path resolved = fs::weakly_canonical(path, error);
        if (!error) return resolved;
    }
    return fs::path(path);
}

} // namespace

std::string ReplacementFileName(const std::string& path) { return FinalTarget(path).string() + ".tmp"; }

bool ReplaceFileAtomically(const std::string& path, std::string_view content, std::error_code* error) {
    const fs::path target = FinalTarget(path);
    const fs::path replacement = fs::path(target.string() + ".tmp");

    std::FILE* file = std::fopen(replacement.string().c_str(), "wb");
    if (!file) return Fail(LastErrno(), error);

    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    written = written && std::fflush(file) == 0 && SyncToDisk(file);
    std::error_code cause = written ? std::error_code() : LastErrno();
    if (std::fclose(file) != 0 && written) {
        written = false;
        cause = LastErrno();
    }
    if (!written) {
        std::remove(replacement.string().c_str());
        return Fail(cause, error);
    }

    std::error_code status;
    const fs::file_status former = fs::status(target, status);
    if (!status && fs::exists(former))
        fs::permissions(replacement, former.permissions(), fs::perm_options::replace, status);

    std::error_code renamed;
    fs::rename(replacement, target, renamed);
    if (renamed) {
        std::error_code ignored;
        fs::remove(replacement, ignored);
        return Fail(renamed, error);
    }
    SyncDirectoryOf(target);
    if (error) error->clear();
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& content, std::error_code* error) {
    content.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Fail(LastErrno(), error);
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    const std::error_code cause = failed ? LastErrno() : std::error_code();
    std::fclose(file);
    if (failed) {
        content.clear();
        return Fail(cause, error);
    }
    if (error) error->clear();
    return true;
}

} // namespace velmora
