/*
 * Builds path checks and recursive folder creation on the system-specific calls KindOfFile,
 * IsDirSeparator and CreateFolder. Causes found here are stored with SetLastSystemError before
 * ReportFailure is called, as if a system call had failed.
 */
#include "common/FileOps.h"

#include "common/SystemResult.h"

#include <cstdio>

namespace velmora {

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    // Tested first because fopen can open a directory for reading on some systems, Linux among
    // them.
    if (KindOfFile(path) == FileKind::Directory) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

std::string ParentFolder(const std::string& path) {
    std::size_t slash = path.size();
    while (slash > 0 && !IsDirSeparator(path[slash - 1])) --slash;
    if (slash == 0) return ".";
    if (slash == 1) return path.substr(0, 1);
    // For "/a/b/c" the scan stops with slash at 5, just past the last separator, so four
    // characters remain: "/a/b".
    return path.substr(0, slash - 1);
}

bool CreateFolders(const std::string& path, std::error_code* error) {
    if (path.empty()) {
        SetLastSystemError(std::make_error_code(std::errc::no_such_file_or_directory));
        return ReportFailure(error);
    }
    const FileKind kind = KindOfFile(path);
    if (kind == FileKind::Directory) return ReportSuccess(error);
    if (kind != FileKind::Missing) {
        SetLastSystemError(std::make_error_code(std::errc::not_a_directory));
        return ReportFailure(error);
    }
    const std::string parent = ParentFolder(path);
    if (parent != path && parent != "." && parent.size() > 1 && !CreateFolders(parent, error)) return false;
    return CreateFolder(path, error);
}

} // namespace velmora
