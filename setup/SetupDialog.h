// The installer's dialog logic: start-up, drive survey lines, choice of the
// target directory, the install sequence and the end of setup. The front end
// forwards its controls' events here and shows what the SetupView is told.
#pragma once

#include "common/Services.h"
#include "setup/DriveSurvey.h"
#include "setup/InstallRecord.h"
#include "setup/SetupFiles.h"
#include "setup/SetupRegistry.h"
#include "setup/SetupView.h"
#include "uidata/ControlEvent.h"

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
    // The program's entry in the user's menu of programs (a .lnk in the
    // Start menu's Programs folder, a desktop entry on Linux); empty: none.
    std::string menuEntry;
};

// NotFinished: a copy failed; what the run had added is taken back.
enum class SetupState { Waiting, Copying, Shortcuts, Finished, NotFinished };

class SetupDialog {
public:
    SetupDialog(Services& services, SetupView& view, Sleeper& sleeper, DriveSurveyor& drives,
                SetupPlaces places, std::span<const SetupShortcutEntry> shortcuts = kSetupShortcuts);

    // Fills the dialog before it is first shown, the drive list from one
    // survey.
    void OnInitDialog();
    // Control `id` of the setup template reported `event`; the front end
    // forwards every event, Esc and the close box as kIdCancel Clicked.
    // True when the dialog acts on it.
    bool OnCommand(int id, ControlEvent event);
    void OnCheckDrives();
    void OnChooseDirectory();
    // The whole installation, from the confirmation to the finished state.
    void OnInstall();
    // The Cancel / Finish button, Escape and the close box.
    void OnCancel();

    // Where a finished installation records its uninstall entry; none: it
    // records none.
    void RecordWith(SetupRegistry* registry) { registry_ = registry; }

    const std::string& TargetDir() const { return m_targetDir; }
    SetupState State() const { return state_; }
    int ProgressHigh() const;
    // The installer's exit code: 1 after an installation that did not
    // finish, else 0.
    int ExitCode() const { return state_ == SetupState::NotFinished ? 1 : 0; }
    // True while OnInstall or OnCancel runs; the front end drops further
    // commands meanwhile.
    bool IsBusy() const { return busy_; }

    static constexpr int kProgressLow = 1;

private:
    void SetTarget(const std::string& target);
    void AdvanceProgress();
    // Copies the file table; false when a copy failed.
    bool CopyFiles();
    void RunShortcutStep();
    // The menu entry, the uninstaller beside the product and the uninstall
    // entry.
    void RegisterInstallation();
    void ShowFinished();
    void ShowNotFinished(const std::vector<std::string>& failed, bool stopped);
    void CreateProgramShortcut(std::string_view fileName, std::string_view linkName, int startWithSession);

    Services& services_;
    SetupView& view_;
    Sleeper& sleeper_;
    DriveSurveyor& drives_;
    SetupPlaces places_;
    std::span<const SetupShortcutEntry> shortcuts_;
    SetupRegistry* registry_ = nullptr;
    std::string m_targetDir;
    SetupState state_ = SetupState::Waiting;
    int progressPosition_ = kProgressLow;
    InstallRecord record_;
    std::vector<std::string> failedFiles_;
    bool stopped_ = false;
    bool busy_ = false;
};

// Replaces each "%s" of `format` by the next of `args`.
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> args);

} // namespace velmora
