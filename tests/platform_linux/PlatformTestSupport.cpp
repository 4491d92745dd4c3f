#include "PlatformTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::test {

TempDirectory::TempDirectory() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in place, so afterwards the
    // string holds the name of the folder it made.
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/velmora-platform-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    // Restore rights the tests may have taken away, then remove everything.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The rights are given back before the iterator moves on, because that step opens the
        // folder and would fail on one the test had locked.
        if (it->is_directory(ignored)) ::chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(path_, ignored);
}

// No value means that the variable is removed for the object's lifetime.
ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    // The old value is copied, since the pointer from getenv may not outlive the setenv below.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) {
        ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

// A variable that was unset before is unset again, not left empty. Nested objects for one name
// unwind correctly because the last one made is destroyed first.
ScopedEnv::~ScopedEnv() {
    if (old_) {
        ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

// A file that cannot be opened reads as empty, which is how Calls returns no calls for a program
// that never ran.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool PathExists(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, so a dangling link exists here, while IsDirectory follows
    // links.
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> ListDirectory(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    // The names come in the order of readdir, which is not sorted, and a folder that cannot be
    // opened gives an empty list.
    return names;
}

void WriteSolidBmp(const std::string& path, int width, int height, unsigned char red, unsigned char green,
                   unsigned char blue) {
    // BMP rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12, a
    // width of 4 needs 12 and takes 12.
    const int stride = (width * 3 + 3) & ~3;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * height);
    std::string file;
    auto put16 = [&](std::uint16_t v) {
        file += char(v & 0xFF);
        file += char(v >> 8);
    };
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file += char((v >> (8 * i)) & 0xFF);
    };
    file += "BM";
    // The pixels follow a 14-byte file header and a 40-byte info header. A 2 by 2 picture has rows
    // of 8 bytes, so 16 bytes of pixels and a file of 70.
    put32(54 + imageSize);
    put32(0);
    put32(54);
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    put16(1);
    put16(24);
    put32(0);
    put32(imageSize);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // BMP stores the channels as blue, green, red.
            file += char(blue);
            file += char(green);
            file += char(red);
        }
        file.append(static_cast<std::size_t>(stride - width * 3), '\0');
    }
    WriteFile(path, file);
}

} // namespace velmora::test

namespace velmora::test {

namespace {
// The given folder comes first and hides system programs of the same name, while the rest stays
// reachable for the cat and sleep the scripts use.
std::string PathWith(const std::string& first) {
    const char* path = std::getenv("PATH");
    return first + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}
} // namespace

// path_ is built from dir_, so dir_ has to be declared before it in the class.
FakePrograms::FakePrograms() : path_("PATH", PathWith(dir_.Path())) {}

void FakePrograms::AddRecorder(const std::string& name, int exitStatus, const std::string& output) {
    // Without output no cat either, so that a test may leave the system's
    // programs out of PATH.
    WriteFile(dir_ / (name + ".out"), output);
    const std::string print = output.empty() ? std::string() : "cat '" + dir_ / (name + ".out") + "'\n";
    AddScript(name, print + "exit " + std::to_string(exitStatus) + "\n");
}

void FakePrograms::AddScript(const std::string& name, const std::string& body) {
    const std::string script = dir_ / name;
    const std::string log = dir_ / (name + ".log");
    // The log gets each argument followed by a zero byte, then a line of two dashes for the end of
    // the call. Arguments may thus hold blanks and line breaks. The body comes after the logging,
    // so a call is on record even while the body waits or when it exits with an error.
    WriteFile(script,
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> '" +
                  log +
                  "'\n"
                  "printf -- '--\\n' >> '" +
                  log + "'\n" + body);
    ::chmod(script.c_str(), 0755);
}

void FakePrograms::AddGated(const std::string& name) {
    // The script polls for a file that Release creates. If Release came first, the program runs
    // straight through.
    AddScript(name, "while [ ! -e '" + dir_ / (name + ".release") + "' ]; do sleep 0.01; done\n");
}

void FakePrograms::Release(const std::string& name) { WriteFile(dir_ / (name + ".release"), ""); }

void FakePrograms::AddSleeper(const std::string& name) {
    const std::string script = dir_ / name;
    // This script keeps no log, so Calls has nothing to show for it. With exec the sleep takes
    // over the shell's process, and ending that process ends the sleep.
    WriteFile(script, "#!/bin/sh\nexec sleep 300\n");
    ::chmod(script.c_str(), 0755);
}

std::vector<std::vector<std::string>> FakePrograms::Calls(const std::string& name) const {
    const std::string log = ReadFile(dir_ / (name + ".log"));
    std::vector<std::vector<std::string>> calls;
    std::vector<std::string> current;
    std::size_t at = 0;
    while (at < log.size()) {
        // The line break is part of the mark, so an argument such as --set-wallpaper is not taken
        // for the end of a call.
        if (log.compare(at, 3, "--\n") == 0) {
            calls.push_back(current);
            current.clear();
            at += 3;
            continue;
        }
        std::size_t end = log.find('\0', at);
        // Without a zero byte the argument is still being written. A call is returned only once
        // its end mark is in the log.
        if (end == std::string::npos) break;
        current.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    return calls;
}

bool WaitForFile(const std::string& path, double seconds) {
    // The file is looked for every 10 ms: 0.5 seconds give 50 looks, and one more follows the last
    // pause. Zero seconds still give that single look.
    for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
        if (PathExists(path)) return true;
        ::usleep(10000);
    }
    return PathExists(path);
}

} // namespace velmora::test
