// The installer's window: the navy dialog of template kDialogSetup, whose controls
// forward their commands to the SetupDialog logic and which shows what that
// logic tells it.
#pragma once

#include "setup/SetupView.h"

#include <windows.h>

#include <functional>

namespace velmora {

class SetupDialog;

class SetupDialogWindow final : public SetupView {
public:
    // `windowChanged` hears of the dialog window when it is created and of
    // null when it is gone, so that message boxes and the shell can be owned
    // by it.
    SetupDialogWindow(HINSTANCE instance, std::function<void(HWND)> windowChanged);
    ~SetupDialogWindow() override;
    SetupDialogWindow(const SetupDialogWindow&) = delete;
    SetupDialogWindow& operator=(const SetupDialogWindow&) = delete;

    // Connects the window to `logic`; call before Run.
    void Attach(SetupDialog* logic) { logic_ = logic; }
    // Shows the dialog modally until the logic closes it.
    void Run();

    void SetCaption(const std::string& text) override;
    void SetProductLine(const std::string& text) override;
    void SetTargetText(const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void AddDriveLine(const std::string& line) override;
    void ShowDriveList() override;
    void SetProgressRange(int low, int high) override;
    void SetProgressPosition(int position) override;
    void ShowProgress() override;
    void SetCancelText(const std::string& text) override;
    void HideInstallButton() override;
    void QuestionBeep() override;
    void SetWaitCursor(bool on) override;
    std::optional<std::string> PickFolder(const std::string& title) override;
    void CloseDialog() override;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam);
    void OnInitDialog();
    bool OnPaint();
    void OnDestroy();
    void SetItemText(int id, const std::string& text);

    HINSTANCE instance_;
    std::function<void(HWND)> windowChanged_;
    SetupDialog* logic_ = nullptr;
    HWND hwnd_ = nullptr;
    HICON icon_ = nullptr;
    HBRUSH backgroundBrush_ = nullptr;
    bool comStarted_ = false;
};

} // namespace velmora
