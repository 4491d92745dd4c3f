/*
 * Ties the program's logic to a Win32 dialog in both directions: window messages become calls on
 * logic_, and the logic's view calls become Win32 calls on window_. Run passes the object along as
 * the dialog's creation parameter, DialogProc keeps it in the window's DWLP_USER slot and sends
 * later messages to Handle. logic_ is used without a check, so SetLogic has to come before Run.
 * PostNotice and RunOnWindowThread hand over heap objects by posted message, and Handle frees
 * them. Drawing goes through paintDc_, which is set while WM_PAINT is handled.
 */
#include "frontend/win32-velmora/MainWindow.h"

#include "app/WallpaperDlg.h"
#include "common/WideName_win32.h"
#include "frontend/win32-velmora/DialogColours.h"
#include "platform/win32/AppsLook.h"
#include "platform/win32/ShellCommands.h"
#include "platform/win32/ShellFileNames.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/WindowTimers.h"
#include "uidata/Resources.h"
#include "uidata/TrayMenu.h"

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstring>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

// Filter pairs as the open-file dialog takes them: text NUL patterns NUL ...
// NUL NUL.
std::string FilterText(std::span<const FileFilter> filters) {
    std::string text;
    for (const FileFilter& filter : filters) {
        text += filter.text;
        text += '\0';
        text += filter.patterns;
        text += '\0';
    }
    // The pair (Bitmaps, *.bmp) gives Bitmaps NUL *.bmp NUL, and this last NUL ends the list. The
    // string has NULs inside, so its length counts, not its first NUL.
    text += '\0';
    return text;
}

} // namespace

// The settling handler reads logic_ when it runs, not here, so the logic may be set after
// construction. It holds this object's address, which therefore must not change.
MainWindow::MainWindow(const Parts& parts)
    : parts_(parts), displays_([this] { logic_->OnDisplayChanged(); }) {
    icon_ = LoadIconA(parts_.instance, MAKEINTRESOURCEA(kIconApp));
    smallIcon_ =
        static_cast<HICON>(LoadImageA(parts_.instance, MAKEINTRESOURCEA(kIconApp), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    // Both members may now hold the same handle.
    if (smallIcon_ == nullptr) smallIcon_ = icon_;
}

void MainWindow::Run() {
    DialogBoxParamA(parts_.instance, MAKEINTRESOURCEA(kDialogMain), nullptr, DialogProc,
                    reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK MainWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Some messages, WM_SETFONT among them, come before WM_INITDIALOG. The slot is still zero
    // then, and they are left to the dialog's default handling.
    if (message == WM_INITDIALOG) {
        // Stored before OnInitDialog runs, because start-up calls send messages back to this
        // procedure.
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        auto* self = reinterpret_cast<MainWindow*>(lParam);
        self->OnInitDialog(window);
        return TRUE;
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, DWLP_USER));
    return self == nullptr ? FALSE : self->Handle(message, wParam, lParam);
}

void MainWindow::OnInitDialog(HWND window) {
    // Comes first: the logic's start-up at the end of this method calls back into view methods
    // that work on window_.
    window_ = window;
    parts_.timers->Attach(window);
    displays_.Attach(window);
    parts_.messages->SetOwner(window);
    parts_.shell->SetOwner(window);
    // Marks the window for second starts that look for it.
    SetPropA(window, kControlWindowProperty, reinterpret_cast<HANDLE>(1));
    // Serves command lines from now on, refusing them until start-up is done.
    control_ = std::make_unique<ControlServer>(
        window, [this](const ControlRequest& request) { return OnControlRequest(request); },
        [window] { PostMessageW(window, kQuitRequestMessage, 0, 0); });
    // Start-up may let messages through before it returns; started_ is still false for those, so
    // OnControlRequest answers them with nothing.
    logic_->OnInitDialog();
    started_ = true;
}

void MainWindow::OnTrayMessage(WPARAM iconId, LPARAM mouseMessage) {
    // No other notification version is asked for when the icon is added, so wParam is the icon's
    // id and lParam the plain mouse message.
    if (iconId != kTrayIconId) return;
    if (mouseMessage == WM_LBUTTONDBLCLK) {
        logic_->OnTrayActivated();
    } else if (mouseMessage == WM_RBUTTONUP) {
        // The message carries no position, so the menu opens where the cursor is now.
        POINT at{};
        GetCursorPos(&at);
        logic_->OnTrayMenu({at.x, at.y});
    }
}

std::optional<std::string> MainWindow::OnControlRequest(const ControlRequest& request) {
    if (!started_ || !onControl_) return std::nullopt;
    return onControl_(request);
}

void MainWindow::PostNotice(const std::string& text) {
    // The post returns before the text is shown, so a heap copy travels with it. Once posted, the
    // copy belongs to the kNoticeMessage case in Handle; if the post fails, it is freed here.
    auto* carried = new std::string(text);
    if (!PostMessageW(window_, kNoticeMessage, 0, reinterpret_cast<LPARAM>(carried))) delete carried;
}

// A notice that needs no answer: the tray icon's balloon where the text fits
// in one, otherwise a message box.
void MainWindow::ShowNotice(const std::string& text) {
    const std::wstring wide = WideName(text);
    const std::wstring title = WideName(kMessageCaption);
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kTrayIconId;
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_WARNING;
    // The strict comparison leaves room for the closing NUL, which the zeroed structure already
    // holds and copy does not write. With 256 characters in szInfo, a text of 255 fits and one of
    // 256 goes to the message box.
    if (wide.size() < std::size(data.szInfo) && title.size() < std::size(data.szInfoTitle)) {
        wide.copy(data.szInfo, wide.size());
        title.copy(data.szInfoTitle, title.size());
        // This fails when the icon is not in the tray, and the message box below takes over.
        if (Shell_NotifyIconW(NIM_MODIFY, &data)) return;
    }
    parts_.messages->Show(text, kMessageCaption, MessageButtons::Ok, MessageIcon::Exclamation);
}

void MainWindow::RunOnWindowThread(std::function<void()> work) {
    // Ownership passes as in PostNotice. The window has to exist: a post to a null handle would
    // land in the calling thread's own queue and never reach Handle.
    auto* posted = new std::function<void()>(std::move(work));
    if (!PostMessageA(window_, kPostedWorkMessage, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
}

void MainWindow::ComeForward() {
    // A minimised window still counts as visible to IsWindowVisible, hence the second test.
    if (!IsWindowVisible(window_) || IsIconic(window_)) return;
    SetForegroundWindow(window_);
}

// TRUE means the message is dealt with, FALSE leaves it to the dialog's default handling as well.
// Colour messages are the exception: their return value is the brush itself.
INT_PTR MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsCtlColorMessage(message))
        return reinterpret_cast<INT_PTR>(CtlColorBrush(message, reinterpret_cast<HDC>(wParam)));
    switch (message) {
    // The high word is 0 for a menu item or a click and 1 for an accelerator. Other notifications,
    // such as a button's BN_SETFOCUS (6), are swallowed without reaching the logic.
    case WM_COMMAND:
        // Menu items, accelerators and the (hidden) buttons; Enter and Esc
        // arrive as kCmdHide and kCmdExit, the close box as kCmdExit.
        if (HIWORD(wParam) <= 1 || HIWORD(wParam) == BN_CLICKED) logic_->OnCommand(LOWORD(wParam));
        return TRUE;
    case WM_TIMER:
        // The settling timer is asked first, so its id never reaches the logic as one of its own
        // timers.
        if (!displays_.OnTimer(wParam)) logic_->OnTimer(static_cast<unsigned>(wParam));
        return TRUE;
    case kTrayMessage:
        OnTrayMessage(wParam, lParam);
        return TRUE;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) logic_->OnMinimised();
        return FALSE;
    case kControlRequestMessage:
        if (control_) control_->Deliver(lParam);
        return TRUE;
    case kNoticeMessage: {
        // Takes over the string from PostNotice, so it is freed on every way out of this block.
        const std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(lParam));
        if (text) ShowNotice(*text);
        return TRUE;
    }
    case kQuitRequestMessage:
        // Goes straight to the handler, past the started_ test in OnControlRequest, and drops the
        // answer.
        if (onControl_) onControl_({ControlVerb::Quit, {}});
        return TRUE;
    case kPostedWorkMessage: {
        const std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lParam));
        // Calling an empty function object would throw, so both the pointer and its content are
        // tested.
        if (work && *work) (*work)();
        return TRUE;
    }
    case WM_CONTEXTMENU:
        // LOWORD is unsigned, but a point on a monitor left of or above the main one is negative:
        // 65436 becomes -100 through the cast to short. A menu asked for by keyboard arrives as
        // (-1, -1).
        logic_->OnContextMenu({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return TRUE;
    case WM_HELP:
        logic_->OnHelpInfo();
        return TRUE;
    case WM_DISPLAYCHANGE:
        displays_.Changed();
        return TRUE;
    case WM_SETTINGCHANGE:
        // This message announces many kinds of settings, so the look is read again only when
        // lParam names it.
        if (win32::NamesLookChange(lParam)) logic_->OnLookChanged(win32::AppsLook().Current());
        return FALSE;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case WM_QUERYDRAGICON:
        SetWindowLongPtrA(window_, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(icon_));
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also marks the window as painted; without it WM_PAINT would come again at
        // once. DrawIcon and DrawPicture work between here and EndPaint, and do nothing once
        // paintDc_ is null again.
        paintDc_ = BeginPaint(window_, &paint);
        logic_->OnPaint();
        EndPaint(window_, &paint);
        paintDc_ = nullptr;
        return TRUE;
    }
    }
    return FALSE;
}

void MainWindow::OnDropFiles(HDROP drop) {
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::string path = win32::DroppedFileName(drop, i);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    // Frees the system's drop data, so the names have to be copied before this. The logic is
    // called even when no name was kept.
    DragFinish(drop);
    logic_->OnDropFiles(paths);
}

DialogHost MainWindow::Host() const { return {parts_.instance, window_, parts_.messages}; }

// -------------------------------------------------------------- window

void MainWindow::ShowNormal() { ShowWindow(window_, SW_SHOWNORMAL); }
void MainWindow::Hide() { ShowWindow(window_, SW_HIDE); }
bool MainWindow::IsMinimised() { return IsIconic(window_) != FALSE; }
void MainWindow::SetTitle(const std::string& title) {
    // Every paint sets the title; setting an unchanged one would only redraw
    // the caption from inside WM_PAINT, over and over.
    char current[512] = {};
    // The buffer holds at most 511 characters, so a length of 511 may be a cut title and is not
    // compared. Up to 510 the text is whole, and an equal one ends the method here.
    const int length = GetWindowTextA(window_, current, sizeof current);
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof current - 1 && title == current) return;
    SetWindowTextA(window_, title.c_str());
}

void MainWindow::SetIcons() {
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
}

void MainWindow::HideControl(int controlId) { ShowWindow(GetDlgItem(window_, controlId), SW_HIDE); }
void MainWindow::Invalidate() { InvalidateRect(window_, nullptr, TRUE); }
void MainWindow::DestroyWindow() {
    // A window's properties have to be removed before it is destroyed; from here on a second start
    // no longer finds this one by the mark.
    RemovePropA(window_, kControlWindowProperty);
    ::DestroyWindow(window_);
}
// The leading :: reaches the system's function; without it the method would call itself.
void MainWindow::ExitProcess(int exitCode) { ::ExitProcess(static_cast<UINT>(exitCode)); }

// ------------------------------------------------------------ painting

PixelSize MainWindow::ClientSize() {
    RECT client{};
    GetClientRect(window_, &client);
    return {client.right - client.left, client.bottom - client.top};
}

PixelSize MainWindow::IconSize() { return {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)}; }

void MainWindow::DrawIcon(int x, int y) {
    if (paintDc_) ::DrawIcon(paintDc_, x, y, icon_);
}

void MainWindow::DrawPicture(const DibFrame& frame) {
    // No colour table is copied below, so the frame has to be of a depth that needs none, such as
    // 24 bits.
    if (!paintDc_ || !frame.bits) return;
    BITMAPINFO info{};
    BITMAPINFOHEADER& header = info.bmiHeader;
    header.biSize = sizeof header;
    header.biWidth = frame.header.biWidth;
    // The height has to be positive, meaning rows stored bottom up: it is also passed as an
    // unsigned count of lines.
    header.biHeight = frame.header.biHeight;
    header.biPlanes = frame.header.biPlanes;
    header.biBitCount = frame.header.biBitCount;
    header.biCompression = frame.header.biCompression;
    header.biSizeImage = frame.header.biSizeImage;
    // 1:1 at the client area's top-left corner; the device clips the rest.
    SetDIBitsToDevice(paintDc_, 0, 0, static_cast<DWORD>(header.biWidth), static_cast<DWORD>(header.biHeight),
                      0, 0, 0, static_cast<UINT>(header.biHeight), frame.bits, &info, DIB_RGB_COLORS);
}

// --------------------------------------------------------- wait cursor

void MainWindow::BeginWaitCursor() { formerCursor_ = SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
// Puts back what BeginWaitCursor replaced. The two do not nest: a second begin would save the wait
// cursor as the former one.
void MainWindow::EndWaitCursor() { SetCursor(formerCursor_); }

// --------------------------------------------------------- file dialog

std::optional<std::string> MainWindow::ChooseFileToOpen(const std::string& title,
                                                        std::span<const FileFilter> filters) {
    return win32::AskFileToOpen(window_, title, FilterText(filters));
}

// ------------------------------------------------------- modal dialogs

int MainWindow::RunImageListDialog(CImageListDlg& dialog) {
    return win32::RunImageListDialog(Host(), dialog);
}
int MainWindow::RunOptionsDialog(COptionsDlg& dialog) { return win32::RunOptionsDialog(Host(), dialog); }
int MainWindow::RunAboutDialog(CAboutDlg& dialog) { return win32::RunAboutDialog(Host(), dialog); }
int MainWindow::RunDisplayDialog(CDisplayDlg& dialog) { return win32::RunDisplayDialog(Host(), dialog); }
int MainWindow::RunFoldersDialog(CFoldersDlg& dialog) { return win32::RunFoldersDialog(Host(), dialog); }

// ---------------------------------------------------------------- tray

void MainWindow::AddTrayIcon(const std::string& tip) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kTrayIconId;
    data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = smallIcon_;
    // Copies at most one byte less than the field holds; the zeroed structure supplies the closing
    // NUL for a tip that is cut.
    std::strncpy(data.szTip, tip.c_str(), sizeof data.szTip - 1);
    Shell_NotifyIconA(NIM_ADD, &data);
}

void MainWindow::SetTrayTip(const std::string& tip) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kTrayIconId;
    // Window and id pick out the icon, and this flag alone leaves its picture and callback message
    // as they were.
    data.uFlags = NIF_TIP;
    std::strncpy(data.szTip, tip.c_str(), sizeof data.szTip - 1);
    Shell_NotifyIconA(NIM_MODIFY, &data);
}

void MainWindow::ShowPaused(bool paused) { SetTrayTip(TrayTip(paused)); }

void MainWindow::RemoveTrayIcon() {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kTrayIconId;
    Shell_NotifyIconA(NIM_DELETE, &data);
}

// -------------------------------------------------------- context menu

ScreenRect MainWindow::ClientRectOnScreen() {
    RECT client{};
    GetClientRect(window_, &client);
    POINT topLeft{client.left, client.top};
    POINT bottomRight{client.right, client.bottom};
    ClientToScreen(window_, &topLeft);
    ClientToScreen(window_, &bottomRight);
    // A client area of 300 by 200 whose corner lies at (50, 80) gives (50, 80, 350, 280); right
    // and bottom are just outside it.
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void MainWindow::TrackPopupMenu(const MenuPopup& popup, ScreenPoint at) {
    // The popup is recognised by its address, not its content: a copy of a kMainMenu entry would
    // be built by TrackBuiltMenu instead.
    const bool ofMenuBar = &popup >= std::begin(kMainMenu) && &popup < std::end(kMainMenu);
    if (!ofMenuBar) {
        TrackBuiltMenu(popup, at);
        return;
    }
    HMENU menu = LoadMenuA(parts_.instance, MAKEINTRESOURCEA(kMenuMain));
    if (menu == nullptr) return;
    // The entry's position in kMainMenu picks the submenu, so the table and the menu resource have
    // to keep the same order. The third entry gives index 2.
    int index = 0;
    for (const MenuPopup& candidate : kMainMenu) {
        if (&candidate == &popup) break;
        ++index;
    }
    // The chosen item arrives as WM_COMMAND, as from the menu bar.
    if (HMENU sub = GetSubMenu(menu, index))
        ::TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
    // The loaded menu belongs to no window, so it is freed here, its submenus with it.
    DestroyMenu(menu);
}

// A menu that is not in the resources (the tray menu), built from its
// description. The pause item's text says what it does, without a check
// mark ("Resume changes" checked would read as "resuming is on").
void MainWindow::TrackBuiltMenu(const MenuPopup& popup, ScreenPoint at) {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    for (const MenuItem& item : popup.items) {
        if (item.IsSeparator()) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        // The id comes back as WM_COMMAND with a high word of 0, which Handle passes to the logic.
        AppendMenuA(menu, MF_STRING, item.id, item.text);
    }
    // The menu closes when the user clicks elsewhere only if the window is
    // in the foreground, and the message after it lets it close at once.
    SetForegroundWindow(window_);
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
    PostMessageA(window_, WM_NULL, 0, 0);
    // The choice is posted as a bare id, so the menu is no longer needed when it is handled.
    DestroyMenu(menu);
}

} // namespace velmora::win32
