// The installer's dialog logic: start-up, drive survey lines, choice of the
// target directory, the install sequence and the end of setup. The front end
// forwards its controls' events here and shows what the SetupView is told.
#pragma once

#include "common/Services.h"
#include "setup/DriveSurvey.h"
#include "setup/SetupFiles.h"
#include "setup/SetupView.h"

#include <span>
#include <string>
#include <vector>

namespace velmora {

// Where this platform puts things the installer makes.
struct SetupPlaces {
    // The target directory offered at start-up.
    std::string defaultTarget;
    // The folder that holds program groups, ending with its separator.
    std::string programsFolder;
    // The folder of programs started with the desktop session, ending with
    // its separator.
    std::string startupFolder;
};

enum class SetupState { Waiting, Copying, Shortcuts, Finished };

class SetupDialog {
public:
    SetupDialog(Services& services, SetupView& view, Sleeper& sleeper, DriveSurveyor& drives,
                SetupPlaces places, std::span<const SetupShortcutEntry> shortcuts = kSetupShortcuts);

    // Fills the dialog before it is first shown, the drive list from one
    // survey.
    void OnInitDialog();
    void OnCheckDrives();
    void OnChooseDirectory();
    // The whole installation, from the confirmation to the finished state.
    void OnInstall();
    // The Cancel / Finish button, Escape and the close box.
    void OnCancel();

    const std::string& TargetDir() const { return m_targetDir; }
    SetupState State() const { return state_; }
    int ProgressHigh() const;
    // True while OnInstall or OnCancel runs; the front end drops further
    // commands meanwhile.
    bool IsBusy() const { return busy_; }

    static constexpr int kProgressLow = 1;

private:
    void SetTarget(const std::string& target);
    void AdvanceProgress();
    void RunShortcutStep();
    void CreateProgramShortcut(std::string_view fileName, std::string_view linkName, int startWithSession);

    Services& services_;
    SetupView& view_;
    Sleeper& sleeper_;
    DriveSurveyor& drives_;
    SetupPlaces places_;
    std::span<const SetupShortcutEntry> shortcuts_;
    std::string m_targetDir;
    SetupState state_ = SetupState::Waiting;
    int progressPosition_ = kProgressLow;
    bool busy_ = false;
};

// Replaces each "%s" of `format` by the next of `args`.
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> args);

} // namespace velmora
