/*
 * Makes the Windows services as members of one object and hands them out as a table of pointers.
 * The constructor fills services_, Get gives that table itself, and With gives a copy with other
 * message boxes. The pointers lead to members, so the object must outlive the tables taken from
 * it, as must the caller's `messages` and `timers`.
 */
#include "platform/win32/Win32Services.h"

#include <utility>

namespace velmora::win32 {

namespace {

DesktopWallpaper::Parts WallpaperParts(DesktopWallpaper::FailureHandler onFirstFailure) {
    DesktopWallpaper::Parts parts;
    parts.memoryRoot = HKEY_CURRENT_USER;
    parts.memoryKey = kDesktopMemoryKey;
    parts.onFirstFailure = std::move(onFirstFailure);
    return parts;
}

} // namespace

// lockScreen_ needs paths_ ready, which holds because paths_ is declared earlier in the class.
// Without a cache folder the file name is left empty, since the suffix alone would name a file in
// the drive's root.
Win32Services::Win32Services(MessageBoxes& messages, Timers* timers, std::string appName,
                             DesktopWallpaper::FailureHandler onFirstFailure)
    : wallpaper_(WallpaperParts(std::move(onFirstFailure))),
      lockScreen_(messages, paths_.CacheDirectory().empty()
                                ? std::string()
                                : paths_.CacheDirectory() + "\\lockscreen-before") {
    services_.messages = &messages;
    services_.errors = &errors_;
    services_.store = &store_;
    services_.paths = &paths_;
    services_.clock = &clock_;
    services_.timers = timers;
    services_.wallpaper = &wallpaper_;
    services_.shell = &shell_;
    services_.links = &links_;
    services_.monitors = &monitors_;
    services_.look = &look_;
    services_.folders = &folders_;
    services_.folderWatcher = &folderWatcher_;
    services_.lockScreen = &lockScreen_;
    services_.appName = std::move(appName);
}

Services Win32Services::With(MessageBoxes& messages) const {
    Services services = services_;
    services.messages = &messages;
    return services;
}

std::unique_ptr<Win32Services> MakeWin32Services(MessageBoxes& messages, Timers* timers, std::string appName,
                                                 DesktopWallpaper::FailureHandler onFirstFailure) {
    return std::make_unique<Win32Services>(messages, timers, std::move(appName), std::move(onFirstFailure));
}

} // namespace velmora::win32
