// Interfaces through which the portable core reaches the operating system.
//
// The core (codecs, rotation, app and dialog logic, setup) never includes a
// toolkit or system header. Each front end (Qt on Linux, Win32 on Windows)
// and each test supplies its own implementations of these interfaces. The
// two that speak the layout's words, the wallpaper setter and the monitors,
// are declared beside those words in layout/DisplayLayout.h.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// ---------------------------------------------------------------- messages

enum class MessageIcon { None, Information, Exclamation, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Modal message boxes. `caption` is shown as given: callers pass either the
// message caption "Velmora" or the application's name ("velmora",
// "velsetup"). Texts use "\r\n" or "\n" for line breaks, as they stand.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer Show(const std::string& text, const std::string& caption, MessageButtons buttons,
                               MessageIcon icon) = 0;
};

// ------------------------------------------------------------ system errors

// The calling thread's last system error and its text (errno + strerror on
// POSIX, GetLastError + FormatMessage on Windows).
class SystemErrors {
public:
    virtual ~SystemErrors() = default;
    virtual int LastErrorCode() = 0;
    // The system's text for `code`; empty when the system has none.
    virtual std::string ErrorText(int code) = 0;
};

// ----------------------------------------------------------- settings store

// A hierarchical key store with one text per key (the registry on Windows, a
// REGEDIT4 file on Linux). Key paths are relative to HKEY_LOCAL_MACHINE and
// use backslashes, e.g. "Software\\Zavorovaz\\Velmora\\3.0\\pick".
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The key's default value, whole; nullopt when the key or value is
    // missing or the store cannot be read. Length limits are the caller's.
    virtual std::optional<std::string> Read(const std::string& keyPath) = 0;
    // Creates the key when needed and sets its default value. False when the
    // store could not be written (callers of the core ignore it).
    virtual bool Write(const std::string& keyPath, const std::string& text) = 0;
};

// ------------------------------------------------------ system directories

class SystemPaths {
public:
    virtual ~SystemPaths() = default;
    // Directory that holds the image list file, without a trailing separator
    // (the Windows directory; $XDG_DATA_HOME/velmora on Linux, created when
    // missing).
    virtual std::string ListDirectory() = 0;
    // Where an earlier version kept its list ("C:\Velmora\Velmora.LST";
    // ~/Velmora/Velmora.LST on Linux).
    virtual std::string OldListPath() = 0;
    // Full path of the running program file.
    virtual std::string ProgramFile() = 0;
    // Full path of the start-with-the-desktop link for `velmora`
    // (...\Start Menu\Programs\StartUp\velmora.lnk;
    // $XDG_CONFIG_HOME/autostart/velmora.desktop on Linux).
    virtual std::string StartupLinkPath() = 0;
    // Where an installed copy keeps the read-me and help pages when they
    // are not beside the program, ending in a separator (the share/velmora
    // folder beside the program's folder on Linux); empty where there is
    // no such place.
    virtual std::string SharedDataDirectory() { return std::string(); }
    // The user's folder for files that can always be made again (the
    // pictures rendered for the monitors), without a trailing separator:
    // $XDG_CACHE_HOME/velmora (~/.cache/velmora) on Linux,
    // %LOCALAPPDATA%\Velmora on Windows. Not created here. Empty where there
    // is no such place.
    virtual std::string CacheDirectory() { return std::string(); }
    // The user's folder for pictures, without a trailing separator
    // ($XDG_PICTURES_DIR, ~/Pictures by default, on Linux;
    // %USERPROFILE%\Pictures on Windows). Empty where there is none.
    virtual std::string PicturesDirectory() { return std::string(); }
};

// The separator between a directory and a file name on this platform.
#ifdef _WIN32
inline constexpr char kDirSeparator = '\\';
#else
inline constexpr char kDirSeparator = '/';
#endif

// ------------------------------------------------------------------- clock

class Clock {
public:
    virtual ~Clock() = default;
    // Current time in whole seconds (time(NULL)).
    virtual std::time_t Now() = 0;
    // Today's local date as MM/DD/YY (8 characters).
    virtual std::string DateText() = 0;
};

// ------------------------------------------------------------------ timers

// Window timers of the main window, by id (kChangeTimerId and kHideTimerId of
// rotation/Schedule.h). Starting a running id restarts it with the new period. Expiry is
// delivered by the front end to the owner's OnTimer(id).
class Timers {
public:
    // The shortest and longest periods a timer can have: periods count whole
    // milliseconds in a signed 32-bit number, and the system's window timers
    // do not fire faster than every 10 ms. A front end raises or lowers a
    // period outside to them, as the system's window timers do.
    static constexpr std::uint32_t kShortestPeriodMs = 10;
    static constexpr std::uint32_t kLongestPeriodMs = 0x7FFFFFFF;

    virtual ~Timers() = default;
    virtual void Start(unsigned id, std::uint32_t milliseconds) = 0;
    virtual void Kill(unsigned id) = 0;
};

// -------------------------------------------------------------------- look

// The system's look: light or dark colours for windows (and pictures).
enum class Look { Light, Dark };

// "light" or "dark".
inline const char* LookWord(Look look) { return look == Look::Dark ? "dark" : "light"; }
inline Look OtherLook(Look look) { return look == Look::Dark ? Look::Light : Look::Dark; }

// Where the system's look is read. The front end watches for its changes
// (a desktop signal, a window message) and tells the main window's logic.
class LookSource {
public:
    virtual ~LookSource() = default;
    // The look now; light where the system has no such setting.
    virtual Look Current() = 0;
};

// ------------------------------------------------------------------ folders

// One name found in a folder.
struct FolderItem {
    enum class Kind { File, Folder, Other };
    std::string name;
    Kind kind = Kind::Other;
    // Hidden by the system's own mark (the hidden attribute on Windows);
    // names starting with a dot are the caller's rule.
    bool hidden = false;
};

// What one folder holds now, without what lies below its sub folders.
struct FolderContent {
    bool readable = false;
    // The system error when it could not be read.
    int errorCode = 0;
    // When the folder's own list of names last changed, in nanoseconds of
    // the system's clock; 0 when unknown.
    std::int64_t changeTime = 0;
    // Which folder this is on its disk (device and number), so that a
    // walk that meets it again through a link knows it; 0 when unknown.
    std::uint64_t identity = 0;
    std::vector<FolderItem> items;
};

// Reads folders by their names (narrow strings, as every path of the
// program). Safe to call from any thread.
class FolderReader {
public:
    virtual ~FolderReader() = default;
    // The names in `folder`; a symbolic link is followed to what it names
    // and reported as that kind.
    virtual FolderContent Read(const std::string& folder) = 0;
    // Only the change time and identity of `folder` (items left empty):
    // what checking a saved index against the disk needs.
    virtual FolderContent Stamp(const std::string& folder) = 0;
};

// Tells which folders changed. Watch and Wait are called from one thread
// (the folder reader's), which Wait blocks.
class FolderWatcher {
public:
    virtual ~FolderWatcher() = default;
    // Watches `folder` itself for names added, removed or renamed, and for
    // its own removal; the caller watches each folder below it too (a
    // system whose watch reaches a whole tree may report changes below it
    // with the same watch). False when the system has no watch left for
    // it: the caller then reads the folders again now and then.
    virtual bool Watch(const std::string& folder) = 0;
    // Stops watching every folder.
    virtual void Clear() = 0;
    // Waits up to `timeoutMs` for changes and returns the folders that
    // changed (each once); empty when none did or after Wake.
    virtual std::vector<std::string> Wait(int timeoutMs) = 0;
    // Makes a Wait in progress return at once; callable from any thread.
    virtual void Wake() = 0;
};

// ------------------------------------------------------------ lock screen

// The picture of the system's lock screen.
class LockScreenSetter {
public:
    virtual ~LockScreenSetter() = default;
    // Shows the 24-bit BMP at `path` on the lock screen. What the lock
    // screen showed before the first picture is kept (also for later runs)
    // for Restore. A system that cannot show it says so once per run.
    virtual void Show(const std::string& path) = 0;
    // Puts back what the lock screen showed before the first Show; nothing
    // when nothing was changed.
    virtual void Restore() = 0;
};

// ------------------------------------------------------------------- shell

class Shell {
public:
    virtual ~Shell() = default;
    // Opens `file` with the desktop's default handler, `directory` as the
    // working directory when not empty. False on failure, with the reason
    // left as the last system error (see SystemErrors).
    virtual bool OpenDocument(const std::string& file, const std::string& directory) = 0;
    // Opens `file` in the default text editor. False on failure.
    virtual bool EditText(const std::string& file) = 0;
    // Starts `program` detached with `directory` as its working directory
    // and no arguments. False on failure, reason as the last system error.
    virtual bool StartProgram(const std::string& program, const std::string& directory) = 0;
    // Why the last call that returned false failed, in words for the user,
    // where the system's error text would not say it (a helper program the
    // desktop lacks, named); empty when the last system error says it.
    virtual std::string FailureText() { return std::string(); }
};

// Saves a link at `linkPath` that starts `target` in `workingDirectory` and
// carries `description` (a .lnk shell link on Windows, a desktop entry on
// Linux). False when it could not, with the reason left as the last system
// error (see SystemErrors).
class ShellLinks {
public:
    virtual ~ShellLinks() = default;
    virtual bool Create(const std::string& target, const std::string& linkPath,
                        const std::string& workingDirectory, const std::string& description) = 0;
};

} // namespace velmora
