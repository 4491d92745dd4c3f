/*
 * Runs the installer's dialog: it fills the view, lets the user pick a target, copies the files,
 * and then either sets up shortcuts and the uninstall entry or takes the copies back. OnInitDialog
 * comes first, as it sets the default target; OnCommand leads button clicks to their handlers.
 * state_ says how far the run is, busy_ turns away commands that arrive while a handler still
 * runs, and record_ notes what CopyFiles put on the disk so that ShowNotFinished can undo it.
 */
#include "setup/SetupDialog.h"

#include "common/FileOps.h"
#include "common/LastError.h"
#include "common/ProgramDirectory.h"
#include "common/ShellLink.h"
#include "setup/FileCopy.h"
#include "uidata/SetupResources.h"
#include "uidata/SetupTexts.h"

#include <system_error>

namespace velmora {
namespace {

namespace texts = setup_texts;

// The longest target directory this platform's paths allow.
#ifdef _WIN32
constexpr std::size_t kMaxTargetLength = 259;
#else
constexpr std::size_t kMaxTargetLength = 4095;
#endif

constexpr std::uint32_t kStepPauseMs = 200;

// Creates the last component of `path`; an existing directory is fine and a
// failure shows up in the copies that follow.
void CreateLastDirectory(const std::string& path) { CreateFolder(path); }

// Holds the busy flag for the life of a handler and clears it on every way out, early returns
// included. It clears the flag rather than restoring it, so scopes must not nest; the handlers
// test busy_ before they make one.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
};

// One line per name, each after a line end.
std::string Lines(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += "\r\n" + name;
    return out;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// The message at the end of an installation that did not finish: why, and
// what became of the files it had copied.
std::string NotFinishedText(const std::vector<std::string>& failed, bool stopped, const UndoReport& undo) {
    std::string text =
        stopped ? std::string(texts::kStoppedText) : FillFormat(texts::kFailedFormat, {Joined(failed)});
    text += "\r\n";
    if (undo.removed.empty() && undo.kept.empty() && undo.notRemoved.empty())
        text += std::string("\r\n") + texts::kNothingCopied;
    if (!undo.removed.empty()) text += std::string("\r\n") + texts::kRemovedHeader + Lines(undo.removed);
    if (!undo.kept.empty()) text += std::string("\r\n") + texts::kKeptHeader + Lines(undo.kept);
    if (!undo.notRemoved.empty())
        text += std::string("\r\n") + texts::kNotRemovedHeader + Lines(undo.notRemoved);
    return text;
}

} // namespace

// Puts the arguments in place of "%s" from left to right, without looking into inserted text, so a
// path holding "%s" stays whole. A surplus "%s" is copied as it is: "%s to %s" with the one
// argument "a" gives "a to %s". Surplus arguments are dropped.
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

SetupDialog::SetupDialog(Services& services, SetupView& view, Sleeper& sleeper, DriveSurveyor& drives,
                         SetupPlaces places, std::span<const SetupShortcutEntry> shortcuts)
    : services_(services),
      view_(view),
      sleeper_(sleeper),
      drives_(drives),
      places_(std::move(places)),
      shortcuts_(shortcuts) {}

// One step for each file and each named shortcut, plus one: 10 files and 2 named shortcuts give
// 13. Entries without a file name are left out here as in RunShortcutStep, so both must keep the
// same test.
int SetupDialog::ProgressHigh() const {
    int high = static_cast<int>(kSetupFiles.size()) + 1;
    for (const SetupShortcutEntry& entry : shortcuts_)
        if (!entry.fileName.empty()) ++high;
    return high;
}

void SetupDialog::OnInitDialog() {
    view_.SetCaption(texts::kDialogCaption);
    view_.SetStatus(texts::kStatusWaiting);
    view_.SetCancelText(texts::kCancelButton);
    progressPosition_ = kProgressLow;
    view_.SetProgressRange(kProgressLow, ProgressHigh());
    view_.SetProgressPosition(progressPosition_);
    for (const SurveyedDrive& drive : drives_.Survey()) view_.AddDriveLine(FormatDriveLine(drive));
    view_.SetProductLine(FillFormat(texts::kProductLineFormat, {texts::kProductTitle}));
    SetTarget(places_.defaultTarget);
}

bool SetupDialog::OnCommand(int id, ControlEvent event) {
    namespace ids = setup_resources;
    // Only button clicks act; a click or double click in the drive list
    // does nothing.
    if (event != ControlEvent::Clicked) return false;
    switch (id) {
    case ids::kCtlInstall:
        OnInstall();
        return true;
    case ids::kIdCancel:
        OnCancel();
        return true;
    case ids::kCtlChooseDirectory:
        OnChooseDirectory();
        return true;
    case ids::kCtlCheckDrives:
        OnCheckDrives();
        return true;
    default:
        // The OK command (Enter) and the hidden Create Shortcuts button do
        // nothing.
        return false;
    }
}

void SetupDialog::OnCheckDrives() { view_.ShowDriveList(); }

void SetupDialog::OnChooseDirectory() {
    if (busy_) return;
    std::optional<std::string> picked = view_.PickFolder(texts::kFolderPickerTitle);
    if (!picked || picked->empty()) return;
    std::string target = *picked;
    if (target.back() != kDirSeparator) target += kDirSeparator;
    target += texts::kTargetSuffix;
    // A target the platform could not open keeps the previous one.
    if (target.size() > kMaxTargetLength) return;
    SetTarget(target);
}

// Keeps the path on show and the one used for installing the same. The other methods add
// kDirSeparator themselves, so the target is expected without one at its end.
void SetupDialog::SetTarget(const std::string& target) {
    m_targetDir = target;
    view_.SetTargetText(m_targetDir);
}

void SetupDialog::AdvanceProgress() {
    if (progressPosition_ < ProgressHigh()) ++progressPosition_;
    view_.SetProgressPosition(progressPosition_);
}

// Confirms, makes the folder, copies, and goes on to the shortcuts only when every file arrived. A
// run that ended either way cannot be started again; after a No the state is unchanged and Install
// can be clicked once more.
void SetupDialog::OnInstall() {
    if (busy_ || state_ == SetupState::Finished || state_ == SetupState::NotFinished) return;
    BusyScope busy(busy_);

    MessageAnswer answer =
        services_.messages->Show(FillFormat(texts::kConfirmFormat, {m_targetDir}), texts::kConfirmCaption,
                                 MessageButtons::YesNo, MessageIcon::Question);
    if (answer == MessageAnswer::No) return;

    state_ = SetupState::Copying;
    view_.ShowProgress();
    // The folder's kind is asked before CreateLastDirectory; afterwards it would look as if it had
    // been there all along, and Undo would leave it behind.
    record_.NoteFolder(m_targetDir, KindOfFile(m_targetDir) != FileKind::Missing);
    CreateLastDirectory(m_targetDir);
    sleeper_.Sleep(kStepPauseMs);

    if (!CopyFiles()) {
        ShowNotFinished(failedFiles_, stopped_);
        return;
    }

    state_ = SetupState::Shortcuts;
    view_.SetStatus(texts::kDoneInstalling);
    view_.SetStatus(texts::kCreatingShortcuts);
    RunShortcutStep();
    RegisterInstallation();
    ShowFinished();
}

// OK in the error box goes on with the next file without a retry, while Cancel ends the loop.
// Either way one failure is enough for false, and OnInstall then has the files that did arrive
// taken back.
bool SetupDialog::CopyFiles() {
    failedFiles_.clear();
    stopped_ = false;
    const std::string sourceDir = GetProgramDirectory(services_);
    for (const SetupFileEntry& entry : kSetupFiles) {
        const std::string fileName(entry.fileName);
        const std::string target = m_targetDir + kDirSeparator + fileName;
        // No separator is added here, so GetProgramDirectory has to return a path that ends in
        // one.
        const std::string source = sourceDir + fileName;
        view_.SetStatus(FillFormat(texts::kCopyingFormat, {entry.fileName, entry.description}));
        sleeper_.Sleep(kStepPauseMs);
        // Asked before the copy, because afterwards the target exists in either case. Undo deletes
        // new files but keeps replaced ones, whose earlier content is gone.
        const bool replaces = KindOfFile(target) != FileKind::Missing;
        if (CopyFileReplacing(source, target)) {
            // Only a copy that succeeded is noted: a failed one leaves an earlier file in place,
            // which Undo must not delete.
            record_.NoteFile(target, replaces);
        } else {
            failedFiles_.push_back(fileName);
            MessageAnswer choice = services_.messages->Show(
                FillFormat(texts::kCopyErrorFormat, {fileName, target}), texts::kCopyErrorCaption,
                MessageButtons::OkCancel, MessageIcon::None);
            if (choice == MessageAnswer::Cancel) {
                stopped_ = true;
                break;
            }
        }
        AdvanceProgress();
    }
    return failedFiles_.empty();
}

void SetupDialog::ShowFinished() {
    state_ = SetupState::Finished;
    view_.SetCancelText(texts::kFinishButton);
    view_.HideInstallButton();
    view_.QuestionBeep();
    view_.SetStatus(texts::kSetupComplete);
    view_.SetCaption(texts::kSetupComplete);
    services_.messages->Show(texts::kSetupComplete, texts::kSetupCompleteCaption, MessageButtons::Ok,
                             MessageIcon::Information);
}

// Nothing of a failed installation is left to start: the files it added
// are deleted, the dialog says so and closes without the question.
void SetupDialog::ShowNotFinished(const std::vector<std::string>& failed, bool stopped) {
    // Comes first because the message lists what became of each file. Undo empties the record, so
    // its report can be had only once.
    const UndoReport undo = record_.Undo();
    state_ = SetupState::NotFinished;
    view_.SetCancelText(texts::kCloseButton);
    view_.HideInstallButton();
    view_.SetStatus(texts::kSetupNotFinished);
    view_.SetCaption(texts::kSetupNotFinished);
    services_.messages->Show(NotFinishedText(failed, stopped, undo), texts::kNotFinishedCaption,
                             MessageButtons::Ok, MessageIcon::Exclamation);
}

void SetupDialog::RunShortcutStep() {
    for (const SetupShortcutEntry& entry : shortcuts_) {
        if (entry.fileName.empty()) continue;
        CreateProgramShortcut(entry.fileName, entry.linkName, entry.startWithSession);
        AdvanceProgress();
    }
}

// Runs after the last point where the installation can fail, so what it makes is not noted in
// record_. An empty menuEntry means no menu link; without registry_ or an installer in the target
// folder, no uninstall entry is written.
void SetupDialog::RegisterInstallation() {
    const std::string inside = m_targetDir + kDirSeparator;
    if (!places_.menuEntry.empty()) {
        CreateFolders(ParentFolder(places_.menuEntry));
        CreateShellLink(services_, inside + std::string(kProgramFileName), places_.menuEntry, m_targetDir,
                        texts::kMenuEntryDescription);
    }
    // The uninstall entry runs the installer from the installed folder, so
    // it goes there too (unless it runs from there already).
    const std::string self = services_.paths->ProgramFile();
    const std::string uninstaller = inside + std::string(kSetupProgramFileName);
    const bool uninstallerThere =
        !self.empty() && (SameFile(self, uninstaller) || CopyFileReplacing(self, uninstaller));
    // An entry whose command is missing would only fail when used.
    if (registry_ && uninstallerThere) registry_->Register(UninstallEntryFor(m_targetDir));
}

// A nonzero startWithSession puts the link in the startup folder, zero in the program group, whose
// folder is then opened. The folder and linkName are joined without a separator, so both folder
// texts have to end in one.
void SetupDialog::CreateProgramShortcut(std::string_view fileName, std::string_view linkName,
                                        int startWithSession) {
    view_.SetWaitCursor(true);
    const std::string target = m_targetDir + kDirSeparator + std::string(fileName);
    const std::string folder =
        startWithSession != 0 ? places_.startupFolder : places_.programsFolder + texts::kProgramGroupName;
    CreateLastDirectory(folder);
    const std::string linkPath = folder + std::string(linkName);
    CreateShellLink(services_, target, linkPath, m_targetDir, texts::kShortcutDescription);
    if (startWithSession == 0) services_.shell->OpenDocument(folder, "");
    view_.SetWaitCursor(false);
}

// Ignored while busy, so the dialog cannot be closed in the middle of a copy. Once the question is
// asked the dialog closes whatever the answer, and also when the program could not be started.
void SetupDialog::OnCancel() {
    if (busy_) return;
    if (state_ == SetupState::NotFinished) {
        view_.CloseDialog();
        return;
    }
    BusyScope busy(busy_);
    MessageAnswer answer = services_.messages->Show(texts::kRunQuestion, texts::kRunQuestionCaption,
                                                    MessageButtons::YesNo, MessageIcon::Question);
    if (answer == MessageAnswer::Yes) {
        // The program is named by its full path inside the target, so that a
        // program of the same name elsewhere on the search path never runs.
        const std::string program = m_targetDir + kDirSeparator + std::string(kProgramFileName);
        if (!services_.shell->StartProgram(program, m_targetDir)) ReportLastError(services_);
    }
    view_.CloseDialog();
}

} // namespace velmora
