// Starting other programs from an argument vector, never through a shell.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmora::linux_desktop {

using Argv = std::vector<std::string>;

struct RunResult {
    bool started = false;  // the program was found and executed
    int error = 0;         // errno of the failed start
    bool timedOut = false; // killed when the time ran out
    int exitStatus = -1;   // exit code of a normal end; -1 when killed by a signal
    std::string output;    // its standard output, when asked for

    bool Succeeded() const { return started && !timedOut && exitStatus == 0; }
};

// Runs argv[0] (looked up in PATH when it has no slash) with the rest of
// `argv` as its arguments, its standard input from /dev/null, and waits for
// it to end. When it outlives `timeout` its whole process group is killed.
// With `captureOutput` its standard output is collected (up to 1 MiB);
// otherwise, like its error output always, it goes to /dev/null.
RunResult RunBounded(const Argv& argv, std::chrono::milliseconds timeout, bool captureOutput = false);

// Starts argv[0] (looked up in PATH when it has no slash) as a child of
// ours that keeps running: in a process group of its own, a clean signal
// state, its input, output and error output /dev/null. Its process id,
// which the caller ends and reaps; -1 with the errno of the failed start
// in `error`.
pid_t StartChild(const Argv& argv, int& error);

// The full path of `program` in PATH (or `program` itself when it holds a
// slash), when there is an executable file there.
std::optional<std::string> FindProgram(const std::string& program);

// Starts argv[0] (looked up in PATH when it has no slash; a relative path is
// taken from the current directory) detached from this process: in a new
// session, not a child of ours, so it outlives us and leaves no zombie;
// its standard input, output and error output are /dev/null.
// `directory`, when not empty, becomes its working directory. True once
// the program is executing; false with errno set when it could not be
// started (not found, not executable, bad directory...).
bool StartDetached(const Argv& argv, const std::string& directory);

// Starts argv[0] as StartDetached does (a session of its own, /dev/null for
// its standard streams), but as a child of ours: once it ends, `onEnd` gets
// its exit status (-1 when a signal ended it), on a thread of its own. True
// once the program is executing; false with errno set as for StartDetached.
bool StartWatched(const Argv& argv, const std::string& directory, std::function<void(int exitStatus)> onEnd);

} // namespace velmora::linux_desktop
