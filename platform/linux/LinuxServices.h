// Every platform service a program needs on Linux, made and wired in one
// place for velmora, velsetup and the tests that use the real services.
#pragma once

#include "common/Services.h"
#include "platform/linux/DesktopEntryLinks.h"
#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/LinuxMonitors.h"
#include "platform/linux/LocalClock.h"
#include "platform/linux/LockScreen.h"
#include "platform/linux/PosixErrors.h"
#include "platform/linux/InotifyWatcher.h"
#include "platform/linux/PosixFolderReader.h"
#include "platform/linux/RegistryFileStore.h"
#include "platform/linux/SystemLook.h"
#include "platform/linux/WallpaperQueue.h"
#include "platform/linux/XdgShell.h"
#include "platform/linux/XdgSystemPaths.h"

#include <memory>
#include <string>

namespace velmora::linux_desktop {

class LinuxServices {
public:
    LinuxServices(MessageBoxes& messages, Timers* timers, WallpaperQueue::ProblemHandler onFirstProblem,
                  std::string appName);
    LinuxServices(const LinuxServices&) = delete;
    LinuxServices& operator=(const LinuxServices&) = delete;

    Services& Get() { return services_; }
    // Where a helper that reported failure after it started is told.
    XdgShell& Shell() { return shell_; }
    // The same services with other message boxes (e.g. the command line's,
    // which open no window).
    Services With(MessageBoxes& messages) const;
    // Returns once every wallpaper change asked for so far has been made.
    void WaitUntilIdle() { wallpaper_.WaitUntilIdle(); }
    // Who hears, once per run, that the lock screen's picture was not set.
    void SetLockScreenProblemHandler(LinuxLockScreen::ProblemHandler handler) {
        lockScreen_.SetProblemHandler(std::move(handler));
    }

private:
    PosixErrors errors_;
    RegistryFileStore store_{RegistryFileStore::DefaultFilePath()};
    XdgSystemPaths paths_;
    LocalClock clock_;
    DesktopWallpaper desktop_{std::nullopt, std::chrono::seconds(5), &store_};
    WallpaperQueue wallpaper_; // after `desktop_`, which its worker uses
    XdgShell shell_;
    DesktopEntryLinks links_;
    LinuxMonitors monitors_;
    SystemLook look_;
    PosixFolderReader folders_;
    LinuxLockScreen lockScreen_;
    InotifyWatcher folderWatcher_;
    Services services_;
};

// The services with `messages` and `timers` (none for a program without an
// event loop, whose wallpaper-drawing programs then outlive it); a wallpaper change runs off the calling thread, and the first
// one of the run that does not reach the desktop is told to
// `onFirstProblem` (on that thread).
std::unique_ptr<LinuxServices> MakeLinuxServices(MessageBoxes& messages, Timers* timers,
                                                 WallpaperQueue::ProblemHandler onFirstProblem,
                                                 std::string appName);

} // namespace velmora::linux_desktop
