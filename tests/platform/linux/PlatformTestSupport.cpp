/*
 * Gives tests a private environment and programs whose calls can be read back. FakePrograms writes
 * shell scripts into a temporary directory that a ScopedEnv puts first in PATH. A recording script
 * logs its arguments before it does anything else, and Calls turns that log back into argument
 * lists.
 */
#include "PlatformTestSupport.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::test {

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    // Copied before the change, as setenv may invalidate the pointer. A variable that was not set
    // leaves old_ empty, so the destructor unsets it again.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) {
        ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

ScopedEnv::~ScopedEnv() {
    if (old_) {
        ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

bool PathExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling link counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace velmora::test

namespace velmora::test {

namespace {
std::string PathWith(const std::string& first) {
    const char* path = std::getenv("PATH");
    return first + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}
} // namespace

// dir_ is declared before path_, so the directory exists when PATH is built from it and outlasts
// the restoring of PATH.
FakePrograms::FakePrograms() : path_("PATH", PathWith(dir_.Path())) {}

void FakePrograms::AddRecorder(const std::string& name, int exitStatus, const std::string& output) {
    // Without output no cat either, so that a test may leave the system's
    // programs out of PATH.
    TempDir::WriteBytes(dir_.File(name + ".out"), output);
    const std::string print = output.empty() ? std::string() : "cat '" + dir_.File(name + ".out") + "'\n";
    AddScript(name, print + "exit " + std::to_string(exitStatus) + "\n");
}

void FakePrograms::AddScript(const std::string& name, const std::string& body) {
    const std::string script = dir_.File(name);
    const std::string log = dir_.File(name + ".log");
    TempDir::WriteBytes(script,
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> '" +
                  log +
                  "'\n"
                  "printf -- '--\\n' >> '" +
                  log + "'\n" + body);
    ::chmod(script.c_str(), 0755);
}

void FakePrograms::AddGated(const std::string& name) {
    // The release file stays, so later calls pass straight through.
    AddScript(name, "while [ ! -e '" + dir_.File(name + ".release") + "' ]; do sleep 0.01; done\n");
}

void FakePrograms::Release(const std::string& name) { TempDir::WriteBytes(dir_.File(name + ".release"), ""); }

void FakePrograms::AddSleeper(const std::string& name) {
    const std::string script = dir_.File(name);
    // exec replaces the shell, so a signal to the started process reaches sleep itself.
    TempDir::WriteBytes(script, "#!/bin/sh\nexec sleep 300\n");
    ::chmod(script.c_str(), 0755);
}

std::vector<std::vector<std::string>> FakePrograms::Calls(const std::string& name) const {
    const std::string log = TempDir::ReadBytes(dir_.File(name + ".log"));
    std::vector<std::vector<std::string>> calls;
    std::vector<std::string> current;
    std::size_t at = 0;
    while (at < log.size()) {
        // A call with "-t" and "x" is logged as -t NUL x NUL and then the marker; one without
        // arguments gives an empty list.
        if (log.compare(at, 3, "--\n") == 0) {
            calls.push_back(current);
            current.clear();
            at += 3;
            continue;
        }
        std::size_t end = log.find('\0', at);
        // An argument still being written has no NUL yet, so the unfinished call is left out.
        if (end == std::string::npos) break;
        current.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    return calls;
}

bool WaitForFile(const std::string& path, double seconds) {
    // One look every 10 ms: 0.5 seconds gives 50 rounds, and the look after the loop covers a wait
    // of zero.
    for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
        if (PathExists(path)) return true;
        ::usleep(10000);
    }
    return PathExists(path);
}

} // namespace velmora::test
