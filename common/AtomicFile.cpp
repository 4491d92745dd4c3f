#include "common/AtomicFile.h"

#include "common/FileOps.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include "common/WideName.h"

#include <windows.h>
#else
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

// Marks the files written beside a file being replaced:
// "<name>.tmp-<process id>-<counter>".
constexpr std::string_view kReplacementMarker = ".tmp-";

std::string BaseName(const std::string& path) {
#ifdef _WIN32
    const std::size_t separator = path.find_last_of("\\/");
#else
    const std::size_t separator = path.find_last_of('/');
#endif
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The process id a replacement name was written by; 0 when the name is not
// one of `target`'s.
unsigned long WriterOf(std::string_view name, std::string_view target) {
    if (!IsReplacementName(name, target)) return 0;
    const std::string digits(name.substr(target.size() + kReplacementMarker.size()));
    return std::strtoul(digits.c_str(), nullptr, 10);
}

std::string NewReplacementName(const std::string& target, unsigned long processId) {
    static std::atomic<unsigned> counter{0};
    return target + std::string(kReplacementMarker) + std::to_string(processId) + "-" +
           std::to_string(counter.fetch_add(1));
}

ReplaceOutcome Fail(ReplaceOutcome outcome, const std::error_code& cause, std::error_code* error) {
    if (error) *error = cause;
    SetLastSystemError(cause);
    return outcome;
}

// Tries a number of fresh names until one can be created exclusively.
constexpr int kNameAttempts = 100;

#ifdef _WIN32

class HandleSink : public FileSink {
public:
    explicit HandleSink(HANDLE file) : file_(file) {}
    bool Write(const void* data, std::size_t size) override {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
            DWORD written = 0;
            if (!WriteFile(file_, bytes, chunk, &written, nullptr) || written == 0) return false;
            bytes += written;
            size -= written;
        }
        return true;
    }

private:
    HANDLE file_;
};

// Removes the replacements a writer that no longer runs left beside `target`.
void RemoveStaleReplacements(const std::string& target) {
    const std::string folder = ParentFolder(target);
    const std::string name = BaseName(target);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(WideName(target + std::string(kReplacementMarker) + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        char narrow[MAX_PATH * 2];
        const int length =
            WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, narrow, sizeof narrow, nullptr, nullptr);
        if (length <= 1) continue;
        const unsigned long writer = WriterOf(narrow, name);
        if (writer == 0 || writer == GetCurrentProcessId()) continue;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(writer));
        if (process != nullptr) {
            const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
            CloseHandle(process);
            if (running) continue;
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            continue; // a process we may not look at is still running
        }
        DeleteFileW(WideName(folder + "\\" + narrow).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

ReplaceOutcome WriteInPlace(const std::string& path, const std::function<bool(FileSink&)>& produce,
                            std::error_code* error) {
    HANDLE file = CreateFileW(WideName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);
    HandleSink sink(file);
    bool ok = produce(sink);
    std::error_code cause = ok ? std::error_code() : LastSystemError();
    CloseHandle(file);
    return ok ? ReplaceOutcome::Replaced : Fail(ReplaceOutcome::NotWritten, cause, error);
}

ReplaceOutcome WriteAndRename(const std::string& target, const std::function<bool(FileSink&)>& produce,
                              const ReplaceOptions& options, std::error_code* error) {
    const bool hadFile = KindOfFile(target) == FileKind::Regular;
    std::string replacement;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        replacement = NewReplacementName(target, GetCurrentProcessId());
        file = CreateFileW(WideName(replacement).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);
    }
    if (file == INVALID_HANDLE_VALUE) return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);

    HandleSink sink(file);
    bool ok = produce(sink);
    if (ok && options.flushToDisk) ok = FlushFileBuffers(file) != 0;
    std::error_code cause = ok ? std::error_code() : LastSystemError();
    if (!CloseHandle(file) && ok) {
        ok = false;
        cause = LastSystemError();
    }
    if (ok) {
        const std::wstring wideTarget = WideName(target);
        const std::wstring wideReplacement = WideName(replacement);
        // ReplaceFileW keeps the replaced file's attributes and security.
        ok = hadFile && ReplaceFileW(wideTarget.c_str(), wideReplacement.c_str(), nullptr,
                                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        if (!ok) {
            const DWORD flags = MOVEFILE_REPLACE_EXISTING | (options.flushToDisk ? MOVEFILE_WRITE_THROUGH : 0);
            ok = MoveFileExW(wideReplacement.c_str(), wideTarget.c_str(), flags) != 0;
        }
        if (!ok) cause = LastSystemError();
    }
    if (!ok) {
        DeleteFileW(WideName(replacement).c_str());
        return Fail(ReplaceOutcome::NotWritten, cause, error);
    }
    return ReplaceOutcome::Replaced;
}

std::string FollowLinks(const std::string& path) { return path; }

#else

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

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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
    struct stat former {};
    const bool hadFile = ::stat(target.c_str(), &former) == 0;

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
    if (ok && hadFile) ok = ::fchmod(fd, former.st_mode & 07777) == 0;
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

#endif

} // namespace

bool IsReplacementName(std::string_view name, std::string_view target) {
    if (name.size() <= target.size() + kReplacementMarker.size()) return false;
    if (name.substr(0, target.size()) != target) return false;
    if (name.substr(target.size(), kReplacementMarker.size()) != kReplacementMarker) return false;
    // "<pid>-<counter>": digits, one dash, digits.
    const std::string_view rest = name.substr(target.size() + kReplacementMarker.size());
    const std::size_t dash = rest.find('-');
    auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

ReplaceOutcome ReplaceFileWith(const std::string& path, const std::function<bool(FileSink&)>& produce,
                               const ReplaceOptions& options, std::error_code* error) {
    const std::string target = FollowLinks(path);
    if (options.createFolders && !CreateFolders(ParentFolder(target)))
        return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);
    const FileKind kind = KindOfFile(target);
    if (kind == FileKind::Directory)
        return Fail(ReplaceOutcome::NotOpened, std::make_error_code(std::errc::is_a_directory), error);
    if (kind == FileKind::Other && options.writeInPlaceIfNotAFile) return WriteInPlace(target, produce, error);

    RemoveStaleReplacements(target);
    const ReplaceOutcome outcome = WriteAndRename(target, produce, options, error);
    if (outcome == ReplaceOutcome::Replaced && error) error->clear();
    return outcome;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view content, const ReplaceOptions& options,
                           std::error_code* error) {
    const auto writeContent = [content](FileSink& sink) { return sink.Write(content.data(), content.size()); };
    return ReplaceFileWith(path, writeContent, options, error) == ReplaceOutcome::Replaced;
}

bool ReadWholeFile(const std::string& path, std::string& content, std::error_code* error, std::uint64_t maxBytes) {
    content.clear();
    auto fail = [&](const std::error_code& cause) {
        content.clear();
        if (error) *error = cause;
        SetLastSystemError(cause);
        return false;
    };
    // Only a regular file is read: a pipe or a device could block for ever.
    const FileKind kind = KindOfFile(path);
    if (kind == FileKind::Directory) return fail(std::make_error_code(std::errc::is_a_directory));
    if (kind == FileKind::Other) return fail(std::make_error_code(std::errc::invalid_argument));

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return fail(LastSystemError());
    char buffer[65536];
    std::size_t got;
    bool tooLarge = false;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (content.size() + got > maxBytes) {
            tooLarge = true;
            break;
        }
        content.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    const std::error_code cause = failed ? LastSystemError() : std::error_code();
    std::fclose(file);
    if (tooLarge) return fail(std::make_error_code(std::errc::file_too_large));
    if (failed) return fail(cause);
    if (error) error->clear();
    return true;
}

} // namespace velmora
