// Helpers of the robustness tests: open descriptors and heap use of this
// process, to show that a reader leaves neither a file nor memory behind.
#pragma once

#include <dirent.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora::robustness {

// Number of entries in /proc/self/fd (the descriptor reading the folder
// included, the same way each time).
inline int OpenDescriptorCount()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr)
        return -1;
    int count = 0;
    while (::readdir(folder) != nullptr)
        ++count;
    ::closedir(folder);
    return count;
}

// Bytes the C heap has handed out and not taken back. Meaningful in the
// plain build; under AddressSanitizer the heap is the sanitizer's (its leak
// checker covers that build) and this stays flat.
inline std::size_t HeapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace velmora::robustness
