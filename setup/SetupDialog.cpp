#include "setup/SetupDialog.h"

#include "common/SharedHelpers.h"
#include "setup/FileCopy.h"
#include "setup/SetupTexts.h"

#include <filesystem>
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
void CreateLastDirectory(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directory(std::filesystem::path(path), ignored);
}

class BusyScope {
public:
    explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
};

} // namespace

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

SetupDialog::SetupDialog(Services& services, SetupView& view, Sleeper& sleeper, SetupPlaces places,
                         std::span<const SetupShortcutEntry> shortcuts)
    : m_services(services), m_view(view), m_sleeper(sleeper), m_places(std::move(places)),
      m_shortcuts(shortcuts) {}

int SetupDialog::ProgressHigh() const {
    int high = static_cast<int>(kSetupFiles.size()) + 1;
    for (const SetupShortcutEntry& entry : m_shortcuts)
        if (!entry.fileName.empty()) ++high;
    return high;
}

void SetupDialog::OnInitDialog(const std::vector<SurveyedDrive>& drives) {
    m_view.SetCaption(texts::kDialogCaption);
    m_view.SetStatus(texts::kStatusWaiting);
    m_view.SetCancelText(texts::kCancelButton);
    m_progressPosition = kProgressLow;
    m_view.SetProgressRange(kProgressLow, ProgressHigh());
    m_view.SetProgressPosition(m_progressPosition);
    for (const SurveyedDrive& drive : drives) m_view.AddDriveLine(FormatDriveLine(drive));
    m_view.SetProductLine(FillFormat(texts::kProductLineFormat, {texts::kProductTitle}));
    SetTarget(m_places.defaultTarget);
}

void SetupDialog::OnCheckDrives() { m_view.ShowDriveList(); }

void SetupDialog::OnChooseDirectory() {
    if (m_busy) return;
    std::optional<std::string> picked = m_view.PickFolder(texts::kFolderPickerTitle);
    if (!picked || picked->empty()) return;
    std::string target = *picked;
    if (target.back() != kDirSeparator) target += kDirSeparator;
    target += texts::kTargetSuffix;
    // A target the platform could not open keeps the previous one.
    if (target.size() > kMaxTargetLength) return;
    SetTarget(target);
}

void SetupDialog::SetTarget(const std::string& target) {
    m_targetDir = target;
    m_view.SetTargetText(m_targetDir);
}

void SetupDialog::AdvanceProgress() {
    if (m_progressPosition < ProgressHigh()) ++m_progressPosition;
    m_view.SetProgressPosition(m_progressPosition);
}

void SetupDialog::OnInstall() {
    if (m_busy || m_state == SetupState::Finished) return;
    BusyScope busy(m_busy);

    MessageAnswer answer = m_services.messages->Show(
        FillFormat(texts::kConfirmFormat, {m_targetDir}), texts::kConfirmCaption,
        MessageButtons::YesNo, MessageIcon::Question);
    if (answer == MessageAnswer::No) return;

    m_state = SetupState::Copying;
    m_view.ShowProgress();
    CreateLastDirectory(m_targetDir);
    m_sleeper.Sleep(kStepPauseMs);

    const std::string sourceDir = GetProgramDirectory(m_services);
    for (const SetupFileEntry& entry : kSetupFiles) {
        const std::string fileName(entry.fileName);
        const std::string target = m_targetDir + kDirSeparator + fileName;
        const std::string source = sourceDir + fileName;
        m_view.SetStatus(FillFormat(texts::kCopyingFormat, {entry.fileName, entry.description}));
        m_sleeper.Sleep(kStepPauseMs);
        if (!CopyFileReplacing(source, target)) {
            MessageAnswer choice = m_services.messages->Show(
                FillFormat(texts::kCopyErrorFormat, {fileName, target}), texts::kCopyErrorCaption,
                MessageButtons::OkCancel, MessageIcon::None);
            if (choice == MessageAnswer::Cancel) break;
        }
        AdvanceProgress();
    }

    m_state = SetupState::Shortcuts;
    m_view.SetStatus(texts::kDoneInstalling);
    m_view.SetStatus(texts::kCreatingShortcuts);
    RunShortcutStep();

    m_state = SetupState::Finished;
    m_view.SetCancelText(texts::kFinishButton);
    m_view.HideInstallButton();
    m_view.QuestionBeep();
    m_view.SetStatus(texts::kSetupComplete);
    m_view.SetCaption(texts::kSetupComplete);
    m_services.messages->Show(texts::kSetupComplete, texts::kSetupCompleteCaption,
                              MessageButtons::Ok, MessageIcon::Information);
}

void SetupDialog::RunShortcutStep() {
    for (const SetupShortcutEntry& entry : m_shortcuts) {
        if (entry.fileName.empty()) continue;
        CreateProgramShortcut(entry.fileName, entry.linkName, entry.startWithSession);
        AdvanceProgress();
    }
}

void SetupDialog::CreateProgramShortcut(std::string_view fileName, std::string_view linkName,
                                        int startWithSession) {
    m_view.SetWaitCursor(true);
    const std::string target = m_targetDir + kDirSeparator + std::string(fileName);
    const std::string folder = startWithSession != 0
                                   ? m_places.startupFolder
                                   : m_places.programsFolder + texts::kProgramGroupName;
    CreateLastDirectory(folder);
    const std::string linkPath = folder + std::string(linkName);
    CreateShellLink(m_services, target, linkPath, m_targetDir, texts::kShortcutDescription);
    if (startWithSession == 0) m_services.shell->OpenDocument(folder, "");
    m_view.SetWaitCursor(false);
}

void SetupDialog::OnCancel() {
    if (m_busy) return;
    BusyScope busy(m_busy);
    MessageAnswer answer = m_services.messages->Show(texts::kRunQuestion, texts::kRunQuestionCaption,
                                                     MessageButtons::YesNo, MessageIcon::Question);
    if (answer == MessageAnswer::Yes) {
        // The program is named by its full path inside the target, so that a
        // program of the same name elsewhere on the search path never runs.
        const std::string program = m_targetDir + kDirSeparator + std::string(kProgramFileName);
        if (!m_services.shell->StartProgram(program, m_targetDir)) ReportLastError(m_services);
    }
    m_view.CloseDialog();
}

} // namespace velmora
