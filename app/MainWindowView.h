// What the main window's logic (CWallpaperDlg) asks of the window that shows
// it. A front end implements this for its toolkit, builds the window from
// template kDialogMain and menu kMenuMain (uidata/Resources.h), and forwards the user's and
// the system's events to the CWallpaperDlg handlers:
//
//   window created           -> OnInitDialog(), then show the window, as
//                               the system shows a visible template after
//                               its initialisation (OnInitDialog's own
//                               Hide comes before that); the hide timer
//                               hides it 500 ms later
//   a command (menu bar, context menu, hidden button, Enter = 1, Esc and
//   the close box = 2)       -> OnCommand(id)
//   timer expiry             -> OnTimer(id)   (Services::timers starts them)
//   tray icon double click   -> OnTrayActivated() (a single activation
//                               where the tray host reports no double click)
//   tray icon menu request   -> OnTrayMenu(point in screen coordinates),
//                               where the front end does not show the
//                               tray menu itself; one that does renders
//                               TrayMenuNow() each time the menu opens
//   window minimised         -> OnMinimised()
//   context-menu request     -> OnContextMenu(point in screen coordinates)
//   F1                       -> OnHelpInfo()
//   files or folders dropped -> OnDropFiles(paths)
//   paint                    -> OnPaint()
//
// Message boxes go through Services::messages, not through this view.
#pragma once

#include "uidata/Resources.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velmora {

class CImageListDlg;
class COptionsDlg;
class CAboutDlg;
class CDisplayDlg;
class CFoldersDlg;

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// Left and top edges belong to the rectangle, right and bottom do not.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(ScreenPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The 40-byte display header of a bottom-up 24-bit DIB.
struct DibHeader {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0; // positive: rows stored bottom-up
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 24;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

// A picture to paint: `header` describes it; `bits` holds header.biHeight
// rows of `stride` bytes, the bottom row first, each pixel blue, green, red.
// Valid only during the call that receives it.
struct DibFrame {
    DibHeader header;
    const std::uint8_t* bits = nullptr;
    std::int32_t stride = 0;
};

// The id of the one tray icon.
inline constexpr unsigned kTrayIconId = 1;

class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    // ------------------------------------------------------------ window
    // Shows the window at its normal size: restores it when minimised and
    // activates it (SW_SHOWNORMAL).
    virtual void ShowNormal() = 0;
    // Hides the window; it keeps its minimised state and has no taskbar
    // button while hidden.
    virtual void Hide() = 0;
    virtual bool IsMinimised() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Sets the window's big and small icons to the application icon (kIconApp).
    virtual void SetIcons() = 0;
    // Hides one control of template kDialogMain for good (kCtlStartPicture).
    virtual void HideControl(int controlId) = 0;
    // Invalidates the whole client area with erasing; OnPaint follows.
    virtual void Invalidate() = 0;
    // Destroys the window (before the process ends).
    virtual void DestroyWindow() = 0;
    // Ends the process with `exitCode` now; it does not return in the
    // program (test views record the call and return).
    virtual void ExitProcess(int exitCode) = 0;

    // ----------------------------------------------------------- painting
    // Called only from inside OnPaint.
    virtual PixelSize ClientSize() = 0;
    virtual PixelSize IconSize() = 0;
    // Draws the application icon with its top-left corner at (x, y) of the
    // client area (the minimised window).
    virtual void DrawIcon(int x, int y) = 0;
    // Draws `frame` 1:1 with its top-left corner at the client area's
    // top-left corner; what lies beyond the client area is cut off.
    virtual void DrawPicture(const DibFrame& frame) = 0;

    // ------------------------------------------------------ wait cursor
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // ------------------------------------------------------ file dialog
    // The open-file dialog owned by the window: existing files only, one at
    // a time, no default extension, `filters` offered with the first
    // selected. The chosen full path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(const std::string& title,
                                                        std::span<const FileFilter> filters) = 0;

    // -------------------------------------------------- modal dialogs
    // Each runs the dialog modally, owned by the main window, with its logic
    // object: the view calls the logic's OnInitDialog(itself) when the
    // dialog opens and its handlers on the user's actions; the logic ends
    // the run through DialogView::EndDialog. Returns kIdOk or kIdCancel.
    // Timers and tray notifications keep reaching the main window meanwhile.
    virtual int RunImageListDialog(CImageListDlg& dialog) = 0;
    virtual int RunOptionsDialog(COptionsDlg& dialog) = 0;
    virtual int RunAboutDialog(CAboutDlg& dialog) = 0;
    virtual int RunDisplayDialog(CDisplayDlg& dialog) = 0;
    virtual int RunFoldersDialog(CFoldersDlg& dialog) = 0;

    // ----------------------------------------------------------- tray
    // Adds the notification-area icon (kTrayIconId, the application icon) with the
    // tooltip `tip`; a left double click reaches OnTrayActivated. A
    // refusal is not reported.
    virtual void AddTrayIcon(const std::string& tip) = 0;
    virtual void RemoveTrayIcon() = 0;
    // Timed changes were paused or resumed (only where pausing is offered):
    // the tray's tooltip and menu show which. Nothing to do by default.
    virtual void ShowPaused(bool /*paused*/) {}

    // ------------------------------------------------------ context menu
    // The client area in screen coordinates.
    virtual ScreenRect ClientRectOnScreen() = 0;
    // Shows `popup` with its top-left corner at `at`, choosable with either
    // mouse button, owned by the main window; the chosen item reaches the
    // logic as OnCommand(id) (after this call returns or from inside it).
    virtual void TrackPopupMenu(const MenuPopup& popup, ScreenPoint at) = 0;
};

} // namespace velmora
