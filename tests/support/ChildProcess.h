// Runs a piece of a test in a forked child process (POSIX only), for tests
// that need process limits or that kill a writer part way through.
#pragma once

#include <cstdint>
#include <functional>

namespace velmora::fakes {

// Runs `body` in a child process and returns its exit code (the value
// `body` returned), or -signal when a signal ended it.
int RunInChild(const std::function<int()>& body);

// Starts `body` in a child process that exits with its result; returns the
// child's process id. The caller ends it (e.g. KillChild).
int StartChild(const std::function<int()>& body);

// Sends SIGKILL to `pid` and reaps it.
void KillChild(int pid);

// What RunWithFileSizeLimit returns when the limit could not be set.
inline constexpr int kFileSizeLimitNotSet = 125;

// Runs `body` like RunInChild in a child whose files may not grow past
// `limit` bytes. A write past the limit fails with EFBIG, as on a full disk
// (SIGXFSZ is ignored, so the child is not killed by it).
int RunWithFileSizeLimit(std::uint64_t limit, const std::function<int()>& body);

} // namespace velmora::fakes
