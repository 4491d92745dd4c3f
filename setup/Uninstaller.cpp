/*
 * Takes an installation away again and tells the user what went and what stayed. Run checks that
 * something is installed, asks its two questions, and only then deletes. Each deletion ends in
 * Note, which files the name under removed_ or notRemoved_; Report turns both lists into the
 * closing message, and an empty notRemoved_ gives exit code 0. The lists are never cleared, so one
 * object serves one run.
 */
#include "setup/Uninstaller.h"

#include "common/AsciiCase.h"
#include "common/FileOps.h"
#include "setup/SetupDialog.h"
#include "setup/SetupFiles.h"
#include "uidata/SetupTexts.h"

namespace velmora {
namespace {

namespace texts = setup_texts;

// The program that started this uninstaller from the installed folder ends
// within moments; until then its file cannot be deleted on Windows.
constexpr int kRetries = 50;
// With kRetries, the pauses for one file add up to at most 50 * 100 ms = 5 seconds.
constexpr std::uint32_t kRetryPauseMs = 100;

// Each name brings its own line break in front, so the result can follow a header directly.
std::string Lines(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += "\r\n" + name;
    return out;
}

} // namespace

std::optional<std::string> ParseUninstallArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.size() > 2) return std::nullopt;
    if (!EqualsIgnoringCase(arguments[0], "/uninstall") && !EqualsIgnoringCase(arguments[0], "--uninstall"))
        return std::nullopt;
    // An empty string is a valid result, distinct from nullopt. Run uses installDir as it stands,
    // so the caller has to turn the empty string into a folder first.
    return arguments.size() == 2 ? arguments[1] : std::string();
}

Uninstaller::Uninstaller(Services& services, Sleeper& sleeper, SetupRegistry* registry,
                         UninstallPlaces places)
    : services_(services), sleeper_(sleeper), registry_(registry), places_(std::move(places)) {}

int Uninstaller::Run() {
    MessageBoxes& boxes = *services_.messages;
    const std::string inside = places_.installDir + kDirSeparator;
    // Either program file is enough to go on, so an uninstall that left only velsetup behind can
    // be run again.
    if (KindOfFile(inside + std::string(kProgramFileName)) == FileKind::Missing &&
        KindOfFile(inside + std::string(kSetupProgramFileName)) == FileKind::Missing) {
        boxes.Show(FillFormat(texts::kNotInstalledFormat, {texts::kProductTitle, places_.installDir}),
                   texts::kUninstallCaption, MessageButtons::Ok, MessageIcon::Exclamation);
        return 1;
    }
    if (boxes.Show(FillFormat(texts::kUninstallQuestionFormat, {texts::kProductTitle, places_.installDir}),
                   texts::kUninstallCaption, MessageButtons::YesNo,
                   MessageIcon::Question) != MessageAnswer::Yes)
        return 1;
    // Asked before the first deletion. A No here keeps the user's data but does not stop the
    // uninstall.
    const bool userData = boxes.Show(texts::kRemoveUserDataQuestion, texts::kUninstallCaption,
                                     MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes;

    RemoveInstalledFiles();
    if (userData) RemoveUserData();

    // Failures on user data count as well, since both removal steps note into the same lists.
    const bool complete = notRemoved_.empty();
    boxes.Show(Report(userData), texts::kUninstallCaption, MessageButtons::Ok,
               complete ? MessageIcon::Information : MessageIcon::Exclamation);
    return complete ? 0 : 1;
}

void Uninstaller::RemoveInstalledFiles() {
    const std::string inside = places_.installDir + kDirSeparator;
    for (const SetupFileEntry& entry : kSetupFiles) Remove(inside + std::string(entry.fileName));
    // Comes before the folder check below, because the folder cannot be empty while velsetup is
    // still in it. Only this file is retried; the others get a single attempt.
    Remove(inside + std::string(kSetupProgramFileName), /*retry*/ true);
    // The folder goes when nothing else is in it: files the user put there
    // stay, and with them the folder.
    if (KindOfFile(places_.installDir) == FileKind::Directory && FolderEntries(places_.installDir).empty())
        Note(RemoveEmptyFolder(places_.installDir), places_.installDir);
    if (!places_.menuEntry.empty()) Remove(places_.menuEntry);
    if (!places_.startupLink.empty()) Remove(places_.startupLink);
    if (registry_) Note(registry_->Unregister(), texts::kUninstallEntryName);
}

void Uninstaller::RemoveUserData() {
    for (const std::string& file : places_.userFiles) Remove(file);
    if (registry_) Note(registry_->RemoveSettings(), texts::kSettingsName);
}

// Deletes `path` when it is there; a file that is not there is not named.
void Uninstaller::Remove(const std::string& path, bool retry) {
    if (KindOfFile(path) == FileKind::Missing) return;
    bool removed = RemoveFile(path);
    // The first attempt is already made, so a file that goes at once costs no pause.
    for (int i = 0; retry && !removed && i < kRetries; ++i) {
        sleeper_.Sleep(kRetryPauseMs);
        // A file that has meanwhile disappeared by other means counts as removed, which also ends
        // the loop.
        removed = RemoveFile(path) || KindOfFile(path) == FileKind::Missing;
    }
    Note(removed, path);
}

void Uninstaller::Note(bool removed, const std::string& what) {
    (removed ? removed_ : notRemoved_).push_back(what);
}

std::string Uninstaller::Report(bool userDataRemoved) const {
    std::string text =
        FillFormat(notRemoved_.empty() ? texts::kUninstalledFormat : texts::kNotUninstalledFormat,
                   {texts::kProductTitle});
    if (!removed_.empty()) text += std::string("\r\n\r\n") + texts::kUninstallRemovedHeader + Lines(removed_);
    if (!notRemoved_.empty()) text += std::string("\r\n\r\n") + texts::kNotRemovedHeader + Lines(notRemoved_);
    if (!userDataRemoved) text += std::string("\r\n\r\n") + texts::kUninstallKeptUserData;
    return text;
}

} // namespace velmora
