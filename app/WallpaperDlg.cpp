#include "app/WallpaperDlg.h"

#include "codecs/BmpCodec.h"
#include "common/FileOps.h"
#include "common/ProgramDirectory.h"
#include "common/ShellLink.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/DisplayDlg.h"
#include "dialogs/FoldersDlg.h"
#include "dialogs/HelpPage.h"
#include "dialogs/ImageListDlg.h"
#include "dialogs/OptionsDlg.h"
#include "common/Notice.h"
#include "rotation/LockScreenPicture.h"
#include "uidata/TrayMenu.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

// How often a look whose folders are still being read looks again.
constexpr std::uint32_t kLookRetryMs = 500;
// Looks without a change of the folders before the waiting ends.
constexpr int kLookIdleTicks = 4;

// Shows the wait cursor for as long as it lives.
class WaitCursor {
public:
    explicit WaitCursor(MainWindowView& view) : view_(view) { view_.BeginWaitCursor(); }
    ~WaitCursor() { view_.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    MainWindowView& view_;
};

} // namespace

std::string ApplicationTitle() { return std::string(LoadResString(kStrAppTitle)); }

CWallpaperDlg::CWallpaperDlg(Services& services, MainWindowView& view)
    : services_(services), view_(view), schedule_(settings_, list_, services) {}

void CWallpaperDlg::ShowMessage(int stringId, const char* caption) {
    services_.messages->Show(std::string(LoadResString(stringId)), caption, MessageButtons::Ok,
                             MessageIcon::None);
}

void CWallpaperDlg::Tell(const std::string& text, MessageIcon icon) {
    // The command line's answers end with a line feed, and its refusals
    // start with the program's name; a box captioned "Velmora" needs
    // neither, and its sentence starts with a capital.
    std::string shown = text;
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    constexpr std::string_view kOwnName = "velmora: ";
    if (shown.starts_with(kOwnName)) {
        shown.erase(0, kOwnName.size());
        if (!shown.empty() && shown[0] >= 'a' && shown[0] <= 'z')
            shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
    }
    services_.messages->Show(shown, kMessageCaption, MessageButtons::Ok, icon);
}

// ---------------------------------------------------------------- life cycle

bool CWallpaperDlg::OnInitDialog() {
    view_.SetIcons();
    view_.SetTitle(ApplicationTitle());
    preview_.Clear();
    ShowNotices(PrepareListFile(list_, services_), services_);
    CreateListFileIfMissing(list_);
    ReadSettings(settings_, services_);
    look_ = services_.look ? services_.look->Current() : Look::Light;
    if (pauseEnabled_ && ReadPaused(services_)) schedule_.SetPaused(true);
    StartFolders();
    AddTrayIcon();
    OnOK();
    if (sources_) sources_->SetLook(look_);
    ShowNotices(schedule_.RunSchedule(), services_);
    // What was shown when velmora last ran may be of the other look.
    FollowLook();
    services_.timers->Start(kHideTimerId, 500);
    return true;
}

bool CWallpaperDlg::OnCommand(unsigned id) {
    switch (id) {
    case kCmdHide:
        OnOK();
        return true;
    case kCmdExit:
        OnCancel();
        return true;
    case kCmdOpenImage:
        OnOpenImage();
        return true;
    case kCmdAddToList:
        OnAddCurrentToList();
        return true;
    case kCmdSetWallpaper:
        OnSetCurrentAsWallpaper();
        return true;
    case kCmdImageList:
        OnImageList();
        return true;
    case kCmdOptions:
        OnOptions();
        return true;
    case kCmdHelpTopics:
        OnHelpTopics();
        return true;
    case kCmdAbout:
        OnAbout();
        return true;
    case kCmdDisplay:
        OnDisplay();
        return true;
    case kCmdAutoLaunch:
        OnAutoLaunch();
        return true;
    case kCmdTrayShow:
        ShowWindow();
        return true;
    case kCmdTrayNext:
        OnNextPicture();
        return true;
    case kCmdTrayPause:
        SetPaused(!Paused());
        return true;
    case kCmdTrayPrevious:
        OnTrayPrevious();
        return true;
    case kCmdTrayFavourite:
        OnTrayFavourite();
        return true;
    case kCmdTrayBan:
        OnTrayBan();
        return true;
    case kCmdFolders:
        OnFolders();
        return true;
    default:
        return false;
    }
}

void CWallpaperDlg::OnOK() { view_.Hide(); }

void CWallpaperDlg::OnCancel() {
    const MessageAnswer answer = services_.messages->Show(std::string(LoadResString(kStrExitQuestion)),
                                                          std::string(LoadResString(kStrConfirmation)),
                                                          MessageButtons::YesNo, MessageIcon::Question);
    if (answer != MessageAnswer::Yes) return;
    ExitNow();
}

void CWallpaperDlg::ExitNow() {
    SaveSettings(settings_, services_);
    CleanUpOnExit();
    view_.DestroyWindow();
    view_.ExitProcess(0);
}

void CWallpaperDlg::CleanUpOnExit() {
    preview_.Clear();
    RemoveTrayIcon();
    services_.timers->Kill(kChangeTimerId);
}

void CWallpaperDlg::StartFolders() {
    if (!services_.folders || !services_.paths) return;
    folders_ =
        std::make_unique<FolderLibrary>(FolderListPath(*services_.paths), FolderIndexPath(*services_.paths),
                                        *services_.folders, services_.folderWatcher);
    for (const std::string& problem : folders_->Load())
        services_.messages->Show(problem, kMessageCaption, MessageButtons::Ok, MessageIcon::Exclamation);
    sources_ = std::make_unique<SourceRotation>(*folders_, services_);
    ShowNotices(sources_->Load(), services_);
    schedule_.SetSources(sources_.get());
    folders_->StartWorker();
}

// ------------------------------------------------------------- window events

void CWallpaperDlg::OnTimer(unsigned id) {
    if (id == kHideTimerId) {
        view_.Hide();
        services_.timers->Kill(kHideTimerId);
        return;
    }
    if (id == kLookTimerId) {
        OnLookTimer();
        return;
    }
    // A timer event already on its way when changes were paused is dropped.
    if (!schedule_.Paused()) ChangePictureNow();
}

void CWallpaperDlg::ChangePictureNow() {
    const Outcome<std::optional<std::string>> applied = schedule_.ChangeNow();
    ShowNotices(applied.notices, services_);
    if (applied.value) view_.SetTitle(*applied.value);
}

void CWallpaperDlg::OnNextPicture() {
    const Outcome<std::optional<std::string>> applied = schedule_.NextNow();
    ShowNotices(applied.notices, services_);
    if (applied.value) view_.SetTitle(*applied.value);
    schedule_.RestartChangeTimer();
}

bool CWallpaperDlg::OnPreviousPicture() {
    const Outcome<std::optional<std::string>> shown = schedule_.ShowPrevious();
    ShowNotices(shown.notices, services_);
    if (!shown.value) return false;
    view_.SetTitle(*shown.value);
    schedule_.RestartChangeTimer();
    return true;
}

SourceCommandResult CWallpaperDlg::OnFavourite() {
    return CopyShownToFavourites(schedule_.ShowingNow(), services_);
}

SourceCommandResult CWallpaperDlg::OnBan() {
    const ShownSet showing = schedule_.ShowingNow();
    if (!sources_ || showing.empty()) return {false, "velmora: no picture is shown yet\n"};
    const std::string path = showing.front().path;
    if (!sources_->Ban(path)) return {false, "velmora: " + path + " could not be banned\n"};
    ChangePictureNow();
    schedule_.RestartChangeTimer();
    return {true, "Banned " + path + ": it will not be shown again.\n"};
}

SourceCommandResult CWallpaperDlg::Unban(const std::string& path) {
    return UnbanText(sources_ && sources_->Unban(path), path);
}

void CWallpaperDlg::OnTrayPrevious() {
    if (!OnPreviousPicture()) Tell(kNoEarlierPictureText, MessageIcon::Information);
}

void CWallpaperDlg::OnTrayFavourite() {
    const SourceCommandResult result = OnFavourite();
    Tell(result.text, result.done ? MessageIcon::Information : MessageIcon::Exclamation);
}

void CWallpaperDlg::OnTrayBan() {
    const SourceCommandResult result = OnBan();
    Tell(result.text, result.done ? MessageIcon::Information : MessageIcon::Exclamation);
}

void CWallpaperDlg::SetPaused(bool paused) {
    if (!pauseEnabled_) return;
    schedule_.SetPaused(paused);
    SavePaused(services_, paused);
    view_.ShowPaused(paused);
}

void CWallpaperDlg::ShowWindow() { view_.ShowNormal(); }

void CWallpaperDlg::OnTrayActivated() { ShowWindow(); }

void CWallpaperDlg::OnTrayMenu(ScreenPoint point) { view_.TrackPopupMenu(TrayMenuNow(), point); }

const MenuPopup& CWallpaperDlg::TrayMenuNow() const { return TrayMenu(Paused()); }

void CWallpaperDlg::OnMinimised() { view_.Hide(); }

void CWallpaperDlg::OnContextMenu(ScreenPoint point) {
    // Only inside the client area: the keyboard's (-1, -1), the caption and
    // the border open nothing.
    if (view_.ClientRectOnScreen().Contains(point)) view_.TrackPopupMenu(kContextMenu, point);
}

void CWallpaperDlg::OnPaint() {
    if (view_.IsMinimised()) {
        const PixelSize client = view_.ClientSize();
        const PixelSize icon = view_.IconSize();
        view_.DrawIcon((client.width - icon.width + 1) / 2, (client.height - icon.height + 1) / 2);
        return;
    }
    DrawCurrentImage();
    view_.SetTitle(ApplicationTitle() + currentPath_);
}

bool CWallpaperDlg::OnHelpInfo() {
    OnHelpTopics();
    return true;
}

void CWallpaperDlg::OnDropFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    if (KindOfFile(paths.front()) == FileKind::Directory) {
        AddDroppedFolder(paths.front());
        return;
    }
    currentPath_ = paths.front();
    view_.HideControl(kCtlStartPicture);
    PictureLoad load = PictureLoad::Failed;
    {
        WaitCursor wait(view_);
        load = LoadPicture();
    }
    if (load == PictureLoad::NotAPicture) {
        // A dropped file of another kind exists: it stays the current one
        // and the list takes it.
        preview_.Clear();
    }
    view_.Invalidate();
    // A picture that could not be read leaves nothing to add.
    if (load != PictureLoad::Failed)
        ShowNotices(AppendListEntry(list_, currentPath_, services_).notices, services_);
}

void CWallpaperDlg::AddDroppedFolder(const std::string& folder) {
    if (!folders_) {
        Tell(kFoldersUnavailableText, MessageIcon::Exclamation);
        return;
    }
    const FolderAdd add = AddFolderKeepingItsMark(*folders_, folder);
    Tell(FolderAddAnswer(add, services_), FolderAddIcon(add));
    if (add.result == FolderAddResult::Added) OnFolderMarksChanged();
}

void CWallpaperDlg::OnLookChanged(Look look) {
    if (look == look_) return;
    look_ = look;
    OnFolderMarksChanged();
}

void CWallpaperDlg::OnFolderMarksChanged() { FollowLook(); }

void CWallpaperDlg::FollowLook() {
    // Taken first, so that pictures published while the look is followed
    // are looked at again.
    const std::uint64_t generation = folders_ ? folders_->Generation() : 0;
    const Outcome<std::optional<std::string>> applied = schedule_.FollowLook(look_);
    ShowNotices(applied.notices, services_);
    if (applied.value) view_.SetTitle(*applied.value);
    if (!folders_ || !sources_ || !sources_->HasDarkFolders()) {
        StopLookWait();
        return;
    }
    // A folder not read yet (at a start, or just added) may hold the
    // pictures of the look: the look is followed again as they are read.
    lookWaitGeneration_ = generation;
    lookIdleTicks_ = 0;
    if (!lookWaiting_) {
        lookWaiting_ = true;
        services_.timers->Start(kLookTimerId, kLookRetryMs);
    }
}

void CWallpaperDlg::OnLookTimer() {
    if (!folders_) return StopLookWait();
    if (folders_->Generation() != lookWaitGeneration_) return FollowLook();
    if (folders_->Progress().active) {
        lookIdleTicks_ = 0;
        return;
    }
    // The folders stay as they are: an idle velmora wakes up no more.
    if (++lookIdleTicks_ >= kLookIdleTicks) StopLookWait();
}

void CWallpaperDlg::StopLookWait() {
    if (!lookWaiting_) return;
    lookWaiting_ = false;
    services_.timers->Kill(kLookTimerId);
}

void CWallpaperDlg::OnDisplayChanged() {
    const DisplaySettings display = ReadDisplaySettings(services_);
    if (display.placement == Placement::Desktop && display.monitors == MonitorMode::Same &&
        services_.wallpaper->FollowsMonitorChanges())
        return;
    // A monitor change is no command of the user's: a list that cannot be
    // read now is told at the next change, not here.
    ShowLastEntryAgain();
}

// ------------------------------------------------------------------ commands

void CWallpaperDlg::OnOpenImage() {
    const std::optional<std::string> chosen = view_.ChooseFileToOpen(kOpenDialogTitle, kOpenFilters);
    if (!chosen) return;
    view_.HideControl(kCtlStartPicture);
    {
        WaitCursor wait(view_);
        currentPath_ = *chosen;
        if (LoadPicture() == PictureLoad::NotAPicture) {
            // Nothing was opened: no current picture.
            currentPath_.clear();
            preview_.Clear();
        }
    }
    view_.Invalidate();
}

void CWallpaperDlg::OnAddCurrentToList() {
    ShowNotices(AppendListEntry(list_, currentPath_, services_).notices, services_);
}

void CWallpaperDlg::OnSetCurrentAsWallpaper() {
    if (currentPath_.empty()) {
        ShowMessage(kStrNoImage, kMessageCaption);
        return;
    }
    schedule_.ShowPicture(currentPath_);
    ShowNotices(AppendListEntry(list_, currentPath_, services_).notices, services_);
}

void CWallpaperDlg::OnImageList() {
    CImageListDlg dialog(services_, list_);
    view_.RunImageListDialog(dialog);
}

void CWallpaperDlg::OnOptions() {
    COptionsDlg dialog(services_);
    dialog.m_pick = settings_.pick;
    dialog.m_freq = settings_.freq;
    dialog.m_mins = settings_.mins;
    view_.RunOptionsDialog(dialog);
    // Taken back whichever button closed it: after Cancel they are unchanged,
    // and the schedule restarts all the same.
    settings_.pick = dialog.m_pick;
    settings_.freq = dialog.m_freq;
    settings_.mins = dialog.m_mins;
    SaveSettings(settings_, services_);
    ShowNotices(schedule_.RunSchedule(), services_);
}

void CWallpaperDlg::OnAutoLaunch() {
    const std::string program = services_.paths->ProgramFile();
    const std::string link = services_.paths->StartupLinkPath();
    const std::string workingDirectory = GetProgramDirectory(services_);
    if (FileExists(link)) {
        services_.messages->Show(kAlreadyAutostartText, kMessageCaption, MessageButtons::Ok,
                                 MessageIcon::Information);
        return;
    }
    const Outcome<bool> saved = CreateShellLink(services_, program, link, workingDirectory, kLinkDescription);
    if (!saved.value) {
        // No link, so nothing is recorded and no success is claimed.
        ShowNotices(saved.notices, services_);
        return;
    }
    WriteSetting(services_, "autolaunch", "1");
    services_.messages->Show(kNowAutostartText, kMessageCaption, MessageButtons::Ok,
                             MessageIcon::Information);
}

void CWallpaperDlg::OnHelpTopics() { OpenHelpPage(services_, kMainHelpPage); }

void CWallpaperDlg::OnAbout() {
    CAboutDlg dialog(services_);
    dialog.m_title = ApplicationTitle();
    dialog.m_notice = std::string(LoadResString(kStrOwnershipNotice));
    view_.RunAboutDialog(dialog);
}

void CWallpaperDlg::OnDisplay() {
    CDisplayDlg dialog(services_);
    const LockScreenMode lockScreen = ReadLockScreenMode(services_);
    if (view_.RunDisplayDialog(dialog) != kIdOk) return;
    if (dialog.ChosenLockScreen() == LockScreenMode::Off && lockScreen != LockScreenMode::Off &&
        services_.lockScreen)
        services_.lockScreen->Restore();
    OnDisplaySettingsChanged();
}

void CWallpaperDlg::OnFolders() {
    CFoldersDlg dialog(services_, folders_.get());
    view_.RunFoldersDialog(dialog);
    // The folders may have changed: the picture follows the look when it no
    // longer fits it, as after --add-folder and --remove-folder.
    if (folders_) OnFolderMarksChanged();
}

void CWallpaperDlg::OnLockScreenSettingChanged() {
    if (ReadLockScreenMode(services_) == LockScreenMode::Off) {
        if (services_.lockScreen) services_.lockScreen->Restore();
        return;
    }
    ShowNotices(ShowLastEntryAgain(), services_);
}

void CWallpaperDlg::OnDisplaySettingsChanged() { ShowNotices(ShowLastEntryAgain(), services_); }

Notices CWallpaperDlg::ShowLastEntryAgain() {
    // A change with folder pictures in it is shown again as the history
    // has it: the list's last index does not name a folder picture.
    // A desktop that keeps a picture for each look gets both again.
    const ShownSet now = schedule_.ShowingNow();
    if ((!now.empty() && schedule_.PairsLooks()) ||
        std::any_of(now.begin(), now.end(), [](const ShownPicture& p) { return p.fromFolder; })) {
        schedule_.ShowSet(now);
        return {};
    }
    // The entry the schedule applied last, neither advanced nor saved.
    if (list_.entryCount <= 0) return {};
    Outcome<std::optional<std::string>> current = ListEntryPath(list_, settings_.lastindex, services_);
    if (current.value) schedule_.ShowPictureAgain(*current.value);
    return std::move(current.notices);
}

// -------------------------------------------------------- picture operations

PictureLoad CWallpaperDlg::LoadPicture() {
    // Taken once, before a conversion appends ".bmp", so a converted
    // picture is not loaded a second time.
    const PictureFormat format = FormatByEnding(currentPath_);
    if (format == PictureFormat::Unknown) {
        // No reader takes it: said, naming the file; nothing is loaded.
        ShowNotices(ReadPicture(currentPath_, format).notices, services_);
        return PictureLoad::NotAPicture;
    }
    LoadPreview(currentPath_, format);
    const bool read = preview_.pixels != nullptr;
    if (format != PictureFormat::Bmp) ConvertCurrentToBmp();
    if (read) return PictureLoad::Loaded;
    // A picture that could not be read is no current picture: Add and Set
    // answer as when nothing was opened, and the title names no file.
    currentPath_.clear();
    return PictureLoad::Failed;
}

void CWallpaperDlg::LoadPreview(const std::string& path, PictureFormat format) {
    preview_.Clear();
    PictureRead read = ReadPicture(path, format, gifColors_);
    ShowNotices(read.notices, services_);
    if (read.Succeeded()) preview_ = std::move(read.image);
}

void CWallpaperDlg::ConvertCurrentToBmp() {
    if (FormatByEnding(currentPath_) == PictureFormat::Bmp) return;
    WaitCursor wait(view_);
    // The new path stays also when there is nothing to write or the write
    // fails.
    currentPath_ += ".bmp";
    WriteCurrentBmp(currentPath_);
}

void CWallpaperDlg::WriteCurrentBmp(std::string path) {
    if (!preview_.pixels) {
        services_.messages->Show(kNothingToWriteText, services_.appName, MessageButtons::Ok,
                                 MessageIcon::None);
        return;
    }
    const CodecStatus written =
        BmpCodec().Write(path, preview_.pixels.get(), preview_.width, preview_.height);
    if (written.IsFailure()) {
        services_.messages->Show(written.Text(), services_.appName, MessageButtons::Ok, MessageIcon::Error);
        return;
    }
    // Show what was written, read back from the file.
    LoadPreview(path, PictureFormat::Bmp);
    view_.Invalidate();
}

void CWallpaperDlg::DrawCurrentImage() {
    if (!preview_.pixels) return;
    std::int32_t stride = 0;
    const PixelBlock padded = PadRowsToDword(preview_.pixels.get(), preview_.width, preview_.height, stride);
    if (!padded) return;
    DibFrame frame;
    frame.header.biWidth = preview_.width;
    frame.header.biHeight = preview_.height;
    frame.bits = padded.get();
    frame.stride = stride;
    view_.DrawPicture(frame);
}

void CWallpaperDlg::AddTrayIcon() {
    view_.AddTrayIcon(kTrayTip);
    if (pauseEnabled_) view_.ShowPaused(schedule_.Paused());
}

void CWallpaperDlg::RemoveTrayIcon() { view_.RemoveTrayIcon(); }

} // namespace velmora
