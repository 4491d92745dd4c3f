/*
 * Runs the program's modal dialogs, joining each one's logic to a view that turns its calls into
 * messages to the controls. A Run...Dialog function builds the view and a handler for the messages
 * special to that dialog, and Run wraps them in a Session that SessionProc finds through
 * DWLP_USER. The handler sees most messages before the common code does, and on WM_INITDIALOG it
 * has to attach the view before the logic uses it. All of this lives on the stack, which holds
 * because DialogBoxParamA returns only when the dialog has ended.
 */
#include "frontend/win32-velmora/ModalDialogs.h"

#include "dialogs/AboutDlg.h"
#include "dialogs/DialogView.h"
#include "dialogs/DisplayDlg.h"
#include "dialogs/FoldersDlg.h"
#include "dialogs/ImageListDlg.h"
#include "dialogs/OptionsDlg.h"
#include "common/WideName_win32.h"
#include "frontend/win32-velmora/DialogColours.h"
#include "platform/win32/ControlEvents.h"
#include "platform/win32/ListBoxExtent.h"
#include "platform/win32/Win32Dialogs.h"
#include "uidata/Resources.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

std::string WindowText(HWND window) {
    // One more than the reported length, for the closing NUL. The report may be larger than the
    // real text, so the string is cut to what was copied: for abc, 4 bytes are set aside and 3
    // kept. A missing control or a failed read gives an empty string.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

// The common controls of a dialog, by template id, on its window.
template <class View>
class DialogWindow : public View {
public:
    // Only a reference is kept, so the template has to outlive the view. Until Attach is called
    // the controls cannot be reached.
    explicit DialogWindow(const DialogTemplate& dialog) : template_(dialog) {}
    void Attach(HWND window) { window_ = window; }
    HWND Window() const { return window_; }
    HWND Control(int id) const { return GetDlgItem(window_, id); }

    // The system's function only marks the dialog as ending; it closes after the current message
    // has been handled. Run turns any result other than kIdOk into kIdCancel.
    void EndDialog(int result) override { ::EndDialog(window_, result); }
    void SetControlText(int id, const std::string& text) override {
        SetDlgItemTextA(window_, id, text.c_str());
    }
    std::string ControlText(int id) override { return WindowText(Control(id)); }
    void SetChecked(int id, bool checked) override {
        // CheckDlgButton changes one button and leaves its neighbours alone, so the others of the
        // radio run are cleared by hand. Checking the second of three clears the first and third,
        // then sets the second. Unchecking touches the named button alone.
        if (checked)
            for (const ControlTemplate& radio : RadioRunOf(template_.controls, id))
                if (radio.id != id) CheckDlgButton(window_, radio.id, BST_UNCHECKED);
        CheckDlgButton(window_, id, checked ? BST_CHECKED : BST_UNCHECKED);
    }
    // A box in the third, undetermined state counts as not checked.
    bool IsChecked(int id) override { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }
    void EnableControl(int id, bool enabled) override { EnableWindow(Control(id), enabled ? TRUE : FALSE); }
    void FocusControl(int id) override {
        // Unlike a bare SetFocus, this message also keeps the default button's frame right and
        // selects an edit field's text. TRUE says that wParam is a control's handle.
        SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(id)), TRUE);
    }

private:
    const DialogTemplate& template_;
    HWND window_ = nullptr;
};

class ImageListWindow final : public DialogWindow<ImageListDialogView> {
public:
    ImageListWindow() : DialogWindow(kImageListDialog) {}
    HWND List() const { return Control(kCtlImageList); }
    void AddListItem(const std::string& text) override {
        SendMessageA(List(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // A list box does not work out its own scroll width, so it is widened for each line added.
        // Deleting a line does not narrow it again.
        WidenListExtentFor(List(), text);
    }
    void DeleteListItem(int index) override {
        SendMessageA(List(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        // The index -1 clears the selection, so SelectedListItem gives -1 after a deletion until a
        // line is chosen again.
        SendMessageA(List(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    int ListItemCount() override { return static_cast<int>(SendMessageA(List(), LB_GETCOUNT, 0, 0)); }
    std::string ListItemText(int index) override { return ListLineText(List(), index); }
    int SelectedListItem() override {
        const LRESULT selected = SendMessageA(List(), LB_GETCURSEL, 0, 0);
        return selected == LB_ERR ? -1 : static_cast<int>(selected);
    }
};

// The Folders dialog's list box of rows, and the system's folder chooser.
class FoldersWindow final : public DialogWindow<FoldersDialogView> {
public:
    FoldersWindow() : DialogWindow(kFoldersDialog) {}
    HWND List() const { return Control(kCtlFolderList); }
    // Brings the list box in line with rows position by position. With A, B, C shown and A, X
    // wanted, A stays, B is replaced by X, and C goes in the loop after. An empty rows clears the
    // list.
    void SetFolderRows(const std::vector<std::string>& rows, int selected) override {
        HWND list = List();
        // Rows are replaced where they changed, without redrawing in between,
        // so that a count moving every refresh neither flickers nor scrolls.
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        // Kept because replacing rows and setting the selection can both scroll the list.
        const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const WPARAM at = static_cast<WPARAM>(i);
            const LPARAM text = reinterpret_cast<LPARAM>(rows[i].c_str());
            // The count is asked for again each time, since it grows as rows are added at the end.
            if (i < static_cast<std::size_t>(SendMessageA(list, LB_GETCOUNT, 0, 0))) {
                if (RowText(static_cast<int>(i)) == rows[i]) continue;
                SendMessageA(list, LB_DELETESTRING, at, 0);
                SendMessageA(list, LB_INSERTSTRING, at, text);
            } else {
                SendMessageA(list, LB_ADDSTRING, 0, text);
            }
            WidenListExtentFor(list, rows[i]);
        }
        // The index stays the same because the rows behind a deleted one move up. The signed
        // comparison also ends the loop if the count fails with -1.
        while (SendMessageA(list, LB_GETCOUNT, 0, 0) > static_cast<LRESULT>(rows.size()))
            SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(rows.size()), 0);
        // Set after the rows are in place, since deleting a selected row loses the selection; -1
        // selects none.
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        // Has to follow the selection, which scrolls its row into view and would undo the restored
        // position.
        if (top != LB_ERR) SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        // Turning redrawing back on does not paint what changed meanwhile, so the whole list is
        // marked for painting.
        InvalidateRect(list, nullptr, TRUE);
    }
    int SelectedFolderRow() override {
        const LRESULT selected = SendMessageA(List(), LB_GETCURSEL, 0, 0);
        return selected == LB_ERR ? -1 : static_cast<int>(selected);
    }
    std::optional<std::string> ChooseFolder(const std::string& title) override {
        // The wide chooser, so that a folder of any name comes back whole;
        // the name is turned into the program's code page (UTF-8 where the
        // manifest is honoured).
        const std::wstring wideTitle = WideName(title);
        BROWSEINFOW browse{};
        browse.hwndOwner = Window();
        browse.lpszTitle = wideTitle.c_str();
        // Limits the choice to folders of the file system. The newer dialog style needs COM
        // initialised on this thread as a single-threaded apartment.
        browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
        if (chosen == nullptr) return std::nullopt;
        // Room for the longest wide path, 32767 characters and a NUL, where the plain
        // SHGetPathFromIDList assumes 260.
        std::vector<wchar_t> path(32768, L'\0');
        const BOOL found = SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), 0);
        // The chooser's result is ours to free; doing it before the test covers the failing way
        // out too.
        CoTaskMemFree(chosen);
        if (!found) return std::nullopt;
        return NarrowName(path.data());
    }

private:
    std::string RowText(int index) const { return ListLineText(List(), index); }
};

// What a dialog adds to the common handling: its start and, where it draws
// itself, its painting. Returns nothing for a message it leaves alone.
using ExtraHandler = std::function<std::optional<INT_PTR>(HWND, UINT, WPARAM, LPARAM)>;

// Everything here is borrowed except the handler. It sits in Run's frame and is valid while the
// dialog is open.
struct Session {
    const DialogHost* host;
    const DialogTemplate* dialog;
    DialogLogic* logic;
    ExtraHandler extra;
};

// Control events, F1 and dropped files reach the logic the same way in every
// dialog; colours follow the dialogs' colour rule.
INT_PTR CALLBACK SessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Stored before anything else, so that the read below finds it for WM_INITDIALOG as well.
        // Messages that come earlier find null and get the default handling.
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        auto* session = reinterpret_cast<Session*>(lParam);
        // The dialog's own message boxes are modal to it.
        if (session->host->messages) session->host->messages->SetOwner(window);
    }
    auto* session = reinterpret_cast<Session*>(GetWindowLongPtrA(window, DWLP_USER));
    if (session == nullptr) return FALSE;
    if (IsCtlColorMessage(message))
        return reinterpret_cast<INT_PTR>(CtlColorBrush(message, reinterpret_cast<HDC>(wParam)));
    // Runs before the common cases, so a dialog can take over any message but the colour ones
    // above. An answer of FALSE is final; only an empty one goes on to the switch.
    if (const std::optional<INT_PTR> handled = session->extra(window, message, wParam, lParam))
        return *handled;
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The template goes along because a notification code has no meaning without the kind of
        // control: 1 is LBN_SELCHANGE from a list box but BN_PAINT from a button.
        return session->logic->OnCommand(id, EventOf(*session->dialog, id, HIWORD(wParam))) ? TRUE : FALSE;
    }
    case WM_HELP:
        session->logic->OnHelpInfo();
        return TRUE;
    case WM_DROPFILES:
        // The names are not read: the drop data is freed and the logic only learns that something
        // was dropped.
        DragFinish(reinterpret_cast<HDROP>(wParam));
        session->logic->OnDropFiles();
        return TRUE;
    }
    return FALSE;
}

int Run(const DialogHost& host, const DialogTemplate& dialog, DialogLogic& logic, ExtraHandler extra) {
    Session session{&host, &dialog, &logic, std::move(extra)};
    const INT_PTR result = DialogBoxParamA(host.instance, MAKEINTRESOURCEA(dialog.id), host.owner,
                                           SessionProc, reinterpret_cast<LPARAM>(&session));
    // SessionProc made the dialog the owner of message boxes; that window is gone now, so they go
    // back to the one that opened it.
    if (host.messages) host.messages->SetOwner(host.owner);
    // Anything else counts as a cancel, including the -1 of a dialog that could not be created.
    return result == kIdOk ? kIdOk : kIdCancel;
}

// Bitmap 143 stretched over the whole client area, the texts on top.
void PaintAbout(HWND window, HINSTANCE instance, const CAboutDlg& logic) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // If the bitmap cannot be loaded, the texts are still drawn.
    if (HBITMAP picture = LoadBitmapA(instance, MAKEINTRESOURCEA(kBitmapAboutBackground))) {
        BITMAP info{};
        GetObjectA(picture, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ former = SelectObject(memory, picture);
        StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        // A bitmap cannot be deleted while a device context holds it, so the former one goes back
        // in first.
        SelectObject(memory, former);
        DeleteDC(memory);
        DeleteObject(picture);
    }
    // The dialog's own font is selected before it is measured, because its height sets the spacing
    // of the rows.
    HGDIOBJ formerFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SetBkMode(dc, TRANSPARENT);
    // The step from row to row is the letter height plus the gap the font asks for: 13 and 3 give
    // 16.
    for (const AboutTextRow& row : logic.TextRows(metrics.tmHeight + metrics.tmExternalLeading)) {
        SetTextColor(dc, RGB(row.colour.red, row.colour.green, row.colour.blue));
        TextOutA(dc, row.x, row.y, row.text.c_str(), static_cast<int>(row.text.size()));
    }
    SelectObject(dc, formerFont);
    EndPaint(window, &paint);
}

// The monitors of the Display dialog in the owner-drawn control's rectangle.
void PaintMonitors(const DRAWITEMSTRUCT& item, const CDisplayDlg& logic) {
    // The system lends this device context for the message, so it is neither opened nor closed
    // here and has to go back with its former objects.
    HDC dc = item.hDC;
    const RECT area = item.rcItem;
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH face = CreateSolidBrush(RGB(kMonitorFace.red, kMonitorFace.green, kMonitorFace.blue));
    HPEN edge = CreatePen(PS_SOLID, 1, RGB(kMonitorEdge.red, kMonitorEdge.green, kMonitorEdge.blue));
    HGDIOBJ formerBrush = SelectObject(dc, face);
    HGDIOBJ formerPen = SelectObject(dc, edge);
    HGDIOBJ formerFont =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    for (const MonitorShape& shape : logic.MonitorShapes(width, height)) {
        // The shapes are counted from the drawing's own corner and are moved to the control's:
        // with area.left at 10, a shape from 20 to 80 is drawn from 30 to 90.
        RECT box{area.left + shape.left, area.top + shape.top, area.left + shape.right,
                 area.top + shape.bottom};
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
        // Keeps the name two pixels off the edge: 30 to 90 becomes 32 to 88. A longer name ends in
        // dots.
        InflateRect(&box, -2, -2);
        DrawTextA(dc, shape.name.c_str(), static_cast<int>(shape.name.size()), &box,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // The brush and pen made here must be out of the device context before they are deleted.
    SelectObject(dc, formerFont);
    SelectObject(dc, formerPen);
    SelectObject(dc, formerBrush);
    DeleteObject(edge);
    DeleteObject(face);
}

// The timer of the open Folders dialog, which refreshes its rows.
constexpr UINT_PTR kFoldersRefreshTimer = 1;

} // namespace

int RunOptionsDialog(const DialogHost& host, COptionsDlg& logic) {
    DialogWindow<OptionsDialogView> view(kOptionsDialog);
    return Run(host, kOptionsDialog, logic,
               [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
                   if (message != WM_INITDIALOG) return std::nullopt;
                   view.Attach(window);
                   // The logic's answer goes back to the system: TRUE lets it place the first
                   // focus, FALSE leaves the focus where the logic put it.
                   return logic.OnInitDialog(view) ? TRUE : FALSE;
               });
}

int RunImageListDialog(const DialogHost& host, CImageListDlg& logic) {
    ImageListWindow view;
    return Run(host, kImageListDialog, logic,
               [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
                   if (message != WM_INITDIALOG) return std::nullopt;
                   view.Attach(window);
                   logic.OnInitDialog(view);
                   // The focus starts on "Back to Main".
                   SetFocus(view.Control(kImageListDialog.initialFocus));
                   // TRUE would let the system move the focus away from the control just chosen.
                   return FALSE;
               });
}

int RunAboutDialog(const DialogHost& host, CAboutDlg& logic) {
    DialogWindow<AboutDialogView> view(kAboutDialog);
    return Run(host, kAboutDialog, logic,
               [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
                   switch (message) {
                   case WM_INITDIALOG:
                       view.Attach(window);
                       return logic.OnInitDialog(view) ? TRUE : FALSE;
                   case WM_ERASEBKGND:
                       return TRUE; // the picture covers the whole client area
                   case WM_PAINT:
                       // PaintAbout opens and closes the painting itself, so nothing may do so
                       // around it.
                       PaintAbout(window, host.instance, logic);
                       return TRUE;
                   }
                   return std::nullopt;
               });
}

int RunDisplayDialog(const DialogHost& host, CDisplayDlg& logic) {
    DialogWindow<DisplayDialogView> view(kDisplayDialog);
    return Run(host, kDisplayDialog, logic,
               [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<INT_PTR> {
                   switch (message) {
                   case WM_INITDIALOG:
                       view.Attach(window);
                       return logic.OnInitDialog(view) ? TRUE : FALSE;
                   case WM_DRAWITEM:
                       // wParam is the id of the control to be drawn; others are left to the
                       // common handling.
                       if (wParam != static_cast<WPARAM>(kCtlMonitorDrawing)) return std::nullopt;
                       PaintMonitors(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), logic);
                       return TRUE;
                   }
                   return std::nullopt;
               });
}

int RunFoldersDialog(const DialogHost& host, CFoldersDlg& logic) {
    FoldersWindow view;
    return Run(host, kFoldersDialog, logic,
               [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<INT_PTR> {
                   switch (message) {
                   case WM_INITDIALOG:
                       view.Attach(window);
                       // Its ticks come through the message loop, so none reaches the logic before
                       // OnInitDialog below has finished.
                       SetTimer(window, kFoldersRefreshTimer, kFoldersRefreshMs, nullptr);
                       return logic.OnInitDialog(view) ? TRUE : FALSE;
                   case WM_TIMER:
                       if (wParam != kFoldersRefreshTimer) return std::nullopt;
                       logic.OnRefresh();
                       return TRUE;
                   case WM_DESTROY:
                       KillTimer(window, kFoldersRefreshTimer);
                       // Returns nothing rather than TRUE, so that the dialog's default handling
                       // still sees the message.
                       return std::nullopt;
                   }
                   return std::nullopt;
               });
}

} // namespace velmora::win32
