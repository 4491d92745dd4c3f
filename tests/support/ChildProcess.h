// Runs a piece of a test in a forked child process (POSIX only), for tests
// that need process limits or that kill a writer part way through.
#pragma once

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

} // namespace velmora::fakes
