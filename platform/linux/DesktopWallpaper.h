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

    // Change, with the outcome dropped.
    void Set(const std::string& path) override;

private:
    std::optional<WallpaperProblem> RunSteps(const std::vector<CommandStep>& steps);
    std::optional<WallpaperProblem> ChangeXfce(const std::string& absolutePath);
    std::optional<WallpaperProblem> ChangeSway(const std::string& absolutePath);
    std::string PlainPathForSway(const std::string& absolutePath);

    std::optional<SessionInfo> session_;
    std::chrono::milliseconds timeLimit_;
    // sway's links get a new name on every change, so that sway never sees
    // one name for two pictures; the process id keeps runs apart.
    unsigned swayLinks_ = 0;
    std::string previousSwayLink_;
};

} // namespace velmora::linux_desktop
