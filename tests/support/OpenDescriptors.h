// How many file descriptors this process holds open, to show that a piece
// of code leaves no file open behind it. Header-only, so that the fuzz
// targets can use it without linking the test support library.
#pragma once

#include <dirent.h>

#include <stdexcept>

namespace velmora::fakes {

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

} // namespace velmora::fakes
