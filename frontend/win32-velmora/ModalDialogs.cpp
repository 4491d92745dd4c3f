#include "frontend/win32-velmora/ModalDialogs.h"

#include "dialogs/AboutDlg.h"
#include "dialogs/DialogView.h"
#include "dialogs/ImageListDlg.h"
#include "dialogs/OptionsDlg.h"
#include "frontend/win32-velmora/DialogColours.h"
#include "platform/win32/Win32Dialogs.h"
#include "uidata/Resources.h"

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

std::string WindowText(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

// The common controls of a dialog, by template id, on its window.
template <class View>
class DialogWindow : public View {
public:
    explicit DialogWindow(const DialogTemplate& dialog) : template_(dialog) {}
    void Attach(HWND window) { window_ = window; }
    HWND Window() const { return window_; }
    HWND Control(int id) const { return GetDlgItem(window_, id); }

    void EndDialog(int result) override { ::EndDialog(window_, result); }
    void SetControlText(int id, const std::string& text) override {
        SetDlgItemTextA(window_, id, text.c_str());
    }
    std::string ControlText(int id) override { return WindowText(Control(id)); }
    void SetChecked(int id, bool checked) override {
        if (checked && IsRadioButton(id))
            for (const ControlTemplate& control : template_.controls)
                if (control.kind == ControlKind::RadioButton && control.id != id)
                    CheckDlgButton(window_, control.id, BST_UNCHECKED);
        CheckDlgButton(window_, id, checked ? BST_CHECKED : BST_UNCHECKED);
    }
    bool IsChecked(int id) override { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }
    void EnableControl(int id, bool enabled) override { EnableWindow(Control(id), enabled ? TRUE : FALSE); }
    void FocusControl(int id) override {
        SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(id)), TRUE);
    }

private:
    bool IsRadioButton(int id) const {
        for (const ControlTemplate& control : template_.controls)
            if (control.id == id) return control.kind == ControlKind::RadioButton;
        return false;
    }

    const DialogTemplate& template_;
    HWND window_ = nullptr;
};

class ImageListWindow final : public DialogWindow<ImageListDialogView> {
public:
    ImageListWindow() : DialogWindow(kImageListDialog) {}
    HWND List() const { return Control(kCtlImageList); }
    void AddListItem(const std::string& text) override {
        SendMessageA(List(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    void DeleteListItem(int index) override {
        SendMessageA(List(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        SendMessageA(List(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    int ListItemCount() override { return static_cast<int>(SendMessageA(List(), LB_GETCOUNT, 0, 0)); }
    std::string ListItemText(int index) override {
        const LRESULT length = SendMessageA(List(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length == LB_ERR) return {};
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        const LRESULT copied = SendMessageA(List(), LB_GETTEXT, static_cast<WPARAM>(index),
                                            reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
        return text;
    }
    int SelectedListItem() override {
        const LRESULT selected = SendMessageA(List(), LB_GETCURSEL, 0, 0);
        return selected == LB_ERR ? -1 : static_cast<int>(selected);
    }
};

using Handler = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

struct Session {
    const DialogHost* host;
    Handler handle;
};

INT_PTR CALLBACK SessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        auto* session = reinterpret_cast<Session*>(lParam);
        // The dialog's own message boxes are modal to it.
        if (session->host->messages) session->host->messages->SetOwner(window);
    }
    auto* session = reinterpret_cast<Session*>(GetWindowLongPtrA(window, DWLP_USER));
    if (session == nullptr) return FALSE;
    if (IsCtlColorMessage(message))
        return reinterpret_cast<INT_PTR>(CtlColorBrush(message, reinterpret_cast<HDC>(wParam)));
    return session->handle(window, message, wParam, lParam);
}

int Run(const DialogHost& host, int templateId, Handler handler) {
    Session session{&host, std::move(handler)};
    const INT_PTR result = DialogBoxParamA(host.instance, MAKEINTRESOURCEA(templateId), host.owner,
                                           SessionProc, reinterpret_cast<LPARAM>(&session));
    if (host.messages) host.messages->SetOwner(host.owner);
    return result == kIdOk ? kIdOk : kIdCancel;
}

// The (id, notification) of a WM_COMMAND.
unsigned CommandId(WPARAM wParam) { return LOWORD(wParam); }
unsigned Notification(WPARAM wParam) { return HIWORD(wParam); }

// F1, OK (Enter) and Cancel (Esc, close box): every dialog hands them to
// its logic alike.
template <class Logic>
bool HandleCommon(Logic& logic, UINT message, WPARAM wParam) {
    if (message == WM_HELP) {
        logic.OnHelpInfo();
        return true;
    }
    if (message != WM_COMMAND) return false;
    if (CommandId(wParam) == kIdOk) {
        logic.OnOK();
        return true;
    }
    if (CommandId(wParam) == kIdCancel) {
        logic.OnCancel();
        return true;
    }
    return false;
}

} // namespace

int RunOptionsDialog(const DialogHost& host, COptionsDlg& logic) {
    DialogWindow<OptionsDialogView> view(kOptionsDialog);
    return Run(host, kDialogOptions, [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (HandleCommon(logic, message, wParam)) return TRUE;
        switch (message) {
        case WM_INITDIALOG:
            view.Attach(window);
            return logic.OnInitDialog(view) ? TRUE : FALSE;
        case WM_COMMAND:
            switch (CommandId(wParam)) {
            case kCtlOptionsHelp:
                logic.OnOptionsHelp();
                return TRUE;
            case kCtlRadioMinutes:
                if (Notification(wParam) == BN_CLICKED) logic.OnRadioMinutes();
                return TRUE;
            case kCtlRadioDaily:
                if (Notification(wParam) == BN_CLICKED) logic.OnRadioDaily();
                return TRUE;
            case kCtlRadioEachRun:
                if (Notification(wParam) == BN_CLICKED) logic.OnRadioEachRun();
                return TRUE;
            case kCtlMinutes:
                if (Notification(wParam) == EN_CHANGE) logic.OnChangeMinutes();
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    });
}

int RunImageListDialog(const DialogHost& host, CImageListDlg& logic) {
    ImageListWindow view;
    return Run(host, kDialogImageList, [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (HandleCommon(logic, message, wParam)) return TRUE;
        switch (message) {
        case WM_INITDIALOG:
            view.Attach(window);
            logic.OnInitDialog(view);
            // The focus starts on "Back to Main".
            SetFocus(view.Control(kImageListDialog.initialFocus));
            return FALSE;
        case WM_DROPFILES:
            DragFinish(reinterpret_cast<HDROP>(wParam));
            logic.OnDropFiles();
            return TRUE;
        case WM_COMMAND:
            switch (CommandId(wParam)) {
            case kCtlDeleteSelection:
                logic.OnDeleteSelection();
                return TRUE;
            case kCtlViewFullImage:
                logic.OnViewFullImage();
                return TRUE;
            case kCtlPowerEdit:
                logic.OnPowerEdit();
                return TRUE;
            case kCtlImageList:
                if (Notification(wParam) == LBN_DBLCLK) logic.OnViewFullImage();
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    });
}

int RunAboutDialog(const DialogHost& host, CAboutDlg& logic) {
    DialogWindow<AboutDialogView> view(kAboutDialog);
    return Run(host, kDialogAbout, [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (HandleCommon(logic, message, wParam)) return TRUE;
        switch (message) {
        case WM_INITDIALOG:
            view.Attach(window);
            return logic.OnInitDialog(view) ? TRUE : FALSE;
        case WM_ERASEBKGND:
            return TRUE; // the picture covers the whole client area
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            if (HBITMAP picture = LoadBitmapA(host.instance, MAKEINTRESOURCEA(kBitmapAboutBackground))) {
                BITMAP info{};
                GetObjectA(picture, sizeof info, &info);
                HDC memory = CreateCompatibleDC(dc);
                HGDIOBJ former = SelectObject(memory, picture);
                StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, info.bmWidth, info.bmHeight,
                           SRCCOPY);
                SelectObject(memory, former);
                DeleteDC(memory);
                DeleteObject(picture);
            }
            HGDIOBJ formerFont =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
            TEXTMETRICA metrics{};
            GetTextMetricsA(dc, &metrics);
            SetBkMode(dc, TRANSPARENT);
            for (const AboutTextRow& row : logic.TextRows(metrics.tmHeight + metrics.tmExternalLeading)) {
                SetTextColor(dc, RGB(row.colour.red, row.colour.green, row.colour.blue));
                TextOutA(dc, row.x, row.y, row.text.c_str(), static_cast<int>(row.text.size()));
            }
            SelectObject(dc, formerFont);
            EndPaint(window, &paint);
            return TRUE;
        }
        }
        return FALSE;
    });
}

} // namespace velmora::win32
