// Logic of velmora's main window (template kDialogMain): start-up, the commands on
// the current picture, the tray icon and the window's visibility, help, the
// start-with-the-desktop link, the modal dialogs and the orderly exit.
//
// The front end makes sure that only one instance runs before it constructs
// this object: a second start asks the first to come forward and ends with
// exit code 0 before anything is created or written.
#pragma once

#include "app/MainWindowView.h"
#include "uidata/Resources.h"
#include "codecs/PictureReader.h"
#include "common/Services.h"
#include "rotation/ImageList.h"
#include "rotation/Schedule.h"
#include "rotation/Settings.h"
#include "sources/FolderLibrary.h"

#include <cstdint>
#include <memory>

#include <string>
#include <vector>

namespace velmora {

// What LoadPicture made of the current picture path.
enum class PictureLoad {
    Loaded,      // the preview shows it
    Failed,      // a picture that could not be read; the path is cleared
    NotAPicture, // no reader takes its ending (said so); the path is kept
};

// The application title, kStrAppTitle: "Velmora 3.0  " with two trailing blanks.
std::string ApplicationTitle();

class CWallpaperDlg {
public:
    CWallpaperDlg(Services& services, MainWindowView& view);
    CWallpaperDlg(const CWallpaperDlg&) = delete;
    CWallpaperDlg& operator=(const CWallpaperDlg&) = delete;

    // ------------------------------------------------------- life cycle
    // The start-up steps in their fixed order; returns true.
    bool OnInitDialog();
    // Dispatches a command id (menu bar, context menu, hidden buttons, Enter,
    // Esc). False for an id the main window does not handle.
    bool OnCommand(unsigned id);
    void OnOK();     // kCmdHide, "&Hide", Enter: hides the window
    void OnCancel(); // kCmdExit, "E&xit", Esc, close box: asks, then ends the run
    // Ends the run in order without asking: settings saved, clean-up, the
    // window destroyed, exit code 0 (the confirmed Exit, a quit command).
    void ExitNow();
    void CleanUpOnExit();

    // ---------------------------------------------------- window events
    void OnTimer(unsigned id);
    // The tray icon was double-clicked: the window comes back.
    void OnTrayActivated();
    // The tray icon's menu was asked for at `point`: TrayMenuNow there.
    void OnTrayMenu(ScreenPoint point);
    // The tray menu as it reads now (paused or not), for every front end.
    const MenuPopup& TrayMenuNow() const;
    // A minimised window leaves the taskbar; the tray icon brings it back.
    void OnMinimised();
    void OnContextMenu(ScreenPoint point);
    void OnPaint();
    bool OnHelpInfo(); // F1: opens "vmindex.htm"; returns true (handled)
    // Files dropped on the window: the first one only. A folder becomes a
    // source of pictures (as the Folders dialog adds it); a file is opened
    // and added to the list.
    void OnDropFiles(const std::vector<std::string>& paths);
    // Monitors were added, removed or resized: the current list entry is
    // shown again, so that the pictures made for the monitors fit the new
    // ones. Nothing with the desktop's own placement and the same picture
    // everywhere (the desktop then fits the picture itself) or an empty list.
    void OnDisplayChanged();
    // The system's look changed: kept, and with folders marked dark the
    // picture changes at once to one of the look's share (Schedule::
    // FollowLook); the look is read at start-up before the first change.
    void OnLookChanged(Look look);

    // --------------------------------------------------------- commands
    void OnOpenImage();
    void OnAddCurrentToList();
    void OnSetCurrentAsWallpaper();
    void OnImageList();
    void OnOptions();
    void OnAutoLaunch();
    void OnHelpTopics();
    void OnAbout();
    // The Display dialog; after OK the current picture is applied again
    // with the stored choices.
    void OnDisplay();
    // The Folders dialog: the folders as sources, added and removed.
    void OnFolders();
    // The placement or monitor mode was changed and stored (the Display
    // dialog, a control command): reads both again and applies the current
    // list entry anew, so that the desktop shows it the new way.
    void OnDisplaySettingsChanged();
    // The lockscreen setting was changed and stored: `same` shows the
    // current entry (on the desktop and the lock screen) again, `off` puts
    // back what the lock screen showed before.
    void OnLockScreenSettingChanged();

    // ------------------------------------------- control (where offered)
    // Makes pausing available: start-up then reads the stored pause and the
    // tray shows it. Called before OnInitDialog; without it the schedule
    // is never paused.
    void EnablePause() { pauseEnabled_ = true; }
    // The next picture now, as a timed change makes it but over the list as
    // it is now (Schedule::NextNow); in the minutes mode the change timer
    // then starts afresh.
    void OnNextPicture();
    // Pauses or resumes timed changes and stores the choice.
    void SetPaused(bool paused);
    bool Paused() const { return schedule_.Paused(); }
    // Shows the window at its normal size and activates it.
    void ShowWindow();

    // ---------------------------------------------------------- folders
    // The folders as sources of pictures; null where the system reads no
    // folders (or before OnInitDialog).
    FolderLibrary* Folders() { return folders_.get(); }
    // Shows the change before the current one again (the title becomes
    // its first picture); false when the history has none before it.
    bool OnPreviousPicture();
    // Copies the pictures shown into the favourites folder; what was done.
    SourceCommandResult OnFavourite();
    // Never shows the first monitor's picture again and changes now.
    SourceCommandResult OnBan();
    SourceCommandResult Unban(const std::string& path);
    // The tray's "Previous picture", "Add to favourites" and "Never show
    // this picture again": as the commands above, their answers told in a
    // box as the other tray items tell theirs.
    void OnTrayPrevious();
    void OnTrayFavourite();
    void OnTrayBan();
    // A folder was added, removed or marked for another look: the picture
    // follows the look at once when it no longer fits it.
    void OnFolderMarksChanged();

    // ------------------------------------------------ picture operations
    // Reads the current picture path into the preview, converting JPEG,
    // GIF, PNG and WebP pictures to a bitmap beside them. A picture that
    // cannot be read leaves no current picture (the path is cleared).
    PictureLoad LoadPicture();
    // Reads `path` into the preview in bitmap order and shows what the
    // reader has to say; a failed read leaves no preview.
    void LoadPreview(const std::string& path, PictureFormat format);
    void ConvertCurrentToBmp();
    void WriteCurrentBmp(std::string path);
    void DrawCurrentImage();
    void AddTrayIcon();
    void RemoveTrayIcon();

    // ------------------------------------------------------------ state
    const RgbImage& PreviewImage() const { return preview_; }
    const std::string& CurrentPicturePath() const { return currentPath_; }
    const SettingsCopy& Settings() const { return settings_; }
    Look CurrentLook() const { return look_; }
    const ListState& List() const { return list_; }
    Schedule& GetSchedule() { return schedule_; }

private:
    void ShowMessage(int stringId, const char* caption);
    void Tell(const std::string& text, MessageIcon icon);
    // A folder dropped on the window joins the folders.
    void AddDroppedFolder(const std::string& folder);
    // Reads the folder list and starts reading the folders.
    void StartFolders();
    // Shows the entry the schedule applied last again (new settings or
    // monitors); what reading the list had to say is returned.
    Notices ShowLastEntryAgain();
    // A change now; the applied path becomes the window title.
    void ChangePictureNow();
    // Follows the look at once, and again while the folders are read when
    // its share has nothing shown yet (a start, or a folder just added).
    void FollowLook();
    void OnLookTimer();
    void StopLookWait();

    Services& services_;
    MainWindowView& view_;
    RgbImage preview_;
    // The GIF global colour table kept for the whole run: a GIF without
    // colour tables shows the colours of the last GIF that had one.
    GifGlobalColors gifColors_;
    std::string currentPath_;
    SettingsCopy settings_;
    Look look_ = Look::Light;
    ListState list_;
    Schedule schedule_;
    bool pauseEnabled_ = false;
    std::unique_ptr<FolderLibrary> folders_;
    std::unique_ptr<SourceRotation> sources_;
    // The folders' state when the look last found nothing of its own to
    // show; the look is followed again once they have been read further.
    std::uint64_t lookWaitGeneration_ = 0;
    bool lookWaiting_ = false;
    int lookIdleTicks_ = 0;
};

} // namespace velmora
