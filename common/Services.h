// The set of platform services the core works with, handed around as one
// bundle so that each front end (and each test) wires them up once.
#pragma once

#include "common/BackgroundWork.h"
#include "common/Platform.h"

#include <string>

namespace velmora {

// Declared with the layout's words (layout/DisplayLayout.h), which the
// bundle only carries.
class MonitorSource;
class WallpaperSetter;

struct Services {
    MessageBoxes* messages = nullptr;
    SystemErrors* errors = nullptr;
    SettingsStore* store = nullptr;
    SystemPaths* paths = nullptr;
    Clock* clock = nullptr;
    Timers* timers = nullptr;
    WallpaperSetter* wallpaper = nullptr;
    Shell* shell = nullptr;
    ShellLinks* links = nullptr;
    // The monitors, for the placement and monitor modes; none: one monitor
    // of unknown size.
    MonitorSource* monitors = nullptr;
    // The system's light or dark look; none: light.
    LookSource* look = nullptr;
    // Reading folders of pictures; none: no folder can be read.
    FolderReader* folders = nullptr;
    // Changes in those folders; none: they are checked now and then.
    FolderWatcher* folderWatcher = nullptr;
    // Where the pictures for the monitors are rendered, away from the
    // window's thread; none: rendered at once by the caller (the command
    // line without a running velmora, tests).
    BackgroundWork* background = nullptr;
    // The lock screen's picture; none: the lock screen is never touched.
    LockScreenSetter* lockScreen = nullptr;
    // The application's name: the caption of message boxes that name none
    // ("velmora", "velsetup").
    std::string appName;
};

// Caption of the message boxes that velmora's own handlers show.
inline constexpr char kMessageCaption[] = "Velmora";

} // namespace velmora
