// Every platform service a program needs on Windows, made and wired in one
// place for velmora.exe and velsetup.exe.
#pragma once

#include "common/Services.h"
#include "platform/win32/AppsLook.h"
#include "platform/win32/DesktopWallpaper.h"
#include "platform/win32/RegistryStore.h"
#include "platform/win32/ShellCommands.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32FolderReader.h"
#include "platform/win32/Win32FolderWatcher.h"
#include "platform/win32/Win32Monitors.h"
#include "platform/win32/WinRtLockScreen.h"
#include "platform/win32/WindowsPaths.h"

#include <memory>
#include <string>

namespace velmora::win32 {

class Win32Services {
public:
    Win32Services(MessageBoxes& messages, Timers* timers, std::string appName,
                  DesktopWallpaper::FailureHandler onFirstFailure);
    Win32Services(const Win32Services&) = delete;
    Win32Services& operator=(const Win32Services&) = delete;

    Services& Get() { return services_; }
    // The same services with other message boxes (e.g. the command line's,
    // which open no window).
    Services With(MessageBoxes& messages) const;
    // The shell commands, whose dialogs the main window owns once it exists.
    ShellCommands& Shell() { return shell_; }

private:
    Win32Errors errors_;
    RegistryStore store_;
    WindowsPaths paths_;
    Win32Clock clock_;
    DesktopWallpaper wallpaper_;
    Win32Monitors monitors_;
    AppsLook look_;
    Win32FolderReader folders_;
    Win32FolderWatcher folderWatcher_;
    WinRtLockScreen lockScreen_;
    ShellCommands shell_;
    ShellLinkFiles links_;
    Services services_;
};

// The services with `messages` and `timers` (none for a program without a
// window); `onFirstFailure` is told about the first wallpaper change the
// system refuses (none: nobody is told).
std::unique_ptr<Win32Services> MakeWin32Services(MessageBoxes& messages, Timers* timers, std::string appName,
                                                 DesktopWallpaper::FailureHandler onFirstFailure = nullptr);

// Where the desktop's own wallpaper values are remembered: a key named like
// Velmora's settings (rotation/Settings.h) with the desktop's own value
// names, under HKEY_CURRENT_USER rather than beside the settings in
// HKEY_LOCAL_MACHINE, since each user's desktop has values of its own.
inline constexpr wchar_t kDesktopMemoryKey[] = L"Software\\Zavorovaz\\Velmora\\3.0\\desktop-own";

} // namespace velmora::win32
