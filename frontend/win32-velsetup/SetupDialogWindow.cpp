/*
 * Runs the installer's modal dialog and stands between its controls and the attached logic.
 * Commands travel from the dialog procedure through HandleMessage to the logic, which answers by
 * calling the setters, and these act on the controls directly. The window handle is set at
 * WM_INITDIALOG and cleared at WM_DESTROY, so the setters have a dialog to work on only between
 * the two. The logic must be attached before Run, because WM_INITDIALOG already hands control to
 * it.
 */
#include "frontend/win32-velsetup/SetupDialogWindow.h"

#include "platform/win32/ControlEvents.h"
#include "platform/win32/DriveSurvey.h"
#include "platform/win32/ListBoxExtent.h"
#include "setup/SetupDialog.h"
#include "uidata/SetupResources.h"

#include <commctrl.h>
#include <objbase.h>

namespace velmora {
namespace {

using namespace setup_resources;

constexpr COLORREF ToColorRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

} // namespace

SetupDialogWindow::SetupDialogWindow(HINSTANCE instance, std::function<void(HWND)> windowChanged)
    : instance_(instance),
      windowChanged_(std::move(windowChanged)),
      icon_(LoadIconA(instance, MAKEINTRESOURCEA(kIconApp))) {}

SetupDialogWindow::~SetupDialogWindow() {
    // The brush outlives the dialog, because the dialog paints with it until it is gone.
    if (backgroundBrush_) DeleteObject(backgroundBrush_);
}

void SetupDialogWindow::Run() {
    // Blocks until EndDialog; `this` arrives as the lParam of WM_INITDIALOG.
    DialogBoxParamA(instance_, MAKEINTRESOURCEA(kDialogSetup), nullptr, &SetupDialogWindow::DialogProc,
                    reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK SetupDialogWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<SetupDialogWindow*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<SetupDialogWindow*>(lParam);
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        self->hwnd_ = hwnd;
    }
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG; no object is stored
    // yet, so they get the default handling.
    if (!self) return FALSE;
    return self->HandleMessage(message, wParam);
}

INT_PTR SetupDialogWindow::HandleMessage(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE; // the focus starts on the first visible tab stop: Install
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (logic_) logic_->OnCommand(id, win32::EventOf(kSetupDialog, id, HIWORD(wParam)));
        return TRUE;
    }
    case WM_CLOSE:
        // The close box acts as the Cancel button.
        if (logic_) logic_->OnCommand(kIdCancel, ControlEvent::Clicked);
        return TRUE;
    case WM_CTLCOLORDLG:
        // For the colour messages a dialog procedure returns the brush itself instead of TRUE.
        return reinterpret_cast<INT_PTR>(backgroundBrush_);
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Without this the text would be drawn on a box of the device context's background colour
        // instead of the navy brush.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ToColorRef(kStaticTextWhite));
        return reinterpret_cast<INT_PTR>(backgroundBrush_);
    }
    case WM_PAINT:
        // FALSE leaves the painting to the dialog manager.
        return OnPaint() ? TRUE : FALSE;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<INT_PTR>(icon_);
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    default:
        return FALSE;
    }
}

void SetupDialogWindow::OnInitDialog() {
    SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    // Told before the logic starts, so that a message box raised during its start already has this
    // dialog as owner.
    if (windowChanged_) windowChanged_(hwnd_);
    if (!backgroundBrush_) backgroundBrush_ = CreateSolidBrush(ToColorRef(kNavy));
    // The folder browser and the start of the installed program need COM on
    // this thread; it is released when the dialog goes.
    comStarted_ = SUCCEEDED(CoInitialize(nullptr));
    // The survey runs here, before the dialog is first shown; its lines fill
    // the (hidden) drive list.
    if (logic_) logic_->OnInitDialog();
}

bool SetupDialogWindow::OnPaint() {
    if (!IsIconic(hwnd_)) return false; // painted as any dialog
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    // Lets the window fill the background behind the icon first.
    SendMessageA(hwnd_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(hwnd_, &client);
    // Centres the icon, with an odd remainder rounded up: a client width of 37 and an icon width
    // of 32 give (37 - 32 + 1) / 2 = 3.
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, icon_);
    EndPaint(hwnd_, &paint);
    return true;
}

void SetupDialogWindow::OnDestroy() {
    // Only a successful CoInitialize may be balanced. S_FALSE, meaning COM was already started on
    // this thread, counts as success and needs its CoUninitialize too.
    if (comStarted_) CoUninitialize();
    comStarted_ = false;
    if (windowChanged_) windowChanged_(nullptr);
    hwnd_ = nullptr;
}

void SetupDialogWindow::SetItemText(int id, const std::string& text) {
    SetDlgItemTextA(hwnd_, id, text.c_str());
}

void SetupDialogWindow::SetCaption(const std::string& text) { SetWindowTextA(hwnd_, text.c_str()); }
void SetupDialogWindow::SetProductLine(const std::string& text) { SetItemText(kCtlProductLine, text); }
void SetupDialogWindow::SetTargetText(const std::string& text) { SetItemText(kCtlTargetDir, text); }

void SetupDialogWindow::SetStatus(const std::string& text) {
    SetItemText(kCtlStatus, text);
    // The install sequence runs inside a button handler: show each status
    // at once rather than when the handler returns.
    UpdateWindow(GetDlgItem(hwnd_, kCtlStatus));
}

void SetupDialogWindow::AddDriveLine(const std::string& line) {
    HWND list = GetDlgItem(hwnd_, kCtlDriveList);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    // A list box does not widen its horizontal scroll range by itself when a longer line is added.
    win32::WidenListExtentFor(list, line);
}

void SetupDialogWindow::ShowDriveList() { ShowWindow(GetDlgItem(hwnd_, kCtlDriveList), SW_SHOW); }

void SetupDialogWindow::SetProgressRange(int low, int high) {
    // Both limits travel as 16-bit halves of one parameter, so they must fit: 70000 would arrive
    // as 4464.
    SendDlgItemMessageA(hwnd_, kCtlProgress, PBM_SETRANGE, 0, MAKELPARAM(low, high));
}

void SetupDialogWindow::SetProgressPosition(int position) {
    HWND bar = GetDlgItem(hwnd_, kCtlProgress);
    SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    // Repaints now, since the message loop may not run again until the install handler returns.
    UpdateWindow(bar);
}

void SetupDialogWindow::ShowProgress() {
    HWND bar = GetDlgItem(hwnd_, kCtlProgress);
    ShowWindow(bar, SW_SHOWNORMAL);
    UpdateWindow(bar);
}

void SetupDialogWindow::SetCancelText(const std::string& text) { SetItemText(kIdCancel, text); }

void SetupDialogWindow::HideInstallButton() { ShowWindow(GetDlgItem(hwnd_, kCtlInstall), SW_HIDE); }

void SetupDialogWindow::QuestionBeep() { MessageBeep(MB_ICONQUESTION); }

// The shape lasts until a window sets its own cursor, normally at the next mouse movement it
// handles.
void SetupDialogWindow::SetWaitCursor(bool on) { SetCursor(LoadCursor(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

std::optional<std::string> SetupDialogWindow::PickFolder(const std::string& title) {
    return win32::BrowseForFolder(hwnd_, title);
}

// EndDialog only marks the dialog as finished: the calling handler still runs to its end, then the
// modal loop destroys the window and Run returns.
void SetupDialogWindow::CloseDialog() { EndDialog(hwnd_, kIdCancel); }

} // namespace velmora
