// Helpers of the robustness tests that need POSIX: heap use of this
// process (to show that a reader leaves no memory behind) and a
// memory-capped child process.
#pragma once

#include "tests/robustness/Junk.h"
#include "tests/support/ChildProcess.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace velmora::robustness {

// Bytes the C heap has handed out and not taken back. Meaningful in the
// plain build; under AddressSanitizer the heap is the sanitizer's (its leak
// checker covers that build) and this stays flat.
inline std::size_t HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What a function run in a child process said, and how far the child's
// peak resident size grew while it ran.
struct ChildReport {
    std::string text;
    long peakGrowthKb = -1;
};

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedHeap = true;
#elif defined(__has_feature)
inline constexpr bool kSanitizedHeap = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitizedHeap = false;
#endif

// Runs `work` (returning a short text) in a child process and reports what
// it said back through a pipe. In the plain build the child's address space
// is capped at what it has plus kHeadroom, so that a fault that asks for
// gigabytes fails there instead of taking the machine's memory.
template <typename Work>
ChildReport MeasureInChild(Work work) {
    constexpr rlim_t kHeadroom = rlim_t{512} << 20;
    int channel[2];
    if (::pipe(channel) != 0) return {"pipe failed", -1};
    const int exitCode = fakes::RunInChild([&]() {
        ::close(channel[0]);
        if (!kSanitizedHeap) {
            long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
                std::fclose(statm);
            }
            const rlim_t cap =
                static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + kHeadroom;
            const struct rlimit limit = {cap, cap};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        struct rusage before = {};
        ::getrusage(RUSAGE_SELF, &before);
        const std::string text = work();
        struct rusage after = {};
        ::getrusage(RUSAGE_SELF, &after);
        // A short report: it fits the pipe, so the child never waits on it.
        const std::string message = std::to_string(after.ru_maxrss - before.ru_maxrss) + "\n" + text;
        return ::write(channel[1], message.data(), message.size()) == static_cast<ssize_t>(message.size())
                   ? 0
                   : 1;
    });
    ::close(channel[1]);
    std::string received;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    if (exitCode != 0) return {"child failed: " + received, -1};
    const std::size_t lineEnd = received.find('\n');
    if (lineEnd == std::string::npos) return {"no report: " + received, -1};
    return {received.substr(lineEnd + 1), std::stol(received.substr(0, lineEnd))};
}

} // namespace velmora::robustness
