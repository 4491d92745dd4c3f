#include "platform/linux/DesktopWallpaper.h"

#include "platform/linux/ChildProcess.h"
#include "common/FileOps.h"
#include "platform/linux/X11RootBackground.h"
#include "platform/linux/XdgDirectories.h"
#include "platform/linux/XdgShell.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace velmora::posix {

DesktopWallpaper::DesktopWallpaper(std::optional<SessionInfo> session, std::chrono::milliseconds timeLimit)
    : session_(std::move(session)), timeLimit_(timeLimit) {}

void DesktopWallpaper::Set(const std::string& path) {
    const int savedErrno = errno; // nothing of this is reported
    const SessionInfo session = session_ ? *session_ : SessionInfo::FromEnvironment();
    const std::string absolute = path.empty() ? std::string() : AbsolutePath(path);
    switch (const DesktopKind desktop = ChooseDesktop(session)) {
    case DesktopKind::X11Root:
        SetRootBackground(path);
        break;
    case DesktopKind::Xfce: {
        RunResult listing = RunBounded(XfceListCommand(), timeLimit_, true);
        if (listing.Succeeded()) {
            for (const Argv& command : XfceSetCommands(listing.output, absolute)) {
                RunBounded(command, timeLimit_);
            }
        }
        break;
    }
    case DesktopKind::Sway: {
        // Without a plain path the change is skipped rather than risk sway
        // reading the path as something else.
        const std::string plain = absolute.empty() ? absolute : PlainPathForSway(absolute);
        if (absolute.empty() || !plain.empty()) RunSteps(WallpaperSteps(desktop, plain));
        break;
    }
    case DesktopKind::None:
        break;
    default:
        RunSteps(WallpaperSteps(desktop, absolute));
        break;
    }
    errno = savedErrno;
}

void DesktopWallpaper::RunSteps(const std::vector<CommandStep>& steps) {
    for (const CommandStep& step : steps) {
        for (const Argv& command : step.alternatives) {
            if (RunBounded(command, timeLimit_).Succeeded()) break;
        }
    }
}

// sway reads its background path like a shell word; a path it could misread
// is passed as a link with a plain name in the user's runtime (or cache)
// directory instead. Empty when no such link can be made.
std::string DesktopWallpaper::PlainPathForSway(const std::string& absolutePath) {
    if (!SwayNeedsPlainPath(absolutePath)) return absolutePath;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string directory = (runtime != nullptr && runtime[0] == '/') ? std::string(runtime) + "/velmora"
                                                                      : HomeDirectory() + "/.cache/velmora";
    // Two names in turn, so that consecutive changes never give sway the
    // same path for different pictures.
    static unsigned serial = 0;
    serial ^= 1u;
    const std::string link = directory + "/wallpaper-" + std::to_string(serial) + ".bmp";
    if (SwayNeedsPlainPath(link) || !CreateFolders(directory)) return std::string();
    ::unlink(link.c_str());
    if (::symlink(absolutePath.c_str(), link.c_str()) != 0) return std::string();
    return link;
}

} // namespace velmora::posix
