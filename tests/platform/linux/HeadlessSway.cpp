/*
 * Starts sway in a child process with a temporary runtime folder, waits until it answers, and lets
 * a test join its session and read pixels from its outputs. The constructor does all the starting
 * and leaves a text in `problem_` when a step fails, which is what readiness is judged by. `pid_`
 * is positive only while there is a child for the destructor to end. EnterSession and PixelOf
 * belong after a successful start: the first sets the environment through which grim, run by the
 * second, finds the compositor.
 */
#include "tests/platform/linux/HeadlessSway.h"

#include "platform/linux/ChildProcess.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmora::test {

namespace {

// Serves as both the user id and the group id when the test runs as root.
constexpr uid_t kNobody = 65534;

// The names in `folder` that start with `prefix` and do not end in `.lock`.
std::string FindEntry(const std::string& folder, const std::string& prefix) {
    // With an error code the iterator does not throw on a folder it cannot open; the loop is then
    // empty and so is the answer.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && !name.ends_with(".lock")) return name;
    }
    return {};
}

} // namespace

std::string MissingSwayTools() {
    for (const char* tool : {"sway", "swaybg", "grim", "swaymsg"}) {
        if (!linux_desktop::FindProgram(tool)) {
            // swaymsg comes in the sway package; the other tools have packages of their own name.
            const std::string package = std::string(tool) == "swaymsg" ? "sway" : tool;
            return std::string(tool) + " is not installed (sudo apt install " + package + ")";
        }
    }
    return {};
}

HeadlessSway::HeadlessSway() {
    problem_ = MissingSwayTools();
    if (!problem_.empty()) return;
    runtimeDir_ = dir_.File("run");
    std::filesystem::create_directory(runtimeDir_);
    const std::string config = dir_.File("sway.conf");
    // No Xwayland: the test session is Wayland alone.
    dir_.Write("sway.conf", "xwayland disable\n");
    const std::string log = dir_.File("sway.log");
    const bool root = ::geteuid() == 0;
    // The user sway will run as must own the runtime folder, and needs 0755 on the temporary
    // folder above it to get through to it and to read sway.conf.
    if (root) {
        if (::chown(runtimeDir_.c_str(), kNobody, kNobody) != 0) {
            problem_ = "cannot hand the runtime folder to nobody";
            return;
        }
        ::chmod(dir_.Path().c_str(), 0755);
    }
    ::chmod(runtimeDir_.c_str(), 0700);

    pid_ = ::fork();
    // The child leaves only through exec or _exit, so it never runs the test program's exit
    // handlers or returns into the tests.
    if (pid_ == 0) {
        ::setsid();
        // Opened before the change of user: nobody could not create a file in the temporary
        // folder, but keeps writing through the descriptor it inherits.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        // The order matters: once setuid has given up root, the groups can no longer be changed.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(126);
        ::clearenv();
        ::setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
        ::setenv("HOME", runtimeDir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        ::setenv("WLR_BACKENDS", "headless", 1);
        ::setenv("WLR_HEADLESS_OUTPUTS", "2", 1);
        ::setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
        ::setenv("WLR_RENDERER", "pixman", 1);
        ::execlp("sway", "sway", "-c", config.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ < 0) {
        problem_ = "cannot fork for sway";
        return;
    }
    // The clock is read only between rounds, so a last swaymsg query can run up to 5 seconds past
    // the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // A child that stopped with 126 or 127 is also noticed here. waitpid has reaped it, so
        // `pid_` is reset, as the number may soon belong to another process.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            problem_ = "sway ended at start-up: " + dir_.Read("sway.log");
            return;
        }
        const std::string socket = FindEntry(runtimeDir_, "sway-ipc.");
        if (!socket.empty() && !FindEntry(runtimeDir_, "wayland-").empty()) {
            swaySocket_ = runtimeDir_ + "/" + socket;
            const auto answer = linux_desktop::RunBounded(
                {"swaymsg", "-s", swaySocket_, "-t", "get_outputs", "--raw"}, std::chrono::seconds(5), true);
            // The sockets can exist before the outputs do, so sway counts as up only once it names
            // the second output. Otherwise the loop asks again.
            if (answer.Succeeded() && answer.output.find("HEADLESS-2") != std::string::npos) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // `pid_` stays set here, so the destructor still ends the sway that was too slow.
    problem_ = "sway did not come up within 15 seconds: " + dir_.Read("sway.log");
}

HeadlessSway::~HeadlessSway() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
}

// Changes the environment of the whole process and does not put it back. WAYLAND_DISPLAY gets the
// bare socket name, which clients look up in XDG_RUNTIME_DIR, while SWAYSOCK holds a full path.
void HeadlessSway::EnterSession() const {
    ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", FindEntry(runtimeDir_, "wayland-").c_str(), 1);
    ::setenv("SWAYSOCK", swaySocket_.c_str(), 1);
    ::unsetenv("DISPLAY");
}

std::optional<unsigned> HeadlessSway::PixelOf(const std::string& output, int x, int y) const {
    const std::string shot = dir_.File("shot-" + output + ".ppm");
    const auto result =
        linux_desktop::RunBounded({"grim", "-t", "ppm", "-o", output, shot}, std::chrono::seconds(5));
    if (!result.Succeeded()) return std::nullopt;
    const std::string bytes = velmora::fakes::TempDir::ReadBytes(shot);
    // "P6\n<width> <height>\n255\n" and then the rows, 3 bytes a pixel.
    std::size_t at = 0;
    // In order: the format mark, the width, the height and the largest channel value.
    std::string fields[4];
    for (std::string& field : fields) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
            field += bytes[at++];
    }
    // Exactly one whitespace byte ends the header. Skipping more could swallow pixel bytes that
    // happen to look like whitespace, such as 0x20.
    ++at;
    if (fields[0] != "P6" || fields[3] != "255") return std::nullopt;
    const int width = std::atoi(fields[1].c_str());
    const int height = std::atoi(fields[2].c_str());
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    // Rows follow each other without padding: in a picture 1280 wide, (2, 1) starts (1 * 1280 + 2)
    // * 3 = 3846 bytes after the header.
    const std::size_t pixel = at + (static_cast<std::size_t>(y) * width + x) * 3;
    if (pixel + 3 > bytes.size()) return std::nullopt;
    // Goes through unsigned char because plain char may be signed, and 0xFF would then widen to
    // 0xFFFFFFFF and spoil the other channels.
    auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    return (byte(pixel) << 16) | (byte(pixel + 1) << 8) | byte(pixel + 2);
}

} // namespace velmora::test
