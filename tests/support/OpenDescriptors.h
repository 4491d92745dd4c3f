// How many file descriptors this process holds open, to show that a piece
// of code leaves no file open behind it. Header-only, so that the fuzz
// targets can use it without linking the test support library.
#pragma once

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <dirent.h>
#endif

#include <stdexcept>

namespace velmora::fakes {

#ifdef _WIN32
// Under Windows the C run-time's own descriptor table is what a reader's
// fopen uses (/proc, where Wine offers one, lists the emulator's files):
// the lowest free number there moves when a file is left open.
inline int OpenDescriptorCount() {
    const int fd = ::_open("NUL", _O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open NUL");
    ::_close(fd);
    return fd;
}
#else
// Number of entries in /proc/self/fd, the descriptor that reads the folder
// included (the same way each time). A count is compared before and after a
// call: unlike the lowest free descriptor number, it also moves when the
// code closes a low descriptor of its own and keeps a higher one open.
inline int OpenDescriptorCount() {
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) throw std::runtime_error("cannot list /proc/self/fd");
    int count = 0;
    while (::readdir(folder) != nullptr) ++count;
    ::closedir(folder);
    return count;
}
#endif

} // namespace velmora::fakes
