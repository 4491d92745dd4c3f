// The wallpaper setter of the Linux platform: talks to the session's
// desktop, or paints the root window of a plain X11 session itself.
#pragma once

#include "common/Platform.h"

#include "platform/linux/WallpaperCommands.h"
#include "platform/linux/WallpaperProblem.h"

#include <chrono>
#include <optional>

namespace velmora::linux_desktop {

class DesktopWallpaper final : public WallpaperSetter {
public:
    // Looks at the environment on every change, unless `session` is given.
    // Each command the change runs is killed after `timeLimit`.
    explicit DesktopWallpaper(std::optional<SessionInfo> session = std::nullopt,
                              std::chrono::milliseconds timeLimit = std::chrono::seconds(5));

    // Makes `path` the wallpaper; an empty path removes it. Nothing when it
    // worked, else what failed (the first failure when several steps did);
    // the desktop then keeps what it had. errno is left as it was.
    std::optional<WallpaperProblem> Change(const std::string& path);

    // Shows `plan` (see PlanSteps for what each desktop gets; the plain X11
    // root shows each monitor's rendered picture in its rectangle). A plan
    // without monitors or without a picture is Change(plan.picture).
    // Outcome as for Change.
    std::optional<WallpaperProblem> ChangePlan(const DisplayPlan& plan);

    // Change, with the outcome dropped.
    void Set(const std::string& path) override;
    // ChangePlan, with the outcome dropped.
    void SetPlan(const DisplayPlan& plan) override;

private:
    std::optional<WallpaperProblem> RunSteps(const std::vector<CommandStep>& steps);
    std::optional<WallpaperProblem> ChangeXfce(const std::string& absolutePath);
    std::optional<WallpaperProblem> ChangeSway(const std::string& absolutePath);
    std::optional<WallpaperProblem> ChangeXfcePlan(const DisplayPlan& plan);
    std::optional<WallpaperProblem> ChangeSwayPlan(DisplayPlan plan);
    // A path sway cannot misread for `absolutePath` (itself or a new link);
    // empty when none can be made.
    std::string PlainPathForSway(const std::string& absolutePath);
    // Removes the links of earlier changes, except those of this change and
    // of the change before it that made links (sway may still read them).
    void FinishSwayChange();

    std::optional<SessionInfo> session_;
    std::chrono::milliseconds timeLimit_;
    // sway's links get a new name on every change, so that sway never sees
    // one name for two pictures; the process id keeps runs apart.
    unsigned swayLinks_ = 0;
    std::vector<std::string> currentSwayLinks_;
    std::vector<std::string> previousSwayLinks_;
};

} // namespace velmora::linux_desktop
