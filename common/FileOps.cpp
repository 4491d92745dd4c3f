#include "common/FileOps.h"

#include <cerrno>

#ifdef _WIN32
#include "common/WideName.h"

#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

bool Failed(std::error_code* error) {
    if (error) *error = LastSystemError();
    return false;
}

bool Succeeded(std::error_code* error) {
    if (error) error->clear();
    return true;
}

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

} // namespace

std::string ParentFolder(const std::string& path) {
    std::size_t slash = path.size();
    while (slash > 0 && !IsSeparator(path[slash - 1])) --slash;
    if (slash == 0) return ".";
    if (slash == 1) return path.substr(0, 1);
    return path.substr(0, slash - 1);
}

bool CreateFolders(const std::string& path, std::error_code* error) {
    if (path.empty()) {
        SetLastSystemError(std::make_error_code(std::errc::no_such_file_or_directory));
        return Failed(error);
    }
    const FileKind kind = KindOfFile(path);
    if (kind == FileKind::Directory) return Succeeded(error);
    if (kind != FileKind::Missing) {
        SetLastSystemError(std::make_error_code(std::errc::not_a_directory));
        return Failed(error);
    }
    const std::string parent = ParentFolder(path);
    if (parent != path && parent != "." && parent.size() > 1 && !CreateFolders(parent, error)) return false;
    return CreateFolder(path, error);
}

#ifdef _WIN32

std::error_code LastSystemError() {
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

namespace {

// The Windows error for a cause the portable code names itself.
DWORD WindowsErrorFor(std::errc cause) {
    const struct {
        std::errc cause;
        DWORD windows;
    } table[] = {
        {std::errc::no_such_file_or_directory, ERROR_PATH_NOT_FOUND},
        {std::errc::not_a_directory, ERROR_DIRECTORY},
        {std::errc::is_a_directory, ERROR_ACCESS_DENIED},
        {std::errc::file_too_large, ERROR_FILE_TOO_LARGE},
    };
    for (const auto& entry : table)
        if (entry.cause == cause) return entry.windows;
    return ERROR_INVALID_FUNCTION;
}

} // namespace

void SetLastSystemError(const std::error_code& error) {
    if (error.category() == std::system_category()) {
        SetLastError(static_cast<DWORD>(error.value()));
    } else if (error.category() == std::generic_category()) {
        SetLastError(WindowsErrorFor(static_cast<std::errc>(error.value())));
        errno = error.value();
    }
}

FileKind KindOfFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WideName(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::Other;
    return FileKind::Regular;
}

bool RemoveFile(const std::string& path, std::error_code* error) {
    return DeleteFileW(WideName(path).c_str()) ? Succeeded(error) : Failed(error);
}

bool RenameReplacing(const std::string& from, const std::string& to, std::error_code* error) {
    return MoveFileExW(WideName(from).c_str(), WideName(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)
               ? Succeeded(error)
               : Failed(error);
}

bool CreateFolder(const std::string& path, std::error_code* error) {
    if (CreateDirectoryW(WideName(path).c_str(), nullptr)) return Succeeded(error);
    if (GetLastError() == ERROR_ALREADY_EXISTS && KindOfFile(path) == FileKind::Directory)
        return Succeeded(error);
    return Failed(error);
}

std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

bool SameFile(const std::string& a, const std::string& b) {
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        HANDLE file =
            CreateFileW(WideName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        const bool known = GetFileInformationByHandle(file, &info) != 0;
        CloseHandle(file);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    return identify(a, first) && identify(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

bool CopyFileTo(const std::string& source, const std::string& target, std::error_code* error) {
    return CopyFileW(WideName(source).c_str(), WideName(target).c_str(), FALSE) ? Succeeded(error)
                                                                                : Failed(error);
}

#else

std::error_code LastSystemError() { return std::error_code(errno, std::generic_category()); }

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

bool RemoveFile(const std::string& path, std::error_code* error) {
    return ::unlink(path.c_str()) == 0 ? Succeeded(error) : Failed(error);
}

bool RenameReplacing(const std::string& from, const std::string& to, std::error_code* error) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? Succeeded(error) : Failed(error);
}

bool CreateFolder(const std::string& path, std::error_code* error) {
    if (::mkdir(path.c_str(), 0700) == 0) return Succeeded(error);
    if (errno == EEXIST && KindOfFile(path) == FileKind::Directory) return Succeeded(error);
    return Failed(error);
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
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool CopyFileTo(const std::string& source, const std::string& target, std::error_code* error) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Failed(error);
    struct stat info {};
    int cause = 0;
    if (::fstat(in, &info) != 0)
        cause = errno;
    else if (!S_ISREG(info.st_mode))
        cause = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    if (cause != 0) {
        ::close(in);
        errno = cause;
        return Failed(error);
    }
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
        const int saved = errno;
        ::close(in);
        errno = saved;
        return Failed(error);
    }
    bool ok = ::fchmod(out, info.st_mode & 07777) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            ok = put > 0;
            if (ok) done += put;
        }
    }
    int saved = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    ::close(in);
    errno = saved;
    return ok ? Succeeded(error) : Failed(error);
}

#endif

} // namespace velmora
