// The wallpaper setter of the Linux platform: chooses the session's desktop,
// has its backend (platform/linux/desktops/) make the change, and reports
// what failed.
#pragma once

#include "common/Platform.h"

#include "platform/linux/WallpaperProblem.h"
#include "platform/linux/desktops/DesktopChoice.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace velmora::linux_desktop {

class DesktopWallpaper final : public WallpaperSetter {
public:
    // Looks at the environment on every change, unless `session` is given.
    // Each command the change runs is killed after `timeLimit`. The
    // desktop's own values, changed by a plan, are remembered in `store`
    // (none: not remembered) and put back by the next Change.
    explicit DesktopWallpaper(std::optional<SessionInfo> session = std::nullopt,
                              std::chrono::milliseconds timeLimit = std::chrono::seconds(5),
                              SettingsStore* store = nullptr);
    ~DesktopWallpaper() override;

    // Puts the desktop's own mode back (see ChangePlan), then makes `path`
    // the wallpaper with it; an empty path removes it. Nothing when it
    // worked, else what failed (the first failure when several steps did);
    // the desktop then keeps what it had. errno is left as it was.
    std::optional<WallpaperProblem> Change(const std::string& path);

    // Shows `plan` (each desktop's backend says what it gets). A plan without
    // a picture is Change(plan.picture); so is one without monitors, which
    // then tells (as a PlanNotApplied problem) the placement or monitor
    // mode it asked for that could not be applied. Outcome as for Change.
    std::optional<WallpaperProblem> ChangePlan(const DisplayPlan& plan);

    // Change, with the outcome dropped.
    void Set(const std::string& path) override;
    // ChangePlan, with the outcome dropped.
    void SetPlan(const DisplayPlan& plan) override;
    // What the session's desktop shows of a plan.
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) override;
    // False on the plain X11 root, which we paint at the monitors' sizes.
    bool FollowsMonitorChanges() override;
    // True on GNOME, which has a picture key for each look.
    bool KeepsPictureForEachLook() override;

    // The programs that draw the wallpaper (swaybg) stay when this setter
    // goes: for a one-off change, whose picture must outlive the program.
    // Otherwise they end with it, and when the session's desktop changes.
    void KeepProgramsAtExit() { keepPrograms_ = true; }

private:
    // The backend of the session's desktop, made on first use and kept (it
    // may hold links or programs of earlier changes); null when there is
    // no desktop to talk to.
    DesktopBackend* Backend(const SessionInfo& session);
    SessionInfo Session() const;

    std::optional<SessionInfo> session_;
    std::chrono::milliseconds timeLimit_;
    SettingsStore* store_;
    // The backend of the desktop of the last change; one of another desktop
    // ends (with the programs it kept running) when the desktop changes.
    std::map<DesktopKind, std::unique_ptr<DesktopBackend>> backends_;
    bool keepPrograms_ = false;
};

} // namespace velmora::linux_desktop
