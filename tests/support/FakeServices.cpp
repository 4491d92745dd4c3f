/*
 * Stands in for the platform in tests: calls are written down first and then answered from fields
 * the test has set, so a call that is made to fail still shows up in the record. Most of it stays
 * in memory, but the list directory and the link file are really created on disk. A failing shell
 * call sets the system's last error, which FakeSystemErrors reads back unless the test fixed a
 * code. The FakeServices constructor ties the fakes together through pointers to its own members.
 */
#include "tests/support/FakeServices.h"

#include "common/FileOps.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora::fakes {

namespace fs = std::filesystem;

namespace {

// `text` in double quotes, with line breaks, tabs, quotes, backslashes and
// other control or non-ASCII bytes escaped, so that "\r\n" and "\n" differ
// visibly in a failure message.
void PrintQuoted(const std::string& text, std::ostream* out) {
    static const char kHex[] = "0123456789abcdef";
    *out << '"';
    for (const char c : text) {
        // Unsigned, because a plain char may be negative and would then index kHex out of range.
        // Byte 0xe9 gives digits 14 and 9, printed as \xe9.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\r':
            *out << "\\r";
            break;
        case '\n':
            *out << "\\n";
            break;
        case '\t':
            *out << "\\t";
            break;
        case '"':
            *out << "\\\"";
            break;
        case '\\':
            *out << "\\\\";
            break;
        default:
            if (byte < 0x20 || byte >= 0x7f) {
                *out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xf];
            } else {
                *out << c;
            }
        }
    }
    *out << '"';
}

const char* Name(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return "MessageButtons::Ok";
    case MessageButtons::OkCancel:
        return "MessageButtons::OkCancel";
    case MessageButtons::YesNo:
        return "MessageButtons::YesNo";
    }
    // Reached by a value outside the enumerators, so a failure message can still be printed.
    return "MessageButtons(?)";
}

const char* Name(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        return "MessageIcon::None";
    case MessageIcon::Information:
        return "MessageIcon::Information";
    case MessageIcon::Exclamation:
        return "MessageIcon::Exclamation";
    case MessageIcon::Error:
        return "MessageIcon::Error";
    case MessageIcon::Question:
        return "MessageIcon::Question";
    }
    return "MessageIcon(?)";
}

} // namespace

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShownMessage.
void PrintTo(const ShownMessage& message, std::ostream* out) {
    *out << '{';
    PrintQuoted(message.text, out);
    *out << ", ";
    PrintQuoted(message.caption, out);
    *out << ", " << Name(message.buttons) << ", " << Name(message.icon) << '}';
}

MessageAnswer FakeMessageBoxes::Show(const std::string& text, const std::string& caption,
                                     MessageButtons buttons, MessageIcon icon) {
    shown.push_back({text, caption, buttons, icon});
    // Runs before the answers are looked at, so the callback can still queue the answer to this
    // box. A box opened inside the callback takes its answer from the queue first.
    if (whileShown) whileShown(shown.back());
    if (!answers.empty()) {
        MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

std::vector<std::string> FakeMessageBoxes::Texts() const {
    std::vector<std::string> texts;
    for (const ShownMessage& message : shown) texts.push_back(message.text);
    return texts;
}

namespace {

// The system's own text for `code`: strerror on POSIX, FormatMessageA on
// Windows (empty when the system has none there).
std::string SystemErrorText(int code) {
#ifdef _WIN32
    char* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence
    // the cast of a pointer's address; LocalFree must release it after the copy. IGNORE_INSERTS
    // leaves placeholders such as %1 alone, as no arguments are passed.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    if (text != nullptr) LocalFree(text);
    return result;
#else
    return std::strerror(code);
#endif
}

} // namespace

int FakeSystemErrors::LastErrorCode() {
    ++lastErrorCalls;
    // A `code` of 0 counts as set, since the optional is tested and not its value.
    return code ? *code : LastSystemError().value();
}

std::string FakeSystemErrors::ErrorText(int errorCode) {
    auto it = texts.find(errorCode);
    if (it != texts.end()) return it->second;
    return SystemErrorText(errorCode);
}

std::optional<std::string> FakeSettingsStore::Read(const std::string& keyPath) {
    reads.push_back(keyPath);
    // The caller gets the same nullopt for a failed read as for a missing key; `reads` holds the
    // key in both cases.
    if (failReads) return std::nullopt;
    return Get(keyPath);
}

bool FakeSettingsStore::Write(const std::string& keyPath, const std::string& text) {
    writes.emplace_back(keyPath, text);
    if (failWrites) return false;
    values[keyPath] = text;
    return true;
}

// Neither recorded nor subject to failReads, so a test can look at the content without disturbing
// what it checks.
std::optional<std::string> FakeSettingsStore::Get(const std::string& keyPath) const {
    auto it = values.find(keyPath);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// Only composes the paths; nothing is created on disk here.
FakeSystemPaths::FakeSystemPaths(const std::string& root)
    : listDirectory((fs::path(root) / "windows").string()),
      oldListPath((fs::path(root) / "Velmora" / "Velmora.LST").string()),
      programFile((fs::path(root) / "bin" / "velmora").string()),
      startupLinkPath((fs::path(root) / "autostart" / "velmora.desktop").string()),
      cacheDirectory((fs::path(root) / "cache").string()) {}

std::string FakeSystemPaths::ListDirectory() {
    std::error_code error;
    // The error_code overload keeps a failed creation from throwing; the path is returned either
    // way.
    fs::create_directories(listDirectory, error);
    return listDirectory;
}

// No time passes and nothing fires by itself. Starting a running id replaces its period: Start(1,
// 500), Start(1, 200), Kill(1) leaves three events and no running timer.
void FakeTimers::Start(unsigned id, std::uint32_t milliseconds) {
    events.push_back({TimerEvent::Kind::Start, id, milliseconds});
    running[id] = milliseconds;
}

void FakeTimers::Kill(unsigned id) {
    // Recorded even when the timer isn't running, so needless kills can be seen in `events`.
    events.push_back({TimerEvent::Kind::Kill, id, 0});
    running.erase(id);
}

std::optional<std::uint32_t> FakeTimers::Period(unsigned id) const {
    auto it = running.find(id);
    if (it == running.end()) return std::nullopt;
    return it->second;
}

// Called last by each request, so that nothing in the fake touches the last error between setting
// it and returning. On success the last error is left as it was.
bool FakeShell::Result() {
    if (!succeed) SetLastSystemError(std::error_code(failErrno, std::system_category()));
    return succeed;
}

bool FakeShell::OpenDocument(const std::string& file, const std::string& directory) {
    opened.push_back({file, directory});
    return Result();
}

bool FakeShell::EditText(const std::string& file) {
    edited.push_back(file);
    return Result();
}

bool FakeShell::StartProgram(const std::string& program, const std::string& directory) {
    started.push_back({program, directory});
    return Result();
}

bool FakeShellLinks::Create(const std::string& target, const std::string& linkPath,
                            const std::string& workingDirectory, const std::string& description) {
    calls.push_back({target, linkPath, workingDirectory, description});
    if (saves && createFile) {
        std::error_code error;
        // The link's folder, such as root/autostart, is not made by FakeSystemPaths, and opening a
        // file does not create missing folders.
        fs::create_directories(fs::path(linkPath).parent_path(), error);
        // The unnamed stream closes at the end of the statement, so the file is written out before
        // Create returns. Binary mode keeps "\n" as one byte on Windows.
        std::ofstream(linkPath, std::ios::binary) << "link to " << target << "\n";
    }
    return saves;
}

// `paths` is built from `dir`, which works because `dir` is declared before it and so is
// constructed first and destroyed later. `services` holds addresses of this object's members, so
// it must not be used after the object is gone; a copy would point back at the original, which
// fits the deleted copy operations.
FakeServices::FakeServices(std::string appName) : paths(dir.Path().string()) {
    services.messages = &messages;
    services.errors = &errors;
    services.store = &store;
    services.paths = &paths;
    services.clock = &clock;
    services.timers = &timers;
    services.wallpaper = &wallpaper;
    services.shell = &shell;
    services.links = &links;
    services.monitors = &monitors;
    services.look = &look;
    services.appName = std::move(appName);
}

} // namespace velmora::fakes
