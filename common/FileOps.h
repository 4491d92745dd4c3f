// The few file-system operations the portable code needs, on names as the
// rest of the program holds them: narrow strings in the system's code page
// (UTF-8 on Linux, the ANSI code page on Windows). A std::filesystem::path
// built from such a string would be read as UTF-8 by MinGW's library and
// mangle every name with an accent, so the portable code goes through these
// instead. Opening a file stays with std::fopen, which already takes the
// code-page name on both systems.
//
// A failure leaves its cause as the last system error (errno, or
// GetLastError on Windows) for ReportLastError, and in `error` when given.
#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace velmora {

enum class FileKind { Missing, Regular, Directory, Other };

// What `path` names; a symbolic link is followed. A name that cannot be
// looked at (a missing folder on the way, no permission) counts as Missing.
FileKind KindOfFile(const std::string& path);

// True when `path` names a file that can be opened for reading (a directory
// or a missing file gives false).
bool FileExists(const std::string& path);

// True for a character that separates folders in a path: '/' on POSIX,
// '\\' and '/' on Windows.
bool IsDirSeparator(char c);

// The folder part of `path` ("/a/b/c" gives "/a/b", "c" gives ".", "/c"
// gives "/"). Both separators count on Windows.
std::string ParentFolder(const std::string& path);

// `path` made absolute against the current folder, as the system does it
// (a relative name is joined to the working directory; on Windows drive
// letters and ".." are resolved too); `path` itself when that fails.
std::string AbsolutePath(const std::string& path);

// Deletes the file `path`.
bool RemoveFile(const std::string& path, std::error_code* error = nullptr);

// Deletes the folder `path` when it is empty.
bool RemoveEmptyFolder(const std::string& path, std::error_code* error = nullptr);

// Renames `from` to `to`, replacing a file at `to`.
bool RenameReplacing(const std::string& from, const std::string& to, std::error_code* error = nullptr);

// Creates the folder `path`; a folder already there counts as success.
bool CreateFolder(const std::string& path, std::error_code* error = nullptr);

// Creates `path` and every missing folder above it (mkdir -p). New folders
// are private to the user on POSIX (0700).
bool CreateFolders(const std::string& path, std::error_code* error = nullptr);

// The names in the folder `path` (without "." and ".."), in no particular
// order; empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& path);

// True when both names lead to the same existing file.
bool SameFile(const std::string& a, const std::string& b);

// Copies the regular file `source` to `target` (replaced when there) with
// its permission bits. A failed copy may leave a partial `target`.
bool CopyFileTo(const std::string& source, const std::string& target, std::error_code* error = nullptr);

// The last system error as an error code, and the other way round.
std::error_code LastSystemError();
void SetLastSystemError(const std::error_code& error);

} // namespace velmora
