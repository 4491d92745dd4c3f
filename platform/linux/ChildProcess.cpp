#include "platform/linux/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <functional>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace velmora::linux_desktop {

namespace {

constexpr std::size_t kMaxOutput = 1u << 20;

std::vector<char*> CArgv(const Argv& argv) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Closes a file descriptor once, whatever happens in between.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

bool WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status) {
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) return true; // not ours to wait for any more
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
}

// Starts `argv` (looked up on PATH) with nothing to read and its messages
// dropped; its standard output goes to `outputFd`, or is dropped when that is
// -1. Nothing the program prints reaches our own output. It runs in its own
// process group, so that a time-out takes its helpers along, with a clean
// signal state whatever this process blocks or ignores. Gives
// posix_spawnp's error (0 when it started).
int SpawnQuietly(const Argv& argv, int outputFd, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    sigset_t noSignals, allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);

    std::vector<char*> arguments = CArgv(argv);
    const int error = ::posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error;
}

} // namespace

std::optional<std::string> FindProgram(const std::string& program) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) {
        if (IsExecutableFile(program)) return program;
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        // An empty entry means the current directory.
        std::string candidate = end > start ? directories.substr(start, end - start) : ".";
        candidate += '/';
        candidate += program;
        if (IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

RunResult RunBounded(const Argv& argv, std::chrono::milliseconds timeout, bool captureOutput) {
    RunResult result;
    if (argv.empty() || argv[0].empty()) {
        result.error = ENOENT;
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    int pipeEnds[2] = {-1, -1};
    if (captureOutput && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    Fd readEnd(pipeEnds[0]);
    Fd writeEnd(pipeEnds[1]);

    pid_t pid = -1;
    int error = SpawnQuietly(argv, captureOutput ? writeEnd.Get() : -1, pid);
    writeEnd.Reset();
    if (error != 0) {
        result.error = error;
        return result;
    }
    result.started = true;

    if (captureOutput) {
        char buffer[4096];
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd readable{readEnd.Get(), POLLIN, 0};
            int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            ssize_t got = ::read(readEnd.Get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            if (result.output.size() < kMaxOutput) {
                result.output.append(buffer, static_cast<std::size_t>(got));
            }
        }
    }

    int status = 0;
    if (!WaitUntil(pid, deadline, status)) {
        result.timedOut = true;
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        return result;
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

pid_t StartChild(const Argv& argv, int& error) {
    if (argv.empty() || argv[0].empty()) {
        error = ENOENT;
        return -1;
    }
    pid_t pid = -1;
    error = SpawnQuietly(argv, -1, pid);
    return error == 0 ? pid : -1;
}

namespace {

// StartDetached and StartWatched: a program in a session of its own with
// /dev/null for its standard streams. Without `onEnd` it is no child of
// ours (an intermediate child ends at once); with it, it is our child and a
// thread of its own waits for its end.
bool StartInOwnSession(const Argv& argv, const std::string& directory, std::function<void(int)> onEnd) {
    if (argv.empty() || argv[0].empty()) {
        errno = ENOENT;
        return false;
    }
    std::string program = argv[0];
    if (program.find('/') == std::string::npos) {
        std::optional<std::string> found = FindProgram(program);
        if (!found) {
            errno = ENOENT;
            return false;
        }
        program = *found;
    }
    if (program[0] != '/') {
        // The child changes directory before it starts the program.
        char* current = ::getcwd(nullptr, 0);
        if (current == nullptr) return false;
        program = std::string(current) + "/" + program;
        std::free(current);
    }
    std::vector<char*> arguments = CArgv(argv);
    const bool detach = !onEnd;

    // The program's process reports a failed exec through this pipe; a
    // successful exec closes it (O_CLOEXEC) and the parent reads end of file.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    Fd readEnd(report[0]);
    Fd writeEnd(report[1]);

    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        auto fail = [&](int code) {
            ssize_t ignored = ::write(report[1], &code, sizeof code);
            (void)ignored;
            ::_exit(127);
        };
        ::setsid();
        if (detach) {
            pid_t grandchild = ::fork();
            if (grandchild < 0) fail(errno);
            if (grandchild > 0) ::_exit(0);
        }

        sigset_t noSignals;
        sigemptyset(&noSignals);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
            if (signalNumber != SIGKILL && signalNumber != SIGSTOP) {
                ::sigaction(signalNumber, &byDefault, nullptr);
            }
        }
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) fail(errno);
        // It reads nothing from us and prints nothing to our output.
        int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(devNull, fd);
            if (devNull > STDERR_FILENO) ::close(devNull);
        }
        ::execve(program.c_str(), arguments.data(), environ);
        fail(errno);
    }

    writeEnd.Reset();
    int status = 0;
    if (detach) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }
    int code = 0;
    ssize_t got;
    do {
        got = ::read(readEnd.Get(), &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof code)) {
        if (!detach) {
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        }
        errno = code;
        return false;
    }
    if (!detach) {
        std::thread([child, onEnd = std::move(onEnd)] {
            int ended = 0;
            while (::waitpid(child, &ended, 0) < 0 && errno == EINTR) {}
            onEnd(WIFEXITED(ended) ? WEXITSTATUS(ended) : -1);
        }).detach();
    }
    return true;
}

} // namespace

bool StartDetached(const Argv& argv, const std::string& directory) {
    return StartInOwnSession(argv, directory, nullptr);
}

bool StartWatched(const Argv& argv, const std::string& directory, std::function<void(int exitStatus)> onEnd) {
    if (!onEnd) onEnd = [](int) {};
    return StartInOwnSession(argv, directory, std::move(onEnd));
}

} // namespace velmora::linux_desktop
