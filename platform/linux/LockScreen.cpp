/*
 * Changes the lock screen's picture by running the desktop's command-line tools, one key at a
 * time. Show first saves the present values to keptFile_, then writes the new ones; Restore parses
 * that file and writes them back. The file's existence is the only sign that values were saved, so
 * it carries the state between runs.
 */
#include "platform/linux/LockScreen.h"

#include "common/AtomicFile.h"
#include "platform/linux/XdgDirectories.h"
#include "platform/linux/XdgShell.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::linux_desktop {

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // For " ab\n" first is 1 and the last kept character is at 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `folder` and the folders above it, where missing.
void MakeFolders(const std::string& folder) {
    // The search starts at 1 to pass over the leading slash: "/a/b" makes "/a", then "/a/b". A
    // folder that exists already just makes mkdir fail, which is ignored.
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        ::mkdir(folder.substr(0, at).c_str(), 0700);
        if (at == std::string::npos) return;
    }
}

} // namespace

std::string KeptValuesText(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text;
    for (const auto& [name, value] : values) text += name + "\t" + value + "\n";
    return text;
}

std::vector<std::pair<std::string, std::string>> ParseKeptValues(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.find('\t');
        // A line without a tab or with an empty name is skipped. Only the first tab separates, so
        // a value may hold further tabs.
        if (tab == std::string::npos || tab == 0) continue;
        values.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return values;
}

LinuxLockScreen::LinuxLockScreen() : keptFile_(DataHome() + "/velmora/lockscreen-before") {}

LinuxLockScreen::LinuxLockScreen(SessionInfo session, std::string keptFile)
    : session_(std::move(session)), keptFile_(std::move(keptFile)) {}

DesktopKind LinuxLockScreen::Desktop() const {
    return ChooseDesktop(session_ ? *session_ : SessionInfo::FromEnvironment());
}

bool LinuxLockScreen::Write(LockKey key, const std::string& value) const {
    // The ways are tried in order until one succeeds; each has its own time limit, so a call can
    // last several times kTimeLimit.
    for (const Argv& way : WriteLockKey(key, value))
        if (RunBounded(way, kTimeLimit).Succeeded()) return true;
    return false;
}

void LinuxLockScreen::Tell(const std::string& text) {
    if (told_) return;
    // Set before the call, so that the handler is not entered a second time.
    told_ = true;
    if (onFirstProblem_) onFirstProblem_(text);
}

void LinuxLockScreen::Show(const std::string& path) {
    const int savedErrno = errno;
    const std::vector<LockKey> keys = LockScreenKeys(Desktop());
    if (keys.empty() || path.empty()) return;
    // The values from before the first picture, kept once.
    if (::access(keptFile_.c_str(), F_OK) != 0) {
        std::vector<std::pair<std::string, std::string>> before;
        for (LockKey key : keys) {
            for (const Argv& way : ReadLockKey(key)) {
                const RunResult read = RunBounded(way, kTimeLimit, true);
                // A key that no way can read is left out of the file, and Restore then does not
                // touch it.
                if (!read.Succeeded()) continue;
                before.emplace_back(LockKeyName(key), Trimmed(read.output));
                break;
            }
        }
        MakeFolders(keptFile_.substr(0, keptFile_.rfind('/')));
        ReplaceFileAtomically(keptFile_, KeptValuesText(before));
    }
    const std::string absolute = AbsolutePath(path);
    for (LockKey key : keys) {
        if (!Write(key, LockKeyValue(key, absolute))) {
            // Takes the program's name from the first way, so the key must have at least one.
            Tell("The lock screen picture was not set: " + WriteLockKey(key, "").front().front() +
                 " did not run or failed.");
            break;
        }
    }
    errno = savedErrno;
}

void LinuxLockScreen::Restore() {
    const int savedErrno = errno;
    const std::optional<std::string> text = ReadWhole(keptFile_);
    if (!text) return;
    const std::vector<std::pair<std::string, std::string>> before = ParseKeptValues(*text);
    bool restored = true;
    // Goes by this fixed order of keys, not by the order of lines in the file.
    for (LockKey key : {LockKey::PlasmaPlugin, LockKey::PlasmaImage, LockKey::GnomeUri, LockKey::GnomeOptions,
                        LockKey::MateFile}) {
        // Write stands before `restored`, so the remaining keys are still written after one has
        // failed.
        for (const auto& [name, value] : before)
            if (name == LockKeyName(key)) restored = Write(key, value) && restored;
    }
    // After a failure the file stays, so that a later Restore can try again.
    if (restored) ::unlink(keptFile_.c_str());
    errno = savedErrno;
}

} // namespace velmora::linux_desktop
