// velmora's main window on Qt: template kDialogMain with menu kMenuMain, the hidden
// command buttons, the picture painted 1:1 from the client area's top-left
// corner, the tray icon and the modal dialogs. It only shows things and
// forwards events; CWallpaperDlg decides what they do.
#pragma once

#include "app/MainWindowView.h"
#include "frontend/qt-velmora/TemplateControls.h"
#include "frontend/qt-velmora/TrayIcon.h"
#include "platform/linux/WaylandOutputs.h"

#include <QIcon>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QMenu;
class QMenuBar;
class QPainter;
class QTimer;

namespace velmora {

class CWallpaperDlg;

// The client area: where the picture is painted and the controls live.
class ClientArea : public QWidget {
    Q_OBJECT
public:
    using PaintHandler = std::function<void(QPainter&)>;
    explicit ClientArea(QWidget* parent) : QWidget(parent) {}
    void SetPaintHandler(PaintHandler handler) { onPaint_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintHandler onPaint_;
};

class QtMainWindow : public QMainWindow, public MainWindowView {
    Q_OBJECT
public:
    QtMainWindow();
    ~QtMainWindow() override;

    // The logic the window forwards to; set before Start.
    void SetLogic(CWallpaperDlg* logic) { logic_ = logic; }
    // Runs the logic's start-up, then shows the window.
    void Start();
    // A second start asked this instance to come forward: activates the
    // window when it is shown; a hidden window stays hidden.
    void ComeForward();

    // Shows `text` as a desktop notice (a tray balloon, or a message box
    // without a tray) from the event loop; may be called from any thread.
    void PostNotice(const std::string& text);

    // The command a menu item or hidden button carries reaches the logic.
    void Command(unsigned id);
    // What ExitProcess does once the window has stopped forwarding: by
    // default it ends the application's event loops with the code.
    void SetExitHandler(std::function<void(int)> handler) { exitHandler_ = std::move(handler); }
    // The process was asked to end (with ExitProcess).
    bool ExitRequested() const { return exitRequested_; }
    int ExitCode() const { return exitCode_; }
    // `handler` as an event handler for the window's thread that does
    // nothing once the process was asked to end.
    template <class Handler>
    auto WhileRunning(Handler handler) {
        return [this, handler = std::move(handler)](auto&&... args) {
            if (!exitRequested_) handler(std::forward<decltype(args)>(args)...);
        };
    }
    // Runs `work` on the window's thread from the event loop, unless the
    // process was asked to end by then; may be called from any thread.
    void RunOnWindowThread(std::function<void()> work);

    ClientArea* Client() const { return client_; }
    TemplateControls& Controls() { return *controls_; }
    TrayIcon& Tray() { return *tray_; }
    // Says whether the session has a notification area (TrayIcon::HostPresent
    // unless replaced); asked when the icon is to be added, and then every
    // `interval` until one appears.
    void SetTrayHostProbe(std::function<bool()> probe, int intervalMs = 2000) {
        trayHostProbe_ = std::move(probe);
        trayWaitMs_ = intervalMs;
    }
    // Says whether a minimised window can be brought back on this desktop
    // (linux_desktop::MinimisedWindowsComeBack unless replaced); without a
    // notification area the window is then minimised, else left open.
    void SetMinimisedWindowsProbe(std::function<bool()> probe) { minimisedComeBack_ = std::move(probe); }
    // True while the icon waits for a notification area to appear.
    bool WaitingForTray() const { return !pendingTrayTip_.isNull(); }
    // The tray icon's menu, filled from the logic's TrayMenuNow each time it
    // opens and whenever the pause changes.
    QMenu* TrayMenu() const { return trayMenu_; }

    // ---------------------------------------------------- MainWindowView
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

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenuBar();
    void BuildTrayMenu();
    // The tray menu's items as the logic gives them now.
    void FillTrayMenu();
    void FillMenu(QMenu* menu, const MenuPopup& popup);
    void PaintClient(QPainter& painter);
    void AddTrayIconWhenHostAppears();
    bool Forwarding() const { return logic_ && !exitRequested_; }

    CWallpaperDlg* logic_ = nullptr;
    ClientArea* client_ = nullptr;
    std::unique_ptr<TemplateControls> controls_;
    std::unique_ptr<TrayIcon> tray_;
    QMenu* trayMenu_ = nullptr;
    QIcon icon_;
    QPainter* painter_ = nullptr; // set while the client area paints
    std::function<void(int)> exitHandler_;
    std::function<bool()> trayHostProbe_ = &TrayIcon::HostPresent;
    // Whether the window may be minimised while there is no notification
    // area (the desktop can bring it back).
    bool MinimisingKeepsTheWindow();
    std::function<bool()> minimisedComeBack_ = &linux_desktop::MinimisedWindowsComeBack;
    // Asked once, when the window would first be minimised for want of a tray.
    std::optional<bool> minimiseKeepsWindow_;
    int trayWaitMs_ = 2000;
    QTimer* trayWait_ = nullptr;
    QString pendingTrayTip_; // the tooltip of an icon not added yet (null: none waits)
    bool exitRequested_ = false;
    int exitCode_ = 0;
};

// Qt name filters for the open-file dialog: each shown text as given, its
// patterns matching in any letter case.
QStringList OpenDialogNameFilters(std::span<const FileFilter> filters);

} // namespace velmora
