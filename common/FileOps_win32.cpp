// The file operations on the wide (...W) Windows API, names converted from
// the ANSI code page.
#include "common/FileOps.h"

#include "common/SystemResult.h"
#include "common/WideName_win32.h"

#include <windows.h>

#include <cerrno>

namespace velmora {

bool IsDirSeparator(char c) { return c == '\\' || c == '/'; }

std::error_code LastSystemError() {
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

namespace {

// The Windows error for a cause the portable code names itself.
DWORD WindowsErrorFor(std::errc cause) {
    // Pairs of portable cause and Windows code, searched in order. A cause that is not listed
    // falls through to ERROR_INVALID_FUNCTION.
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

// System codes are Windows numbers already and go in as they are. Generic codes use errno
// numbering and are translated first: not_a_directory becomes ERROR_DIRECTORY. Any other category
// changes nothing.
void SetLastSystemError(const std::error_code& error) {
    if (error.category() == std::system_category()) {
        SetLastError(static_cast<DWORD>(error.value()));
    } else if (error.category() == std::generic_category()) {
        SetLastError(WindowsErrorFor(static_cast<std::errc>(error.value())));
        // The portable number is kept in errno too, for code that reads the C run-time's error.
        errno = error.value();
    }
}

FileKind KindOfFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::Other;
    return FileKind::Regular;
}

std::string AbsolutePath(const std::string& path) {
    // An empty name is replaced by ".", so it gives the current folder.
    const std::wstring wide = WideName(path.empty() ? std::string(".") : path);
    // With no buffer the call returns the size needed including the terminator; the second call
    // returns the length without it. For "C:\a" that is 5 and then 4.
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    // A result not below the size asked for means the path no longer fits, as when the current
    // folder changed between the two calls.
    if (written == 0 || written >= needed) return path;
    // Drops the place kept for the terminator, which would otherwise become part of the name.
    full.resize(written);
    return NarrowName(full);
}

bool RemoveFile(const std::string& path, std::error_code* error) {
    return DeleteFileW(WideName(path).c_str()) ? ReportSuccess(error) : ReportFailure(error);
}

bool RemoveEmptyFolder(const std::string& path, std::error_code* error) {
    return RemoveDirectoryW(WideName(path).c_str()) ? ReportSuccess(error) : ReportFailure(error);
}

bool RenameReplacing(const std::string& from, const std::string& to, std::error_code* error) {
    // The flags let an existing target file be replaced, and let a file move to another volume,
    // which Windows does by copying and then deleting.
    return MoveFileExW(WideName(from).c_str(), WideName(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)
               ? ReportSuccess(error)
               : ReportFailure(error);
}

bool CreateFolder(const std::string& path, std::error_code* error) {
    if (CreateDirectoryW(WideName(path).c_str(), nullptr)) return ReportSuccess(error);
    // Windows gives this error for an existing file too, so the name must also prove to be a
    // directory.
    if (GetLastError() == ERROR_ALREADY_EXISTS && KindOfFile(path) == FileKind::Directory)
        return ReportSuccess(error);
    return ReportFailure(error);
}

std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // The A calls take and return names in the process's ANSI code page, so they are stored
    // without conversion. The search pattern "\*" matches every entry of the folder.
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already filled in the first entry, so it is handled before the next one
    // is fetched.
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// Two names are the same file when volume serial number and both halves of the file index agree.
// If either name cannot be opened or queried, the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        // Asking for no access rights is enough to query the file, and sharing everything avoids
        // hindering other users of it. FILE_FLAG_BACKUP_SEMANTICS is what allows a directory to be
        // opened.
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
    // FALSE stands for "do not fail if the target exists", so an existing target is overwritten.
    return CopyFileW(WideName(source).c_str(), WideName(target).c_str(), FALSE) ? ReportSuccess(error)
                                                                                : ReportFailure(error);
}

} // namespace velmora
