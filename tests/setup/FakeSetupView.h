// Records what the installer's logic shows, for tests.
#pragma once

#include "setup/DriveSurvey.h"
#include "setup/SetupRegistry.h"
#include "setup/SetupView.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::fakes {

// Stands in for the dialog window. Most setters keep just the latest value, while statuses, drive
// lines and picker titles are kept in full, so a test can check their order as well.
class FakeSetupView : public SetupView {
public:
    void SetCaption(const std::string& text) override { caption = text; }
    void SetProductLine(const std::string& text) override { productLine = text; }
    void SetTargetText(const std::string& text) override { targetText = text; }
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    void AddDriveLine(const std::string& line) override { driveLines.push_back(line); }
    void ShowDriveList() override { driveListShown = true; }
    void SetProgressRange(int low, int high) override {
        rangeLow = low;
        rangeHigh = high;
    }
    void SetProgressPosition(int position) override { progress = position; }
    void ShowProgress() override { progressShown = true; }
    void SetCancelText(const std::string& text) override { cancelText = text; }
    void HideInstallButton() override { installVisible = false; }
    void QuestionBeep() override { ++beeps; }
    void SetWaitCursor(bool on) override { waitCursor = on; }
    // Hands out the queued answers first to last. An exhausted queue gives no folder, and so does
    // a queued nullopt, which lets a test place such an answer between two real picks.
    std::optional<std::string> PickFolder(const std::string& title) override {
        pickerTitles.push_back(title);
        if (picks.empty()) return std::nullopt;
        std::optional<std::string> pick = picks.front();
        picks.pop_front();
        return pick;
    }
    void CloseDialog() override { ++closes; }

    // The latest status, or an empty text if none was set, since back() on an empty vector is
    // undefined.
    std::string Status() const { return statuses.empty() ? std::string() : statuses.back(); }

    std::string caption, productLine, targetText, cancelText;
    std::vector<std::string> statuses;
    std::vector<std::string> driveLines;
    bool driveListShown = false;
    int rangeLow = 0, rangeHigh = 0, progress = 0;
    bool progressShown = false;
    bool installVisible = true;
    int beeps = 0;
    bool waitCursor = false;
    std::deque<std::optional<std::string>> picks;
    std::vector<std::string> pickerTitles;
    int closes = 0;
};

// Returns at once; records each pause and runs `during` in it.
class FakeSleeper : public Sleeper {
public:
    // The pause is recorded before `during` runs, so the callback already finds it in `pauses`.
    void Sleep(std::uint32_t milliseconds) override {
        pauses.push_back(milliseconds);
        if (during) during();
    }
    std::vector<std::uint32_t> pauses;
    // Runs on the caller's thread in every pause until it is replaced, so a test can act in the
    // middle of a wait, for example by calling back into the logic that is sleeping.
    std::function<void()> during;
};

// A survey that gives `drives` and counts how often it was asked.
class FakeDriveSurveyor : public DriveSurveyor {
public:
    std::vector<SurveyedDrive> Survey() override {
        ++surveys;
        return drives;
    }
    std::vector<SurveyedDrive> drives;
    int surveys = 0;
};

// Records the uninstall entries written and what was deleted.
class FakeSetupRegistry : public SetupRegistry {
public:
    bool Register(const UninstallEntry& entry) override {
        registered.push_back(entry);
        return true;
    }
    // Counts the call even when `unregisterWorks` is false, so a test can tell a failed attempt
    // from none.
    bool Unregister() override {
        ++unregistered;
        return unregisterWorks;
    }
    bool RemoveSettings() override {
        ++settingsRemoved;
        return true;
    }
    std::vector<UninstallEntry> registered;
    int unregistered = 0;
    int settingsRemoved = 0;
    bool unregisterWorks = true;
};

} // namespace velmora::fakes
