/*
 * Small helpers that mostly pass work on to members of the Services bundle; FileExists alone does
 * without it and asks the file system. The pointers a helper uses must be set beforehand, as they
 * start out null and are not tested here.
 */
#include "common/SharedHelpers.h"

#include "common/FileOps.h"

#include <cstdio>
#include <system_error>

namespace velmora {

void ReportLastError(Services& services) {
    const int code = services.errors->LastErrorCode();
    const std::string text = services.errors->ErrorText(code);
    services.messages->Show(text, services.appName, MessageButtons::Ok, MessageIcon::Exclamation);
}

std::string GetProgramDirectory(Services& services) {
    const std::string program = services.paths->ProgramFile();
    const std::size_t last = program.rfind(kDirSeparator);
    if (last == std::string::npos) return program;
    return program.substr(0, last + 1);
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    // On Linux fopen can open a directory for reading, so directories are ruled out first.
    if (KindOfFile(path) == FileKind::Directory) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

std::int32_t CreateShellLink(Services& services, const std::string& target, const std::string& linkPath,
                             const std::string& workingDirectory, const std::string& description) {
    return services.links->Create(target, linkPath, workingDirectory, description);
}

} // namespace velmora
