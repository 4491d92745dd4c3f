/*
 * Translates a received verb into calls on the main window's logic and turns the outcome into the
 * reply text. Three kinds of answer leave Handle: nullopt refuses the request, an empty string
 * acknowledges it silently, and other text is sent back for the command line to print. A setting
 * is saved through the quiet services first and the logic is notified afterwards.
 */
#include "control/ControlDispatch.h"

#include "app/WallpaperDlg.h"
#include "control/FolderCommands.h"
#include "control/HeadlessCommands.h"
#include "rotation/LockScreenPicture.h"

namespace velmora {

// Keeps references to `logic` and `quiet`, so both must outlive this object. `comeForward` may be
// empty; Handle tests it before calling.
ControlDispatch::ControlDispatch(CWallpaperDlg& logic, Services& quiet, std::function<void()> comeForward)
    : logic_(logic), quiet_(quiet), comeForward_(std::move(comeForward)) {}

std::optional<std::string> ControlDispatch::Handle(const ControlRequest& request) {
    switch (request.verb) {
    case ControlVerb::ComeForward:
        if (comeForward_) comeForward_();
        return std::string();
    case ControlVerb::Next:
        logic_.OnNextPicture();
        return std::string();
    case ControlVerb::Pause:
        logic_.SetPaused(true);
        return std::string();
    case ControlVerb::Resume:
        logic_.SetPaused(false);
        return std::string();
    case ControlVerb::Show:
        logic_.ShowWindow();
        return std::string();
    case ControlVerb::Quit:
        logic_.ExitNow();
        return std::string();
    case ControlVerb::Status: {
        // The list as it is now, counted afresh.
        ListState list = logic_.List();
        Outcome<std::int32_t> count = CountListEntries(list.listPath, quiet_);
        ShowNotices(count.notices, quiet_);
        list.entryCount = count.value;
        StatusReport report = LiveStatus(logic_.Settings(), list, logic_.Paused(),
                                         logic_.GetSchedule().NextChangeDue(), quiet_);
        report.folders = FolderStatusOf(logic_.Folders(), logic_.GetSchedule().ShowingNow());
        return FormatStatus(report);
    }
    case ControlVerb::Placement: {
        const std::optional<Placement> placement = ParsePlacement(request.word);
        // ParseRequestLine lets through any word made of the letters a to z, so an unknown
        // placement is first noticed here.
        if (!placement) return std::nullopt;
        SavePlacement(quiet_, *placement);
        // The notification carries no value, so the new setting has to be saved before it goes
        // out.
        logic_.OnDisplaySettingsChanged();
        return std::string();
    }
    case ControlVerb::Previous:
        if (!logic_.OnPreviousPicture())
            return std::string("velmora: there is no earlier picture to go back to\n");
        return std::string();
    case ControlVerb::Favourite:
        // The text goes back whether or not the action succeeded; the caller treats it as a
        // failure when it begins with "velmora: ".
        return logic_.OnFavourite().text;
    case ControlVerb::Ban:
        return logic_.OnBan().text;
    case ControlVerb::Unban:
        return logic_.Unban(request.word).text;
    case ControlVerb::AddFolder:
    case ControlVerb::AddDarkFolder:
    case ControlVerb::RemoveFolder:
    case ControlVerb::Folders: {
        FolderLibrary* library = logic_.Folders();
        // Sent as text instead of a refusal, so that the caller can print the reason.
        if (!library) return std::string("velmora: folders cannot be read on this system\n");
        if (request.verb == ControlVerb::Folders) return FoldersListing(*library);
        const CommandOutput output =
            request.verb == ControlVerb::RemoveFolder
                ? RemoveFolderFrom(*library, request.word)
                : AddFolderTo(*library, request.word, quiet_, request.verb == ControlVerb::AddDarkFolder);
        // A folder that changed its look may leave the picture shown in
        // the wrong one.
        if (output.exitCode == 0) logic_.OnFolderMarksChanged();
        // An add or a removal fills one of the two texts, so joining them sends the one that is
        // set. The exit code itself does not travel.
        return output.out + output.err;
    }
    case ControlVerb::Monitors: {
        const std::optional<MonitorMode> mode = ParseMonitorMode(request.word);
        if (!mode) return std::nullopt;
        SaveMonitorMode(quiet_, *mode);
        logic_.OnDisplaySettingsChanged();
        return std::string();
    }
    case ControlVerb::LockScreen: {
        const std::optional<LockScreenMode> mode = ParseLockScreenMode(request.word);
        if (!mode) return std::nullopt;
        SaveLockScreenMode(quiet_, *mode);
        logic_.OnLockScreenSettingChanged();
        return std::string();
    }
    }
    return std::nullopt;
}

} // namespace velmora
