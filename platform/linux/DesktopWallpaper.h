// The wallpaper setter of the Linux platform: talks to the session's
// desktop, or paints the root window of a plain X11 session itself.
#pragma once

#include "common/Platform.h"

#include "platform/linux/WallpaperCommands.h"

#include <chrono>
#include <optional>

namespace velmora::posix {

class DesktopWallpaper final : public WallpaperSetter {
public:
    // Looks at the environment on every change, unless `session` is given.
    // Each command the change runs is killed after `timeLimit`.
    explicit DesktopWallpaper(std::optional<SessionInfo> session = std::nullopt,
                              std::chrono::milliseconds timeLimit = std::chrono::seconds(5));

    // Failures are not reported: the desktop keeps what it had.
    void Set(const std::string& path) override;

private:
    void RunSteps(const std::vector<CommandStep>& steps);
    std::string PlainPathForSway(const std::string& absolutePath);

    std::optional<SessionInfo> session_;
    std::chrono::milliseconds timeLimit_;
};

} // namespace velmora::posix
