// The tray icon's menu, the same on every system: show the window, the next
// and the previous picture, the picture shown kept as a favourite or never
// shown again, pause or resume timed changes, and the confirmed Exit. Each
// front end asks the main window's logic for it (CWallpaperDlg::TrayMenuNow)
// and renders it from this description; the chosen item reaches the logic as
// OnCommand(id).
#pragma once

#include "uidata/Resources.h"

namespace velmora {

inline constexpr unsigned kCmdTrayShow = 32800;
inline constexpr unsigned kCmdTrayNext = 32801;
// Pauses timed changes, or resumes them when they are paused.
inline constexpr unsigned kCmdTrayPause = 32802;
inline constexpr unsigned kCmdTrayPrevious = 32803;
inline constexpr unsigned kCmdTrayFavourite = 32804;
inline constexpr unsigned kCmdTrayBan = 32805;

inline constexpr char kTrayPauseText[] = "Pause changes";
inline constexpr char kTrayResumeText[] = "Resume changes";
// "Previous picture" when the history holds nothing before the picture shown.
inline constexpr char kNoEarlierPictureText[] = "There is no earlier picture to go back to.";
// The tooltip while timed changes are paused (kTrayTip otherwise).
inline constexpr char kPausedTrayTip[] = "Velmora paused...Double-click me to show it.";

// The notice of a desktop without a notification area, where the window
// minimises instead of hiding.
inline constexpr char kNoTrayNotice[] =
    "This desktop has no notification area, so Velmora cannot show its tray icon. Its window stays in the "
    "task bar, minimised, instead of hiding; the icon is added as soon as a notification area appears.";
// The same where a minimised window could not be brought back (no task bar).
inline constexpr char kNoTrayNoTaskBarNotice[] =
    "This desktop has no notification area, so Velmora cannot show its tray icon, and no task bar that "
    "would bring a minimised window back. Its window stays open instead of hiding; the icon is added as "
    "soon as a notification area appears.";

inline constexpr MenuItem kTrayMenuItems[] = {
    {kCmdTrayShow, "Show Velmora"},
    {kCmdTrayNext, "Next picture"},
    {kCmdTrayPrevious, "Previous picture"},
    {kCmdTrayFavourite, "Add to favourites"},
    {kCmdTrayBan, "Never show this picture again"},
    {kCmdTrayPause, kTrayPauseText},
    {0, nullptr},
    {kCmdExit, "Exit"},
};
inline constexpr MenuItem kPausedTrayMenuItems[] = {
    {kCmdTrayShow, "Show Velmora"},
    {kCmdTrayNext, "Next picture"},
    {kCmdTrayPrevious, "Previous picture"},
    {kCmdTrayFavourite, "Add to favourites"},
    {kCmdTrayBan, "Never show this picture again"},
    {kCmdTrayPause, kTrayResumeText},
    {0, nullptr},
    {kCmdExit, "Exit"},
};
inline constexpr MenuPopup kTrayMenu{"", false, kTrayMenuItems};
inline constexpr MenuPopup kPausedTrayMenu{"", false, kPausedTrayMenuItems};

// The menu as it reads while changes are paused or not.
constexpr const MenuPopup& TrayMenu(bool paused) { return paused ? kPausedTrayMenu : kTrayMenu; }
constexpr const char* TrayTip(bool paused) { return paused ? kPausedTrayTip : kTrayTip; }

} // namespace velmora
