/*
 * Reads the kernel's syscr counter from /proc/self/io, giving -1 when the file or the entry is
 * missing.
 */
#include "tests/support/ReadCalls.h"

#include <cstdio>
#include <cstring>

namespace velmora::fakes {

long ReadCalls() {
#ifdef __linux__
    std::FILE* io = std::fopen("/proc/self/io", "r");
    if (io == nullptr) return -1;
    long calls = -1;
    char key[32];
    long value = 0;
    // The width 31 leaves room for the terminating null.
    while (std::fscanf(io, "%31s %ld", key, &value) == 2)
        if (std::strcmp(key, "syscr:") == 0) calls = value;
    std::fclose(io);
    return calls;
#else
    return -1;
#endif
}

} // namespace velmora::fakes
