// velsetup's resources as plain data: the dialog template with its
// control ids, the bitmap, the icon, the version texts and the dialog's colours. The
// Qt view and the Win32 resource script are both built from this data.
#pragma once

#include "uidata/DialogTemplate.h"
#include "uidata/SetupTexts.h"

namespace velmora::setup_resources {

inline constexpr int kIconApp = 128;
inline constexpr int kBitmapPicture = 131; // 180 x 189, mostly the dialog's navy
inline constexpr int kDialogSetup = 102;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2; // "Cancel", relabelled "Finish" after an installation
inline constexpr int kIdStatic = -1;
inline constexpr int kCtlDriveList = 1000;
inline constexpr int kCtlInstall = 1001;
inline constexpr int kCtlCreateShortcuts = 1002;
inline constexpr int kCtlStatus = 1003;
inline constexpr int kCtlProductLine = 1004;
inline constexpr int kCtlProgress = 1005;
inline constexpr int kCtlChooseDirectory = 1006;
inline constexpr int kCtlTargetDir = 1007;
inline constexpr int kCtlCheckDrives = 1009;

// The product line until start-up replaces it with the product's name.
inline constexpr char kProductLinePlaceholder[] = "This will install x on your computer";

// Controls in template (tab) order.
inline constexpr ControlTemplate kSetupControls[] = {
    {kCtlCreateShortcuts, ControlKind::PushButton, setup_texts::kCreateShortcutsButton, 33, 213, 65, 14,
     false, true},
    {kCtlInstall, ControlKind::PushButton, setup_texts::kInstallButton, 109, 213, 50, 14, true, true},
    {kIdCancel, ControlKind::PushButton, setup_texts::kCancelButton, 265, 213, 50, 14, true, true},
    {kCtlDriveList, ControlKind::ListBox, "", 18, 37, 145, 29, false, true},
    {kIdOk, ControlKind::DefPushButton, "OK", 7, 216, 20, 11, false, true},
    {kCtlStatus, ControlKind::StaticText, setup_texts::kStatusWaiting, 7, 185, 294, 11, true, false},
    {kCtlProductLine, ControlKind::StaticText, kProductLinePlaceholder, 7, 7, 167, 12, true, false},
    {kIdStatic, ControlKind::Picture, "", 186, 7, 129, 114, true, false, kBitmapPicture, false},
    {kCtlProgress, ControlKind::ProgressBar, "", 7, 204, 308, 8, false, false},
    {kIdStatic, ControlKind::StaticText, setup_texts::kInstruction, 18, 69, 144, 21, true, false},
    {kCtlChooseDirectory, ControlKind::PushButton, setup_texts::kChooseDirectoryButton, 18, 93, 105, 14, true,
     true},
    {kCtlTargetDir, ControlKind::StaticText, ".", 18, 108, 165, 8, true, false},
    {kCtlCheckDrives, ControlKind::PushButton, setup_texts::kCheckDrivesButton, 19, 23, 143, 14, true, true},
};

inline constexpr DialogTemplate kSetupDialog = {kDialogSetup,
                                                setup_texts::kDialogCaption,
                                                322,
                                                234,
                                                "MS Sans Serif",
                                                8,
                                                /*resizable*/ false,
                                                /*minimizeBox*/ false,
                                                /*maximizeBox*/ false,
                                                /*acceptsFiles*/ false,
                                                /*menuId*/ 0,
                                                kCtlInstall,
                                                kSetupControls,
                                                /*appWindow*/ true};

// Navy dialog with white static text.
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kStaticTextWhite{255, 255, 255};

// The program file's version resource.
inline constexpr int kVersion[4] = {1, 0, 0, 1};
inline constexpr char kVersionText[] = "1, 0, 0, 1";
inline constexpr char kFileDescription[] = "SETUP MFC Application";
inline constexpr char kProductName[] = "Setup Application";

} // namespace velmora::setup_resources
