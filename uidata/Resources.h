// velmora's resources as plain data: the string table, menu 135, the dialog
// templates 102, 138, 141, 142, 144 and 145, the ids of commands, controls, bitmaps and
// icons, and the colours of the dialogs. Front ends build their windows from
// this data, so every text, id and size lives in one place.
//
// Header-only data below every layer that shows it: the dialog logic
// (dialogs/), the main window logic (app/) and the front ends of both
// platforms read it without depending on each other.
#pragma once

#include "uidata/DialogTemplate.h"
#include "uidata/ListTexts.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace velmora {

// ------------------------------------------------------------------ results

// Dialog results, also the ids of the Enter and Esc commands. (Names avoid
// the Win32 resource macros so that a Win32 front end can include this.)
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// ------------------------------------------------------------ resource ids

inline constexpr int kIconApp = 128;            // application icon
inline constexpr int kBitmapStartPicture = 130; // shown in kCtlStartPicture until a picture opens
inline constexpr int kMenuMain = 135;
inline constexpr int kBitmapListBanner = 139;      // "Current Image List", 230 x 30
inline constexpr int kBitmapAboutBackground = 143; // brick wall, 303 x 203

inline constexpr int kDialogMain = 102;
inline constexpr int kDialogImageList = 138;
inline constexpr int kDialogOptions = 141;
inline constexpr int kDialogAbout = 142;
inline constexpr int kDialogDisplay = 144;
inline constexpr int kDialogFolders = 145;

// --------------------------------------------------- command and control ids

// Commands of the main window: one id for the menu item and for the hidden
// push button that carries the same command.
inline constexpr unsigned kCmdHide = 1; // Enter, "&Hide", button "Done"
inline constexpr unsigned kCmdExit = 2; // Esc, close box, "E&xit", button "Exit"
inline constexpr unsigned kCmdOpenImage = 1000;
inline constexpr unsigned kCmdAddToList = 1007;
inline constexpr unsigned kCmdSetWallpaper = 1008;
inline constexpr unsigned kCmdImageList = 1009;
inline constexpr unsigned kCmdOptions = 1010;
inline constexpr unsigned kCmdHelpTopics = 1011;
inline constexpr unsigned kCmdAbout = 1012;
inline constexpr unsigned kCmdDisplay = 1013; // menu only: no hidden button carries it
inline constexpr unsigned kCmdFolders = 1014; // menu only
inline constexpr unsigned kCmdAutoLaunch = 32789;

inline constexpr int kIdStatic = -1;
inline constexpr int kCtlStartPicture = 1006; // main window
inline constexpr int kCtlRandom = 1005;       // Options
inline constexpr int kCtlRadioMinutes = 1021;
inline constexpr int kCtlRadioDaily = 1022;
inline constexpr int kCtlRadioEachRun = 1023;
inline constexpr int kCtlMinutes = 1026;
inline constexpr int kCtlOptionsHelp = 1011;
inline constexpr int kCtlImageList = 1016; // Image List
inline constexpr int kCtlDeleteSelection = 1017;
inline constexpr int kCtlPowerEdit = 1018;
inline constexpr int kCtlViewFullImage = 1019;
inline constexpr int kCtlPlacementDesktop = 1030; // Display: one radio button per placement,
inline constexpr int kCtlPlacementCentre = 1031;  // in the order of the Placement words
inline constexpr int kCtlPlacementTile = 1032;
inline constexpr int kCtlPlacementStretch = 1033;
inline constexpr int kCtlPlacementFit = 1034;
inline constexpr int kCtlPlacementFill = 1035;
inline constexpr int kCtlMonitorsSame = 1036; // one per monitor mode
inline constexpr int kCtlMonitorsEach = 1037;
inline constexpr int kCtlMonitorsSpan = 1038;
inline constexpr int kCtlMonitorDrawing = 1039;
inline constexpr int kCtlPlacementBlur = 1040; // Display, after kCtlPlacementFill
inline constexpr int kCtlLockScreen = 1041;    // Display: the lock screen shows the picture too
inline constexpr int kCtlFolderList = 1042;    // Folders: one row per folder
inline constexpr int kCtlAddFolder = 1043;
inline constexpr int kCtlRemoveFolder = 1044;
inline constexpr int kCtlFolderStatus = 1045; // what is being read, or what was done last
inline constexpr int kCtlFolderDark = 1046;   // "For dark mode": the selected folder's mark

// ------------------------------------------------------------- string table

inline constexpr int kStrConfirmation = 1;
inline constexpr int kStrExitQuestion = 2;
inline constexpr int kStrNoImage = 3;
inline constexpr int kStrOldListFound = 4;
inline constexpr int kStrOldListConverted = 5;
inline constexpr int kStrOldListNotDeleted = 6;
inline constexpr int kStrImageAdded = 7;
inline constexpr int kStrSelectItemFirst = 8;
inline constexpr int kStrConfirmRemove = 9;
inline constexpr int kStrErrorSeeBelow = 10;
inline constexpr int kStrAppTitle = 11;
inline constexpr int kStrOwnershipNotice = 16;

struct StringEntry {
    int id;
    const char* text;
};

// Strings kStrNoImage to kStrImageAdded belong to the image list file, which shows them itself.
// The old list's location inside kStrOldListNotDeleted is the Windows one; front ends on
// other systems show it with the path they really use (SystemPaths::OldListPath).
inline constexpr StringEntry kStringTable[] = {
    {kStrConfirmation, "Confirmation"},
    {kStrExitQuestion,
     "This will remove the application from the taskbar and your desktop will not be dynamic. "
     "\r\nIf you just want to hide the program from the taskbar, hit the minimize button or "
     "choose Application->Hide from the menu.\r\n\r\nAre you sure you want to exit?"},
    {kStrNoImage, "No image loaded currently. Open an image first."},
    {kStrOldListFound, kOldListFoundText},
    {kStrOldListConverted, kListConvertedText},
    {kStrOldListNotDeleted,
     "Attempt to delete old list failed. This may be due to access problems.\r\nPlease delete "
     "the older version C:\\Velmora\\Velmora.lst manually to prevent overwriting the new list."},
    {kStrImageAdded, kImageAddedText},
    {kStrSelectItemFirst, "Please click on an item (hilight) in the Image List first."},
    {kStrConfirmRemove, "Are you sure you want to remove this image from the Image List?"},
    {kStrErrorSeeBelow, "An error occurred. See below:"},
    {kStrAppTitle, "Velmora 3.0  "},
    {kStrOwnershipNotice, "Velmora 3.0 is free software, owned and maintained by its authors."},
};

// The text of string `id`; empty for an id the table does not hold.
constexpr std::string_view LoadResString(int id) {
    for (const StringEntry& entry : kStringTable)
        if (entry.id == id) return entry.text;
    return {};
}

// -------------------------------------------------------------- other texts

// Caption of velmora's own message boxes (the application's name, "velmora",
// captions the boxes that name none).
inline constexpr char kAppName[] = "velmora";
inline constexpr char kTrayTip[] = "Velmora running...Double-click me to show it.";
inline constexpr char kOpenDialogTitle[] = "Choose an image file";
// Shown when there are no pixels to write as the current picture's bitmap.
inline constexpr char kNothingToWriteText[] = "No Image!";
inline constexpr char kAlreadyAutostartText[] =
    "Velmora is already configured to start automatically with Windows.";
inline constexpr char kNowAutostartText[] =
    "Velmora is now configured to start automatically with Windows. \r\nNext time you start "
    "Windows,Velmora will automatically update your wallpaper without any intervention.";
inline constexpr char kLinkDescription[] = "Velmora 3.0 shortcut";
inline constexpr char kOptionsNote[] =
    "NOTE: Not all settings will take effect until next session.\r\nAlternatively, you can "
    "restart Velmora to use the latest settings immediately.";
inline constexpr char kListDropRefusal[] =
    "You must add images to Image List by choosing Open Image command in main window or by "
    "dropping it there.";
inline constexpr char kListChangedOutside[] =
    "The Image List file was changed outside this window. The list has been read again: "
    "please select the image once more.";
inline constexpr char kMainHelpPage[] = "vmindex.htm";
inline constexpr char kOptionsHelpPage[] = "options.htm";

// Filter of the open-file dialog as (shown text, patterns) pairs; the first
// pair is selected when the dialog opens. Patterns are separated by ';'.
struct FileFilter {
    const char* text;
    const char* patterns;
};
inline constexpr FileFilter kOpenFilters[] = {
    {"Supported Files Types(*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.webp;)",
     "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.webp;"},
    {"Bitmaps (*.bmp)", "*.bmp"},
    {"GIF Files (*.gif)", "*.gif"},
    {"JPEG Files (*.jpg)", "*.jpg"},
    {"PNG and WebP Files (*.png;*.webp)", "*.png;*.webp"},
};

// -------------------------------------------------------------------- menu

struct MenuItem {
    unsigned id;      // 0 for a separator
    const char* text; // '&' marks the accelerator; nullptr for a separator
    bool IsSeparator() const { return text == nullptr; }
};

struct MenuPopup {
    const char* text;
    bool rightAligned; // the pop-up stands at the right end of the menu bar
    std::span<const MenuItem> items;
};

inline constexpr MenuItem kFileMenuItems[] = {
    {kCmdOpenImage, "&Open image..."},
    {kCmdAddToList, "&Add current image to list"},
    {kCmdSetWallpaper, "&Set current as wallpaper"},
    {kCmdImageList, "&View/Edit Image List..."},
};
inline constexpr MenuItem kApplicationMenuItems[] = {
    {kCmdOptions, "&Options..."}, {kCmdDisplay, "&Display..."},
    {kCmdFolders, "&Folders..."}, {kCmdAutoLaunch, "Automatically run Velmora when Windows starts"},
    {kCmdHide, "&Hide"},          {0, nullptr},
    {kCmdExit, "E&xit"},
};
inline constexpr MenuItem kHelpMenuItems[] = {
    {kCmdHelpTopics, "&Help topics"},
    {0, nullptr},
    {kCmdAbout, "&About"},
};

// kMenuMain, the main window's menu bar. Its first pop-up is also the main
// window's context menu.
inline constexpr MenuPopup kMainMenu[] = {
    {"&File", false, kFileMenuItems},
    {"&Application", false, kApplicationMenuItems},
    {"&Help", true, kHelpMenuItems},
};
inline constexpr const MenuPopup& kContextMenu = kMainMenu[0];

// -------------------------------------------------------- dialog templates

// White dialogs with blue static text; see CtlColorFor below.
inline constexpr char kDialogFont[] = "MS Sans Serif";

// The hidden buttons of the main window are never shown; their places only
// keep them inside the window.
inline constexpr ControlTemplate kMainControls[] = {
    {kCtlStartPicture, ControlKind::Picture, "", 78, 68, 171, 163, true, false, kBitmapStartPicture, true},
    {kIdOk, ControlKind::DefPushButton, "Done", 7, 7, 50, 14, false, true},
    {kIdCancel, ControlKind::PushButton, "Exit", 7, 24, 50, 14, false, true},
    {static_cast<int>(kCmdOpenImage), ControlKind::PushButton, "Open an image", 7, 41, 50, 14, false, true},
    {static_cast<int>(kCmdAddToList), ControlKind::PushButton, "Add current image to List", 7, 58, 50, 14,
     false, true},
    {static_cast<int>(kCmdSetWallpaper), ControlKind::PushButton, "Set current as wallpaper", 7, 75, 50, 14,
     false, true},
    {static_cast<int>(kCmdImageList), ControlKind::PushButton, "View/Edit Image List", 7, 92, 50, 14, false,
     true},
    {static_cast<int>(kCmdOptions), ControlKind::PushButton, "Options", 7, 109, 50, 14, false, true},
    {static_cast<int>(kCmdHelpTopics), ControlKind::PushButton, "Help", 7, 126, 50, 14, false, true},
    {static_cast<int>(kCmdAbout), ControlKind::PushButton, "About", 7, 143, 50, 14, false, true},
};

inline constexpr DialogTemplate kMainDialog = {
    kDialogMain,           "Velmora 3.0", 329, 292,           kDialogFont, 8,
    /*resizable*/ true,
    /*minimizeBox*/ true,
    /*maximizeBox*/ false,
    /*acceptsFiles*/ true, kMenuMain,     0,   kMainControls,
    /*appWindow*/ true,
    /*visible*/ true};

// "Power Edit!" is offered: it opens the list file in the text editor.
inline constexpr ControlTemplate kImageListControls[] = {
    {kIdCancel, ControlKind::DefPushButton, "Back to Main", 252, 40, 62, 14, true, true},
    {kCtlImageList, ControlKind::ListBox, "", 7, 28, 243, 176, true, true},
    {kCtlDeleteSelection, ControlKind::PushButton, "Delete Selection", 252, 8, 62, 14, true, true},
    {kCtlViewFullImage, ControlKind::PushButton, "View Full Image ", 252, 24, 62, 14, true, true},
    {kCtlPowerEdit, ControlKind::PushButton, "Power Edit!", 252, 65, 62, 14, true, true},
    {kIdStatic, ControlKind::Picture, "", 7, 7, 153, 18, true, false, kBitmapListBanner, false},
    {kIdOk, ControlKind::PushButton, "OK", 292, 236, 22, 10, false, false},
};

inline constexpr DialogTemplate kImageListDialog = {kDialogImageList,
                                                    "Velmora Image List",
                                                    321,
                                                    253,
                                                    kDialogFont,
                                                    8,
                                                    false,
                                                    false,
                                                    false,
                                                    /*acceptsFiles*/ true,
                                                    0,
                                                    kIdCancel,
                                                    kImageListControls};

inline constexpr ControlTemplate kOptionsControls[] = {
    {kIdOk, ControlKind::DefPushButton, "OK", 161, 7, 50, 14, true, true},
    {kIdCancel, ControlKind::PushButton, "Cancel", 161, 24, 50, 14, true, true},
    {kCtlRandom, ControlKind::CheckBox, "Randomly pick image from the list", 8, 11, 121, 10, true, true},
    {kIdStatic, ControlKind::GroupBox, "Wallpaper Change Frequency", 8, 39, 121, 75, true, false},
    {kCtlRadioMinutes, ControlKind::RadioButton, "Minute(s)", 15, 59, 45, 10, true, false},
    {kCtlRadioDaily, ControlKind::RadioButton, "Once a day", 15, 76, 53, 10, true, false},
    {kCtlRadioEachRun, ControlKind::RadioButton, "Everytime program runs", 15, 92, 89, 10, true, false},
    {kCtlOptionsHelp, ControlKind::PushButton, "Help", 161, 43, 50, 14, true, true},
    {kCtlMinutes, ControlKind::EditBox, "", 63, 58, 28, 14, true, true},
};

inline constexpr DialogTemplate kOptionsDialog = {
    kDialogOptions,  "Velmora Options", 218, 151, kDialogFont, 8, false, false, false, false, 0, 0,
    kOptionsControls};

inline constexpr ControlTemplate kAboutControls[] = {
    {kIdOk, ControlKind::DefPushButton, "OK", 101, 82, 40, 20, true, true},
    {kIdCancel, ControlKind::PushButton, "Cancel", 226, 83, 16, 19, false, true},
};

// The About dialog paints kBitmapAboutBackground over its whole client area and its
// texts on top (CAboutDlg::TextRows).
inline constexpr DialogTemplate kAboutDialog = {
    kDialogAbout,  "About This Program", 244, 103, kDialogFont, 8, false, false, false, false, 0, 0,
    kAboutControls};

// The Display dialog: how a picture is placed and which picture each
// monitor shows (two runs of radio buttons), and the monitors as they are
// laid out, drawn in control kCtlMonitorDrawing (CDisplayDlg::MonitorShapes).
inline constexpr ControlTemplate kDisplayControls[] = {
    {kIdOk, ControlKind::DefPushButton, "OK", 166, 178, 50, 14, true, true},
    {kIdCancel, ControlKind::PushButton, "Cancel", 222, 178, 50, 14, true, true},
    {kIdStatic, ControlKind::GroupBox, "Placement", 7, 7, 110, 105, true, false},
    {kCtlPlacementDesktop, ControlKind::RadioButton, "As the desktop places it", 14, 19, 98, 10, true, true},
    {kCtlPlacementCentre, ControlKind::RadioButton, "Centre", 14, 32, 98, 10, true, false},
    {kCtlPlacementTile, ControlKind::RadioButton, "Tile", 14, 45, 98, 10, true, false},
    {kCtlPlacementStretch, ControlKind::RadioButton, "Stretch", 14, 58, 98, 10, true, false},
    {kCtlPlacementFit, ControlKind::RadioButton, "Fit", 14, 71, 98, 10, true, false},
    {kCtlPlacementFill, ControlKind::RadioButton, "Fill", 14, 84, 98, 10, true, false},
    {kCtlPlacementBlur, ControlKind::RadioButton, "Fit with blurred bars", 14, 97, 98, 10, true, false},
    {kIdStatic, ControlKind::GroupBox, "Monitors", 7, 117, 110, 59, true, false},
    {kCtlMonitorsSame, ControlKind::RadioButton, "The same picture on each", 14, 129, 98, 10, true, true},
    {kCtlMonitorsEach, ControlKind::RadioButton, "A picture per monitor", 14, 143, 98, 10, true, false},
    {kCtlMonitorsSpan, ControlKind::RadioButton, "One picture across all", 14, 157, 98, 10, true, false},
    {kIdStatic, ControlKind::GroupBox, "Monitors as laid out", 124, 7, 148, 163, true, false},
    {kCtlMonitorDrawing, ControlKind::Drawing, "", 130, 19, 136, 145, true, false},
    {kCtlLockScreen, ControlKind::CheckBox, "Show the picture on the lock screen too", 7, 181, 150, 10, true,
     true},
};

inline constexpr DialogTemplate kDisplayDialog = {
    kDialogDisplay,  "Velmora Display", 279, 199, kDialogFont, 8, false, false, false, false, 0, 0,
    kDisplayControls};

// The Folders dialog: the folders whose pictures join the rotation, one row
// each with its picture count (CFoldersDlg::Rows), the buttons that add and
// remove one, the check box that marks the selected folder for the dark
// look, and a status line while the folders are being read.
inline constexpr ControlTemplate kFoldersControls[] = {
    {kCtlFolderList, ControlKind::ListBox, "", 7, 7, 250, 140, true, true},
    {kCtlAddFolder, ControlKind::PushButton, "Add folder...", 264, 7, 62, 14, true, true},
    {kCtlRemoveFolder, ControlKind::PushButton, "Remove", 264, 25, 62, 14, true, true},
    {kCtlFolderDark, ControlKind::CheckBox, "For dark mode", 264, 45, 64, 10, true, true},
    {kIdCancel, ControlKind::DefPushButton, "Close", 264, 133, 62, 14, true, true},
    {kCtlFolderStatus, ControlKind::StaticText, "", 7, 152, 319, 10, true, false},
};

inline constexpr DialogTemplate kFoldersDialog = {
    kDialogFolders,  "Velmora Folders", 333, 166, kDialogFont, 8, false, false, false, false, 0, 0,
    kFoldersControls};
inline constexpr char kChooseFolderTitle[] = "Choose a folder of pictures";
// The Folders dialog's status line, and the answer to a dropped folder, where
// the system reads no folders.
inline constexpr char kFoldersUnavailableText[] = "Folders cannot be read on this system.";

// ----------------------------------------------------------------- colours

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kStaticTextBlue{0, 0, 255};
inline constexpr Rgb kNoticeColour{0, 100, 200};
// The Display dialog's monitors: a light face, a dark edge, black names.
inline constexpr Rgb kMonitorFace{200, 220, 255};
inline constexpr Rgb kMonitorEdge{0, 0, 128};

// What a control asks the colour rule about (the WM_CTLCOLOR kinds).
enum class CtlColorKind {
    MsgBox = 0,
    Edit = 1,
    ListBox = 2,
    Button = 3,
    Dialog = 4,
    ScrollBar = 5,
    Static = 6
};

// The colour rule of velmora's dialogs. Static text (labels, check boxes,
// radio buttons, group box titles, disabled edit boxes: whatever the system
// colours as static) is blue on white, drawn transparently; the dialog's own
// background is white; everything else keeps the system colours.
struct CtlColors {
    bool systemDefault; // true: keep the system's colours; the rest is unused
    Rgb background;
    bool transparentText;
    bool setsTextColour;
    Rgb text;
};

constexpr CtlColors CtlColorFor(CtlColorKind kind) {
    switch (kind) {
    case CtlColorKind::Static:
        return {false, kWhite, true, true, kStaticTextBlue};
    case CtlColorKind::Dialog:
        return {false, kWhite, false, false, kBlack};
    default:
        return {true, kWhite, false, false, kBlack};
    }
}

} // namespace velmora
