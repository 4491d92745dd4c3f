// What the installer's logic needs from the window that shows it. Each front
// end implements these on its own toolkit; the logic never sees a widget.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

class SetupView {
public:
    virtual ~SetupView() = default;
    virtual void SetCaption(const std::string& text) = 0;
    virtual void SetProductLine(const std::string& text) = 0;
    // The static text that shows the target directory.
    virtual void SetTargetText(const std::string& text) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    // Adds a line at the end of the (unsorted) drive list.
    virtual void AddDriveLine(const std::string& line) = 0;
    virtual void ShowDriveList() = 0;
    virtual void SetProgressRange(int low, int high) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void ShowProgress() = 0;
    // The text of the button that closes the dialog ("Cancel", "Finish").
    virtual void SetCancelText(const std::string& text) = 0;
    virtual void HideInstallButton() = 0;
    // The system's question sound.
    virtual void QuestionBeep() = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // Lets the user pick a folder, starting at the file-system root.
    // nullopt when cancelled or when the pick has no file-system path.
    virtual std::optional<std::string> PickFolder(const std::string& title) = 0;
    // Ends the dialog, and with it the installer.
    virtual void CloseDialog() = 0;
};

// The pauses of the install sequence. The front end keeps its window
// painted while it waits; tests pass one that returns at once.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
};

} // namespace velmora
