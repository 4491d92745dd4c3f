#include "platform/linux/DesktopWallpaper.h"

#include "platform/linux/ChildProcess.h"
#include "common/AtomicFile.h"
#include "common/FileOps.h"
#include "platform/linux/RandrOutputs.h"
#include "platform/linux/X11RootBackground.h"
#include "platform/linux/XdgDirectories.h"
#include "platform/linux/XdgShell.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::linux_desktop {

namespace {

// What a command's result says went wrong; nothing when it succeeded.
std::optional<WallpaperProblem> ProblemOf(const Argv& command, const RunResult& result,
                                          std::chrono::milliseconds timeLimit) {
    if (result.Succeeded()) return std::nullopt;
    WallpaperProblem problem;
    problem.tool = command.empty() ? std::string() : command[0];
    if (!result.started) {
        problem.kind = result.error == ENOENT || result.error == EACCES ? WallpaperProblem::Kind::ToolMissing
                                                                        : WallpaperProblem::Kind::ToolFailed;
    } else if (result.timedOut) {
        problem.kind = WallpaperProblem::Kind::ToolTimedOut;
        problem.timeLimit = timeLimit;
    } else {
        problem.kind = WallpaperProblem::Kind::ToolFailed;
        problem.exitStatus = result.exitStatus;
    }
    return problem;
}

int ParseCount(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && value > 0 && value <= 64 ? static_cast<int>(value) : 1;
}

// LXQt's desktop (pcmanfm-qt) keeps its settings per profile; the session
// runs the "lxqt" profile, a pcmanfm-qt started by hand the "default" one.
std::string LxqtModeFromSettings() {
    for (const char* profile : {"lxqt", "default"}) {
        const std::string file = ConfigHome() + "/pcmanfm-qt/" + profile + "/settings.conf";
        std::string text;
        if (ReadWholeFile(file, text, nullptr, 1u << 20)) return LxqtWallpaperMode(text);
    }
    return LxqtWallpaperMode(std::string());
}

} // namespace

DesktopWallpaper::DesktopWallpaper(std::optional<SessionInfo> session, std::chrono::milliseconds timeLimit)
    : session_(std::move(session)), timeLimit_(timeLimit) {}

void DesktopWallpaper::Set(const std::string& path) { Change(path); }

std::optional<WallpaperProblem> DesktopWallpaper::Change(const std::string& path) {
    const int savedErrno = errno;
    const SessionInfo session = session_ ? *session_ : SessionInfo::FromEnvironment();
    const std::string absolute = path.empty() ? std::string() : AbsolutePath(path);
    std::optional<WallpaperProblem> problem;
    switch (const DesktopKind desktop = ChooseDesktop(session)) {
    case DesktopKind::X11Root:
        if (!SetRootBackground(path)) {
            problem = WallpaperProblem{};
            problem->kind = WallpaperProblem::Kind::RootWindow;
            problem->picture = path;
        }
        break;
    case DesktopKind::Xfce:
        problem = ChangeXfce(absolute);
        break;
    case DesktopKind::Sway:
        problem = ChangeSway(absolute);
        break;
    case DesktopKind::Lxqt:
        problem = RunSteps(WallpaperSteps(desktop, absolute, LxqtModeFromSettings()));
        break;
    case DesktopKind::None:
        problem = WallpaperProblem{};
        problem->kind = WallpaperProblem::Kind::UnknownDesktop;
        problem->desktop = session.currentDesktop;
        break;
    default:
        problem = RunSteps(WallpaperSteps(desktop, absolute));
        break;
    }
    errno = savedErrno;
    return problem;
}

std::optional<WallpaperProblem> DesktopWallpaper::RunSteps(const std::vector<CommandStep>& steps) {
    std::optional<WallpaperProblem> first;
    for (const CommandStep& step : steps) {
        std::optional<WallpaperProblem> stepProblem;
        for (const Argv& command : step.alternatives) {
            std::optional<WallpaperProblem> problem =
                ProblemOf(command, RunBounded(command, timeLimit_), timeLimit_);
            if (!problem) {
                stepProblem.reset();
                break;
            }
            // The first alternative is the desktop's own tool: its failure
            // is the one worth telling.
            if (!stepProblem) stepProblem = problem;
        }
        if (!first) first = stepProblem;
    }
    return first;
}

// Xfce keeps one picture per monitor and workspace. A session whose desktop
// has never shown a picture has no last-image property yet; they are
// created for every monitor (named in the channel, else by RandR) and
// workspace, or the change would set nothing.
std::optional<WallpaperProblem> DesktopWallpaper::ChangeXfce(const std::string& absolutePath) {
    const Argv list = XfceListCommand();
    const RunResult listing = RunBounded(list, timeLimit_, true);
    if (!listing.started || listing.timedOut) return ProblemOf(list, listing, timeLimit_);
    // A channel without properties ends the listing with a failure status.
    const std::string properties = listing.exitStatus == 0 ? listing.output : std::string();

    std::vector<Argv> commands = XfceSetCommands(properties, absolutePath);
    if (!absolutePath.empty() && !XfceHasLastImage(properties)) {
        std::vector<std::string> monitors = XfceMonitorFolders(properties);
        if (monitors.empty()) {
            for (const std::string& output : ConnectedOutputNames())
                monitors.push_back(XfceMonitorFolder(output));
        }
        if (monitors.empty()) monitors.push_back(XfceMonitorFolder("0"));
        const RunResult count = RunBounded(XfceWorkspaceCountCommand(), timeLimit_, true);
        const int workspaces = count.Succeeded() ? ParseCount(count.output) : 1;
        for (Argv& command : XfceCreateCommands(monitors, workspaces, absolutePath)) {
            commands.push_back(std::move(command));
        }
    }
    std::optional<WallpaperProblem> first;
    for (const Argv& command : commands) {
        std::optional<WallpaperProblem> problem =
            ProblemOf(command, RunBounded(command, timeLimit_), timeLimit_);
        if (!first) first = problem;
    }
    return first;
}

std::optional<WallpaperProblem> DesktopWallpaper::ChangeSway(const std::string& absolutePath) {
    // Without a plain path the change is skipped rather than risk sway
    // reading the path as something else.
    const std::string plain = absolutePath.empty() ? absolutePath : PlainPathForSway(absolutePath);
    if (!absolutePath.empty() && plain.empty()) return std::nullopt;
    return RunSteps(WallpaperSteps(DesktopKind::Sway, plain));
}

// sway reads its background path like a shell word; a path it could misread
// is passed as a link with a plain name in the user's runtime (or cache)
// directory instead. Empty when no such link can be made.
std::string DesktopWallpaper::PlainPathForSway(const std::string& absolutePath) {
    if (!SwayNeedsPlainPath(absolutePath)) return absolutePath;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string directory = (runtime != nullptr && runtime[0] == '/')
                                      ? std::string(runtime) + "/velmora"
                                      : HomeDirectory() + "/.cache/velmora";
    const std::string prefix = "wallpaper-" + std::to_string(::getpid()) + "-";
    if (!CreateFolders(directory)) return std::string();
    // A name still in the folder may be the one sway shows: never taken.
    std::string link;
    struct stat existing {};
    do {
        link = directory + "/" + prefix + std::to_string(swayLinks_++) + ".bmp";
    } while (::lstat(link.c_str(), &existing) == 0);
    if (SwayNeedsPlainPath(link)) return std::string();
    if (::symlink(absolutePath.c_str(), link.c_str()) != 0) return std::string();

    // Links of earlier changes and earlier runs go; the one just before
    // stays, as sway may still be reading it.
    if (DIR* folder = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            const std::string path = directory + "/" + name;
            if (name.rfind("wallpaper-", 0) != 0 || path == link || path == previousSwayLink_) continue;
            struct stat info {};
            if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) ::unlink(path.c_str());
        }
        ::closedir(folder);
    }
    previousSwayLink_ = link;
    return link;
}

} // namespace velmora::linux_desktop
