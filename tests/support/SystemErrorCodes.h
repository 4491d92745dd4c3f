// The last-error codes the system leaves for the failures the tests
// provoke: errno values on POSIX, GetLastError values on Windows.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace velmora::fakes {

#ifdef _WIN32
inline constexpr int kErrorNoSuchFile = ERROR_FILE_NOT_FOUND;
// A file stands where a folder of the path should be.
inline constexpr int kErrorNotADirectory = ERROR_PATH_NOT_FOUND;
// A folder stands where a file is opened.
inline constexpr int kErrorIsADirectory = ERROR_ACCESS_DENIED;
inline constexpr int kErrorAccessDenied = ERROR_ACCESS_DENIED;
#else
inline constexpr int kErrorNoSuchFile = ENOENT;
inline constexpr int kErrorNotADirectory = ENOTDIR;
inline constexpr int kErrorIsADirectory = EISDIR;
inline constexpr int kErrorAccessDenied = EACCES;
#endif

} // namespace velmora::fakes
