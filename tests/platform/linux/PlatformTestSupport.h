// Helpers for the tests of the Linux platform layer: private environment
// variables, stand-in programs and file checks. Private folders and file
// bytes come from the shared fakes::TempDir.
#pragma once

#include "layout/DisplayLayout.h"
#include "tests/support/TempDir.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {

// Monitors compared and printed whole in the tests.
inline bool operator==(const Monitor& a, const Monitor& b) {
    return a.name == b.name && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline std::ostream& operator<<(std::ostream& out, const Monitor& m) {
    return out << m.name << " " << m.width << "x" << m.height << "+" << m.x << "+" << m.y;
}

namespace test {

// What `monitor` shows in a plan.
inline MonitorPicture Shown(Monitor monitor, std::string source, std::string rendered) {
    MonitorPicture picture;
    picture.monitor = std::move(monitor);
    picture.source = std::move(source);
    picture.rendered = std::move(rendered);
    return picture;
}

} // namespace test
} // namespace velmora

namespace velmora::test {

using fakes::TempDir;

// Sets (or with nullopt unsets) an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);

} // namespace velmora::test

namespace velmora::test {

// A directory of stand-in programs put in front of PATH for the scope. Each
// program written with AddRecorder appends its arguments (each ended by a
// NUL) and a line "--" to "<dir>/<name>.log", and can print and exit with a
// given status.
class FakePrograms {
public:
    FakePrograms();
    std::string Directory() const { return dir_.Path().string(); }
    void AddRecorder(const std::string& name, int exitStatus = 0, const std::string& output = "");
    // A program that sleeps far longer than any test waits.
    void AddSleeper(const std::string& name);
    // A recorder that, once it has recorded its arguments, runs the shell
    // text `body` (which decides its output and exit status).
    void AddScript(const std::string& name, const std::string& body);
    // A recorder that does not end until Release(name) is called.
    void AddGated(const std::string& name);
    void Release(const std::string& name);
    // The argument vectors of every call of `name`, in order.
    std::vector<std::vector<std::string>> Calls(const std::string& name) const;

private:
    TempDir dir_;
    ScopedEnv path_;
};

// Waits up to `seconds` for `path` to exist.
bool WaitForFile(const std::string& path, double seconds);

} // namespace velmora::test
