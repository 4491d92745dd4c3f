/*
 * Builds each path on request from the base directories or from the program's own location, and
 * stores nothing between calls. Of these lookups only the list directory creates folders; the
 * others just name a place, which may not exist.
 */
#include "platform/linux/XdgSystemPaths.h"

#include "common/FileOps.h"
#include "platform/linux/XdgDirectories.h"

#include <cerrno>
#include <climits>
#include <unistd.h>
#include <fstream>
#include <vector>

namespace velmora::linux_desktop {

std::string XdgSystemPaths::ListDirectory() {
    std::string directory = DataHome() + "/velmora";
    // Creating the folder is an attempt only: errno is put back, so a caller that reports errno
    // later does not see this step's failure.
    int savedErrno = errno;
    CreateFolders(directory);
    errno = savedErrno;
    return directory;
}

std::string XdgSystemPaths::CacheDirectory() { return CacheHome() + "/velmora"; }

std::string XdgSystemPaths::PicturesDirectory() {
    // A missing file needs no test of its own: the loop then reads no line and the default is
    // returned.
    std::ifstream dirs(ConfigHome() + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(dirs, line);) {
        if (!line.starts_with(key) || !line.ends_with('"')) continue;
        // Takes what stands between the quotes. For XDG_PICTURES_DIR="$HOME/Bilder" the line has
        // 31 characters and the key 18, so 12 are kept: $HOME/Bilder.
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME")) value = HomeDirectory() + value.substr(5);
        // Relative values and a bare "/" are passed over, and the search goes on with the next
        // line.
        if (value.starts_with('/') && value.size() > 1) return value;
    }
    return HomeDirectory() + "/Pictures";
}

std::string XdgSystemPaths::OldListPath() { return HomeDirectory() + "/Velmora/Velmora.LST"; }

std::string XdgSystemPaths::ProgramFile() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return std::string();
        // readlink cuts a long path without an error and adds no terminating zero. A result that
        // fills the buffer may be cut, so it is read again with twice the room.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string XdgSystemPaths::SharedDataDirectory() {
    const std::string program = ProgramFile();
    if (program.empty()) return program;
    return ParentFolder(ParentFolder(program)) + "/share/velmora/";
}

std::string XdgSystemPaths::StartupLinkPath() { return ConfigHome() + "/autostart/velmora.desktop"; }

} // namespace velmora::linux_desktop
