/*
 * Forks a child to run a test's function and turns the way it ended into one number; the
 * size-limited run does the same after setting a limit inside the child.
 */
#include "tests/support/ChildProcess.h"

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::fakes {

int StartChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Stays 255 when `body` throws, so no exception unwinds into the child's copy of the test.
        int code = 255;
        try {
            code = body();
        } catch (...) {}
        // _exit skips the exit handlers and static destructors inherited from the parent.
        _exit(code);
    }
    return static_cast<int>(pid);
}

void KillChild(int pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

int RunInChild(const std::function<int()>& body) {
    const int pid = StartChild(body);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) throw std::runtime_error("waitpid failed");
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Negative, to stay apart from exit codes 0 to 255: SIGKILL gives -9.
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1000;
}

int RunWithFileSizeLimit(std::uint64_t limit, const std::function<int()>& body) {
    return RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) return kFileSizeLimitNotSet;
        return body();
    });
}

} // namespace velmora::fakes
