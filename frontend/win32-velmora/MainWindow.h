// velmora's main window on Win32: a dialog on template kDialogMain (menu kMenuMain),
// driven by CWallpaperDlg through MainWindowView. Its modal loop is the
// program's message loop; the tray icon reports to it with WM_USER + 1, and
// the command line's control requests arrive through ControlServer's pipe.
#pragma once

#include "app/MainWindowView.h"
#include "frontend/win32-velmora/ControlChannel.h"
#include "frontend/win32-velmora/DisplayChanges.h"
#include "frontend/win32-velmora/ModalDialogs.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace velmora {
class CWallpaperDlg;
}

namespace velmora::win32 {

class ShellCommands;
class WindowTimers;

inline constexpr UINT kTrayMessage = WM_USER + 1;
// A quit request, carried out once its acknowledgement has left.
inline constexpr UINT kQuitRequestMessage = WM_APP + 1;
// A notice for the user (see PostNotice); WM_APP + 2 is the control pipe's.
inline constexpr UINT kNoticeMessage = WM_APP + 3;
// Work handed to the window's thread by another thread (RunOnWindowThread).
inline constexpr UINT kPostedWorkMessage = WM_APP + 4;

class MainWindow final : public MainWindowView {
public:
    struct Parts {
        HINSTANCE instance = nullptr;
        WindowTimers* timers = nullptr;
        Win32MessageBoxes* messages = nullptr;
        ShellCommands* shell = nullptr;
    };
    explicit MainWindow(const Parts& parts);

    void SetLogic(CWallpaperDlg* logic) { logic_ = logic; }
    // Carries out the command line's requests once start-up is done.
    void SetControlHandler(ControlHandler handler) { onControl_ = std::move(handler); }
    // Shows `text` as a notice (the tray icon's balloon, or a message box
    // when it does not fit in one) from the window's own loop, after
    // whatever is running now; callable from any thread.
    void PostNotice(const std::string& text);
    // A second start asked this instance to come forward: activates the
    // window when it is shown; a hidden window stays hidden.
    void ComeForward();
    // Runs `work` on the window's thread from its message loop; may be
    // called from any thread once the window exists.
    void RunOnWindowThread(std::function<void()> work);
    // Creates the window and runs its message loop; it returns only if the
    // dialog ends some other way than through the Exit command.
    void Run();

    void ShowNormal() override;
    void Hide() override;
    bool IsMinimised() override;
    void SetTitle(const std::string& title) override;
    void SetIcons() override;
    void HideControl(int controlId) override;
    void Invalidate() override;
    void DestroyWindow() override;
    void ExitProcess(int exitCode) override;

    PixelSize ClientSize() override;
    PixelSize IconSize() override;
    void DrawIcon(int x, int y) override;
    void DrawPicture(const DibFrame& frame) override;

    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    std::optional<std::string> ChooseFileToOpen(const std::string& title,
                                                std::span<const FileFilter> filters) override;

    int RunImageListDialog(CImageListDlg& dialog) override;
    int RunOptionsDialog(COptionsDlg& dialog) override;
    int RunAboutDialog(CAboutDlg& dialog) override;
    int RunDisplayDialog(CDisplayDlg& dialog) override;
    int RunFoldersDialog(CFoldersDlg& dialog) override;

    void AddTrayIcon(const std::string& tip) override;
    void RemoveTrayIcon() override;
    void ShowPaused(bool paused) override;

    ScreenRect ClientRectOnScreen() override;
    void TrackPopupMenu(const MenuPopup& popup, ScreenPoint at) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog(HWND window);
    void OnDropFiles(HDROP drop);
    void OnTrayMessage(WPARAM iconId, LPARAM mouseMessage);
    std::optional<std::string> OnControlRequest(const ControlRequest& request);
    void SetTrayTip(const std::string& tip);
    void ShowNotice(const std::string& text);
    void TrackBuiltMenu(const MenuPopup& popup, ScreenPoint at);
    DialogHost Host() const;

    Parts parts_;
    CWallpaperDlg* logic_ = nullptr;
    ControlHandler onControl_;
    std::unique_ptr<ControlServer> control_;
    DisplayChanges displays_;
    bool started_ = false; // the logic's start-up is done
    HWND window_ = nullptr;
    HICON icon_ = nullptr;      // the system's large size
    HICON smallIcon_ = nullptr; // the system's small size: title bar and tray
    HDC paintDc_ = nullptr;     // valid while WM_PAINT is handled
    HCURSOR formerCursor_ = nullptr;
};

} // namespace velmora::win32
