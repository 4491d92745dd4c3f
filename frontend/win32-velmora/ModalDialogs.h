// The Options, Image List, About, Display and Folders dialogs as Win32
// dialogs on their templates (kDialogOptions, kDialogImageList, kDialogAbout,
// kDialogDisplay, kDialogFolders): each runs modally with DialogBoxParamA, owned by the
// main window, and forwards its messages to the dialog's logic object. The
// modal loop keeps dispatching the main window's timer and tray messages.
#pragma once

#include <windows.h>

namespace velmora {
class CAboutDlg;
class CDisplayDlg;
class CFoldersDlg;
class CImageListDlg;
class COptionsDlg;
} // namespace velmora

namespace velmora::win32 {

class Win32MessageBoxes;

// Where the dialogs come from and who owns them and their message boxes.
struct DialogHost {
    HINSTANCE instance = nullptr;
    HWND owner = nullptr;                  // the main window
    Win32MessageBoxes* messages = nullptr; // owned by the open dialog meanwhile
};

int RunOptionsDialog(const DialogHost& host, COptionsDlg& logic);
int RunImageListDialog(const DialogHost& host, CImageListDlg& logic);
int RunAboutDialog(const DialogHost& host, CAboutDlg& logic);
int RunDisplayDialog(const DialogHost& host, CDisplayDlg& logic);
int RunFoldersDialog(const DialogHost& host, CFoldersDlg& logic);

} // namespace velmora::win32
