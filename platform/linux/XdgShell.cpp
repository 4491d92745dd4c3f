#include "platform/linux/XdgShell.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::linux_desktop {

namespace {

std::string CurrentDirectory() {
    char* current = ::getcwd(nullptr, 0);
    if (current == nullptr) return "/";
    std::string directory = current;
    std::free(current);
    return directory;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0; // errno set when not
}

} // namespace

Argv OpenDocumentCommand(const std::string& file) { return {"xdg-open", file}; }

std::string AbsolutePath(const std::string& path, const std::string& base) {
    if (!path.empty() && path[0] == '/') return path;
    std::string directory = base.empty() ? CurrentDirectory() : AbsolutePath(base);
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory + path;
}

bool XdgShell::OpenDocument(const std::string& file, const std::string& directory) {
    if (file.empty()) {
        errno = ENOENT;
        return false;
    }
    // Absolute, so that a name starting with '-' is never taken for an option.
    const std::string path = AbsolutePath(file, directory);
    if (!Exists(path)) return false;
    return StartDetached(OpenDocumentCommand(path), directory);
}

bool XdgShell::EditText(const std::string& file) { return OpenDocument(file, std::string()); }

bool XdgShell::StartProgram(const std::string& program, const std::string& directory) {
    if (program.empty()) {
        errno = ENOENT;
        return false;
    }
    return StartDetached({program}, directory);
}

} // namespace velmora::linux_desktop
