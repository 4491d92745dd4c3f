/*
 * Finds the desktop's light or dark look by running command line tools and parsing what they
 * print, then follows later changes through a long-running monitor child. The source that answers
 * the first reading decides which monitor LookWatch starts. The monitor's output arrives through a
 * non-blocking pipe: the owner waits on Descriptor() and calls ReadChanges(), which gathers bytes
 * in pending_ and parses the complete lines. LookWatch owns both the child and the pipe's read
 * end, and Stop() gives up the two together.
 */
#include "platform/linux/SystemLook.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmora::linux_desktop {

namespace {

constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";

Argv PortalCall(const char* method) {
    // The arguments as GVariant text, so that they read as strings whether
    // or not gdbus finds the method's signature.
    return {"gdbus",
            "call",
            "--session",
            "--dest",
            kPortalName,
            "--object-path",
            kPortalPath,
            "--method",
            std::string("org.freedesktop.portal.Settings.") + method,
            "'org.freedesktop.appearance'",
            "'color-scheme'"};
}

// The number after "uint32 " in `text`, when there is one.
std::optional<unsigned long> Uint32After(const std::string& text, std::size_t from) {
    // Searching for the type name skips any wrapping, so "(<uint32 1>,)" and "(<<uint32 1>>,)"
    // both give 1.
    const std::size_t at = text.find("uint32 ", from);
    if (at == std::string::npos) return std::nullopt;
    const char* digits = text.c_str() + at + 7;
    char* end = nullptr;
    // strtoul reports overflow only through errno, so a stale value must be cleared first.
    errno = 0;
    const unsigned long value = std::strtoul(digits, &end, 10);
    if (end == digits || errno != 0) return std::nullopt;
    return value;
}

Look LookOfScheme(unsigned long scheme) { return scheme == 1 ? Look::Dark : Look::Light; }

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

Argv PortalReadOneCommand() { return PortalCall("ReadOne"); }
Argv PortalReadCommand() { return PortalCall("Read"); }
Argv GnomeColorSchemeCommand() { return {"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}; }
Argv PortalMonitorCommand() {
    return {"gdbus", "monitor", "--session", "--dest", kPortalName, "--object-path", kPortalPath};
}
Argv GnomeMonitorCommand() { return {"gsettings", "monitor", "org.gnome.desktop.interface", "color-scheme"}; }

std::optional<Look> LookOfPortalReply(const std::string& reply) {
    const std::optional<unsigned long> scheme = Uint32After(reply, 0);
    if (!scheme) return std::nullopt;
    return LookOfScheme(*scheme);
}

// gsettings prints the value with its quotes and a line end: the quotes are part of the
// comparison, the line end is trimmed. An unknown word gives nullopt, not light.
std::optional<Look> LookOfGnomeScheme(const std::string& value) {
    const std::string word = Trimmed(value);
    if (word == "'prefer-dark'") return Look::Dark;
    if (word == "'default'" || word == "'prefer-light'") return Look::Light;
    return std::nullopt;
}

std::optional<Look> LookOfMonitorLine(const std::string& line) {
    constexpr char kGnomeKey[] = "color-scheme:";
    // sizeof counts the closing NUL, hence the minus 1; the blank left before the quoted value is
    // trimmed by LookOfGnomeScheme.
    if (line.rfind(kGnomeKey, 0) == 0) return LookOfGnomeScheme(line.substr(sizeof kGnomeKey - 1));
    if (line.find(".SettingChanged") == std::string::npos) return std::nullopt;
    const std::size_t key = line.find("'org.freedesktop.appearance', 'color-scheme'");
    if (key == std::string::npos) return std::nullopt;
    // The search starts at the key, so a number earlier in the line is not taken for the scheme.
    const std::optional<unsigned long> scheme = Uint32After(line, key);
    if (!scheme) return std::nullopt;
    return LookOfScheme(*scheme);
}

LookReading ReadSystemLook(std::chrono::milliseconds timeLimit) {
    // A call that fails or whose reply holds no number passes on to the next source. Each command
    // gets the whole limit, so with three silent sources the reading can take about three times
    // `timeLimit`.
    for (const Argv& command : {PortalReadOneCommand(), PortalReadCommand()}) {
        const RunResult result = RunBounded(command, timeLimit, true);
        if (!result.Succeeded()) continue;
        if (const std::optional<Look> look = LookOfPortalReply(result.output))
            return {*look, LookOrigin::Portal};
    }
    const RunResult gnome = RunBounded(GnomeColorSchemeCommand(), timeLimit, true);
    if (gnome.Succeeded()) {
        if (const std::optional<Look> look = LookOfGnomeScheme(gnome.output))
            return {*look, LookOrigin::Gnome};
    }
    return {};
}

LookWatch::LookWatch() {
    const LookReading reading = ReadSystemLook(SystemLook::kTimeLimit);
    initial_ = reading.look;
    if (reading.origin == LookOrigin::Portal) Start(PortalMonitorCommand());
    if (reading.origin == LookOrigin::Gnome) Start(GnomeMonitorCommand());
}

LookWatch::~LookWatch() { Stop(); }

void LookWatch::Start(const Argv& monitor) {
    int ends[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own two descriptors out of the monitor; only the copy made on
    // its standard output survives the exec.
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    sigset_t noSignals, allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    // A child inherits blocked and ignored signals. Without this reset a blocked or ignored
    // SIGTERM would leave the monitor running and Stop() waiting for it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    std::vector<char*> arguments;
    for (const std::string& argument : monitor) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const int error = ::posix_spawnp(&child_, arguments[0], &actions, &attributes, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (error != 0) {
        // After a failed spawn the id is not meaningful; -1 keeps Stop() from signalling it.
        child_ = -1;
        ::close(ends[0]);
        return;
    }
    // Non-blocking reads let the loop in ReadChanges() end when the pipe is empty instead of
    // waiting for the next change.
    readEnd_ = ends[0];
    ::fcntl(readEnd_, F_SETFL, ::fcntl(readEnd_, F_GETFL) | O_NONBLOCK);
}

// Can be called again without effect, since both fields end at -1: ReadChanges() calls it at the
// monitor's end and the destructor once more. A child that has already exited keeps its id until
// waitpid reaps it, so the signal cannot reach another process.
void LookWatch::Stop() {
    if (readEnd_ >= 0) ::close(readEnd_);
    readEnd_ = -1;
    if (child_ > 0) {
        ::kill(child_, SIGTERM);
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {}
    }
    child_ = -1;
}

std::optional<Look> LookWatch::ReadChanges() {
    std::optional<Look> last;
    if (readEnd_ < 0) return last;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(readEnd_, buffer, sizeof buffer);
        if (got > 0) {
            pending_.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // Only the descriptor and the child go here; lines already in pending_ are still parsed
        // below.
        if (got == 0) Stop(); // the monitor ended
        break;
    }
    std::size_t start = 0;
    // Only whole lines are parsed. If one read ends in "color-scheme: 'prefer-" and a later one
    // brings "dark'" with its line end, the first part waits in pending_ until then. Of several
    // announced looks the last wins, and lines that announce none leave it unchanged.
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
        if (const std::optional<Look> look = LookOfMonitorLine(pending_.substr(start, end - start)))
            last = look;
    }
    pending_.erase(0, start);
    // A monitor that prints without line ends cannot fill memory.
    if (pending_.size() > 65536) pending_.clear();
    return last;
}

} // namespace velmora::linux_desktop
