// In-memory implementations of every platform interface, for tests.
//
// Each fake records what the code under test asked of it, and answers from
// public fields that a test sets beforehand. FakeServices bundles one of each
// (paths rooted in a private temporary directory) and wires them into a
// velmora::Services.
#pragma once

#include "common/Platform.h"
#include "common/Services.h"
#include "layout/DisplayLayout.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::fakes {

// ------------------------------------------------------------ message boxes

// One box as it was shown. Tests compare whole messages, e.g.
//   EXPECT_EQ(fake.messages.shown,
//             (ShownMessages{{"text", "Velmora", MessageButtons::Ok, MessageIcon::Information}}));
struct ShownMessage {
    std::string text;
    std::string caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    bool operator==(const ShownMessage&) const = default;
};
using ShownMessages = std::vector<ShownMessage>;

// Prints {"text", "caption", MessageButtons::..., MessageIcon::...}, the
// texts escaped, for test failure output.
void PrintTo(const ShownMessage& message, std::ostream* out);

class FakeMessageBoxes : public MessageBoxes {
public:
    MessageAnswer Show(const std::string& text, const std::string& caption, MessageButtons buttons,
                       MessageIcon icon) override;

    // Every box shown, in order.
    ShownMessages shown;
    // Answers given in turn; when none is left a box gets its first button
    // (Ok for Ok and OkCancel, Yes for YesNo).
    std::deque<MessageAnswer> answers;
    // Runs while a box is "open", after it was recorded (e.g. to fire a
    // timer from a nested message loop).
    std::function<void(const ShownMessage&)> whileShown;

    // Texts of the boxes shown, in order.
    std::vector<std::string> Texts() const;
};

// ------------------------------------------------------------ system errors

// Follows the system's last error (errno, or GetLastError on Windows) unless
// `code` is set, so the core's failed file operations report the real cause.
class FakeSystemErrors : public SystemErrors {
public:
    int LastErrorCode() override;
    // `texts[code]` when present, else the C library's text for the code.
    std::string ErrorText(int code) override;

    std::optional<int> code;
    std::map<int, std::string> texts;
    int lastErrorCalls = 0;
};

// ----------------------------------------------------------- settings store

class FakeSettingsStore : public SettingsStore {
public:
    std::optional<std::string> Read(const std::string& keyPath) override;
    bool Write(const std::string& keyPath, const std::string& text) override;

    // Current content, by full key path.
    std::map<std::string, std::string> values;
    // Every write, in order (also the refused ones).
    std::vector<std::pair<std::string, std::string>> writes;
    // Every key read, in order.
    std::vector<std::string> reads;
    bool failReads = false;  // every Read gives nullopt
    bool failWrites = false; // every Write changes nothing and gives false

    // values[keyPath] or nullopt.
    std::optional<std::string> Get(const std::string& keyPath) const;
};

// ------------------------------------------------------ system directories

// Paths inside `root`: root/windows (list directory, created on demand),
// root/Velmora/Velmora.LST (old list), root/bin/velmora (program file),
// root/autostart/velmora.desktop (start-up link), root/cache (rendered
// pictures). Each can be overridden.
class FakeSystemPaths : public SystemPaths {
public:
    explicit FakeSystemPaths(const std::string& root);

    std::string ListDirectory() override; // creates the directory when missing
    std::string OldListPath() override { return oldListPath; }
    std::string ProgramFile() override { return programFile; }
    std::string StartupLinkPath() override { return startupLinkPath; }
    std::string SharedDataDirectory() override { return sharedDataDirectory; }
    std::string CacheDirectory() override { return cacheDirectory; }
    std::string PicturesDirectory() override { return picturesDirectory; }

    std::string listDirectory;
    std::string oldListPath;
    std::string programFile;
    std::string startupLinkPath;
    std::string sharedDataDirectory; // none unless a test sets one
    std::string cacheDirectory;      // root/cache (not created)
    std::string picturesDirectory;   // none unless a test sets one
};

// ------------------------------------------------------------------- clock

class FakeClock : public Clock {
public:
    std::time_t Now() override { return now; }
    std::string DateText() override { return date; }

    std::time_t now = 1767225600; // 2026-01-01 00:00:00 UTC
    std::string date = "01/01/26";
};

// ------------------------------------------------------------------ timers

struct TimerEvent {
    enum class Kind { Start, Kill };
    Kind kind;
    unsigned id;
    std::uint32_t milliseconds; // 0 for Kill
    bool operator==(const TimerEvent&) const = default;
};

class FakeTimers : public Timers {
public:
    void Start(unsigned id, std::uint32_t milliseconds) override;
    void Kill(unsigned id) override;

    bool IsRunning(unsigned id) const { return running.count(id) != 0; }
    // Period of a running timer, nullopt when it is not running.
    std::optional<std::uint32_t> Period(unsigned id) const;

    std::vector<TimerEvent> events;
    std::map<unsigned, std::uint32_t> running;
};

// --------------------------------------------------------------- wallpaper

class FakeWallpaper : public WallpaperSetter {
public:
    void Set(const std::string& path) override {
        paths.push_back(path);
        pictures.push_back(path);
    }
    void SetPlan(const DisplayPlan& plan) override {
        plans.push_back(plan);
        pictures.push_back(plan.picture);
    }
    RenderedOutputs OutputsFor(Placement, MonitorMode) override { return outputs; }
    bool FollowsMonitorChanges() override { return followsMonitors; }
    bool KeepsPictureForEachLook() override { return keepsEachLook; }
    // A desktop with a picture for each look (GNOME).
    bool keepsEachLook = false;
    // What the desktop takes of a plan.
    RenderedOutputs outputs;
    // What FollowsMonitorChanges answers.
    bool followsMonitors = true;
    // Every path handed over, in order.
    std::vector<std::string> paths;
    // Every plan handed over, in order.
    std::vector<DisplayPlan> plans;
    // The chosen picture of every change, a path or a plan, in order.
    std::vector<std::string> pictures;
};

// ---------------------------------------------------------------- monitors

// Answers with `monitors` (none unless a test sets some: a desktop of
// unknown size).
class FakeMonitors : public MonitorSource {
public:
    std::vector<Monitor> Monitors() override { return monitors; }
    std::vector<Monitor> monitors;
};

// The system's look as a test sets it.
class FakeLook : public LookSource {
public:
    Look Current() override { return look; }
    Look look = Look::Light;
};

// What a test's lock screen was asked to do.
class FakeLockScreen : public LockScreenSetter {
public:
    void Show(const std::string& path) override { shown.push_back(path); }
    void Restore() override { ++restores; }
    std::vector<std::string> shown;
    int restores = 0;
};

// ------------------------------------------------------------------- shell

struct ShellCall {
    std::string file;
    std::string directory;
    bool operator==(const ShellCall&) const = default;
};

// Records every request. When `succeed` is false each call returns false
// with the system's last error set to `failErrno` (what FakeSystemErrors
// then reports).
class FakeShell : public Shell {
public:
    bool OpenDocument(const std::string& file, const std::string& directory) override;
    bool EditText(const std::string& file) override;
    bool StartProgram(const std::string& program, const std::string& directory) override;
    std::string FailureText() override { return succeed ? std::string() : failureText; }

    std::vector<ShellCall> opened;
    std::vector<std::string> edited;
    std::vector<ShellCall> started;
    bool succeed = true;
    int failErrno = 2; // ENOENT, ERROR_FILE_NOT_FOUND
    // What a failed call says of itself (a helper program that is missing).
    std::string failureText;

private:
    bool Result();
};

// ------------------------------------------------------------- shell links

struct LinkCall {
    std::string target;
    std::string linkPath;
    std::string workingDirectory;
    std::string description;
    bool operator==(const LinkCall&) const = default;
};

// Records every request and returns `saves`. On success and with
// `createFile` set it writes a small file at the link path, so that a later
// existence test finds the link.
class FakeShellLinks : public ShellLinks {
public:
    bool Create(const std::string& target, const std::string& linkPath, const std::string& workingDirectory,
                const std::string& description) override;

    std::vector<LinkCall> calls;
    bool saves = true;
    bool createFile = true;
};

// ---------------------------------------------------------------- bundle

// One of each fake, paths in a private temporary directory, wired into
// `services` (appName "velmora"). Pass `services` (or the object itself) to
// the code under test.
class FakeServices {
public:
    explicit FakeServices(std::string appName = "velmora");
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    operator Services&() { return services; }

    TempDir dir;
    FakeMessageBoxes messages;
    FakeSystemErrors errors;
    FakeSettingsStore store;
    FakeSystemPaths paths;
    FakeClock clock;
    FakeTimers timers;
    FakeWallpaper wallpaper;
    FakeShell shell;
    FakeShellLinks links;
    FakeMonitors monitors;
    FakeLook look;
    FakeLockScreen lockScreen;
    Services services;
};

} // namespace velmora::fakes
