// A main window for tests: records what the logic asked of it, in order, and
// answers from public fields.
#pragma once

#include "app/MainWindowView.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
// The handlers below take these dialogs by reference only, so a declaration is enough and the
// dialogs' headers stay out.
class CImageListDlg;
class COptionsDlg;
class CAboutDlg;
} // namespace velmora

namespace velmora::fakes {

// A picture as it was painted, with its own copy of the pixels: the frame only points at them, and
// a test looks after the drawing is over.
struct PaintedPicture {
    DibHeader header;
    std::int32_t stride = 0;
    std::vector<std::uint8_t> bits; // header.biHeight * stride bytes
};

// Stands in for the window without opening one. Calls go to `log`, apart from plain queries such
// as IsMinimised and ClientSize, which only return the matching field; a test sets those fields
// beforehand to steer the logic.
class FakeMainWindowView : public MainWindowView {
public:
    void ShowNormal() override {
        // Logged before the flags change, so `onCall` still sees the former state here and in
        // Hide. SetTitle, ExitProcess and the tray calls change their fields first.
        Log("ShowNormal");
        visible = true;
        minimised = false;
    }
    void Hide() override {
        Log("Hide");
        visible = false;
    }
    bool IsMinimised() override { return minimised; }
    void SetTitle(const std::string& value) override {
        title = value;
        Log("SetTitle:" + value);
    }
    void SetIcons() override { Log("SetIcons"); }
    void HideControl(int id) override {
        hiddenControls.push_back(id);
        Log("HideControl:" + std::to_string(id));
    }
    void Invalidate() override { Log("Invalidate"); }
    void DestroyWindow() override { Log("DestroyWindow"); }
    // Returns to its caller instead of ending the process, so in a test the code after the call
    // runs too.
    void ExitProcess(int code) override {
        exitCode = code;
        Log("ExitProcess:" + std::to_string(code));
    }

    PixelSize ClientSize() override { return clientSize; }
    PixelSize IconSize() override { return iconSize; }
    void DrawIcon(int x, int y) override { Log("DrawIcon:" + std::to_string(x) + "," + std::to_string(y)); }
    void DrawPicture(const DibFrame& frame) override {
        PaintedPicture picture;
        picture.header = frame.header;
        picture.stride = frame.stride;
        // Rows times bytes per row, for example 3 rows of 8 bytes make 24. The height has to be
        // positive: a negative one would turn into a huge unsigned size.
        const auto size =
            static_cast<std::size_t>(frame.header.biHeight) * static_cast<std::size_t>(frame.stride);
        picture.bits.assign(frame.bits, frame.bits + size);
        painted.push_back(std::move(picture));
        Log("DrawPicture");
    }

    void BeginWaitCursor() override {
        // Counts nesting rather than setting a flag; a test can expect 0 once each begin has had
        // its end.
        ++waitDepth;
        Log("BeginWaitCursor");
    }
    void EndWaitCursor() override {
        --waitDepth;
        Log("EndWaitCursor");
    }

    std::optional<std::string> ChooseFileToOpen(const std::string& dialogTitle,
                                                std::span<const FileFilter> filters) override {
        openDialogTitle = dialogTitle;
        openDialogFilters.assign(filters.begin(), filters.end());
        Log("ChooseFileToOpen");
        return fileToOpen;
    }

    int RunImageListDialog(CImageListDlg& dialog) override {
        Log("RunImageListDialog");
        // Without a handler the dialog counts as cancelled at once. A handler plays the user: it
        // works on the dialog's logic and returns the id of the closing button. The four dialogs
        // below follow the same rule.
        return runImageList ? runImageList(dialog) : kIdCancel;
    }
    int RunOptionsDialog(COptionsDlg& dialog) override {
        Log("RunOptionsDialog");
        return runOptions ? runOptions(dialog) : kIdCancel;
    }
    int RunAboutDialog(CAboutDlg& dialog) override {
        Log("RunAboutDialog");
        return runAbout ? runAbout(dialog) : kIdCancel;
    }
    int RunDisplayDialog(CDisplayDlg& dialog) override {
        Log("RunDisplayDialog");
        return runDisplay ? runDisplay(dialog) : kIdCancel;
    }
    int RunFoldersDialog(CFoldersDlg& dialog) override {
        Log("RunFoldersDialog");
        return runFolders ? runFolders(dialog) : kIdCancel;
    }

    void AddTrayIcon(const std::string& tip) override {
        trayIcon = true;
        trayTip = tip;
        Log("AddTrayIcon");
    }
    void RemoveTrayIcon() override {
        trayIcon = false;
        Log("RemoveTrayIcon");
    }
    void ShowPaused(bool paused) override {
        pausedShown = paused;
        Log(paused ? "ShowPaused:yes" : "ShowPaused:no");
    }

    ScreenRect ClientRectOnScreen() override { return clientOnScreen; }
    void TrackPopupMenu(const MenuPopup& popup, ScreenPoint at) override {
        // Keeps the menu's address, not a copy, so a test can tell which object was passed; the
        // menu has to live until the test reads it.
        popups.push_back({&popup, at});
        Log("TrackPopupMenu");
    }

    // Every call, in order.
    std::vector<std::string> log;
    // Runs after each call is logged (e.g. to look at other fakes then).
    std::function<void(const std::string&)> onCall;

    bool visible = false;
    bool minimised = false;
    std::string title;
    std::vector<int> hiddenControls;
    std::optional<int> exitCode;
    PixelSize clientSize{500, 400};
    PixelSize iconSize{32, 32};
    std::vector<PaintedPicture> painted;
    int waitDepth = 0;

    std::optional<std::string> fileToOpen;
    std::string openDialogTitle;
    std::vector<FileFilter> openDialogFilters;

    std::function<int(CImageListDlg&)> runImageList;
    std::function<int(COptionsDlg&)> runOptions;
    std::function<int(CAboutDlg&)> runAbout;
    std::function<int(CDisplayDlg&)> runDisplay;
    std::function<int(CFoldersDlg&)> runFolders;

    bool trayIcon = false;
    std::string trayTip;
    // Empty until ShowPaused is first called, which tells "never told" from "told that it runs".
    std::optional<bool> pausedShown;

    // Agrees with `clientSize`: 600 - 100 = 500 wide and 600 - 200 = 400 high. Change both
    // together.
    ScreenRect clientOnScreen{100, 200, 600, 600};
    struct Popup {
        const MenuPopup* menu;
        ScreenPoint at;
    };
    std::vector<Popup> popups;

    // Matches a whole entry, arguments included: a call of HideControl(5) is found as
    // "HideControl:5", not as "HideControl".
    bool Called(const std::string& entry) const {
        for (const std::string& e : log)
            if (e == entry) return true;
        return false;
    }

private:
    void Log(const std::string& entry) {
        // Added before the callback runs, so `onCall` finds the current call as the last entry of
        // `log`. A callback that calls a logging method of this view comes back here and has to
        // end that recursion itself.
        log.push_back(entry);
        if (onCall) onCall(entry);
    }
};

} // namespace velmora::fakes
