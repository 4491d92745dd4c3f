/*
 * Carries out wallpaper changes by handing them to the backend of the session's desktop. Each call
 * works out the session anew; changes then go through Backend, which keeps the backend between
 * calls because it may hold state of earlier changes. The three queries at the end build a
 * short-lived backend instead and leave the kept one alone. Change and ChangePlan put errno back
 * before they return, so failures travel only in the returned problem.
 */
#include "platform/linux/DesktopWallpaper.h"

#include "platform/linux/XdgShell.h"

#include <cerrno>

namespace velmora::linux_desktop {

namespace {

WallpaperProblem UnknownDesktop(const SessionInfo& session) {
    WallpaperProblem problem;
    problem.kind = WallpaperProblem::Kind::UnknownDesktop;
    problem.desktop = session.currentDesktop;
    return problem;
}

// The desktops' tools are started elsewhere: every path made absolute.
DisplayPlan WithAbsolutePaths(DisplayPlan plan) {
    auto makeAbsolute = [](std::string& path) {
        // An empty path means there is none and has to stay empty, or it could turn into a real
        // location.
        if (!path.empty()) path = AbsolutePath(path);
    };
    makeAbsolute(plan.picture);
    makeAbsolute(plan.canvas);
    for (MonitorPicture& monitor : plan.monitors) {
        makeAbsolute(monitor.source);
        makeAbsolute(monitor.rendered);
    }
    // The other look is held as a pointer to a const plan, so a converted copy takes its place and
    // the caller's plan stays untouched.
    if (plan.otherLook)
        plan.otherLook = std::make_shared<const DisplayPlan>(WithAbsolutePaths(*plan.otherLook));
    return plan;
}

} // namespace

DesktopWallpaper::DesktopWallpaper(std::optional<SessionInfo> session, std::chrono::milliseconds timeLimit,
                                   SettingsStore* store)
    : session_(std::move(session)), timeLimit_(timeLimit), store_(store) {}

DesktopWallpaper::~DesktopWallpaper() = default;

SessionInfo DesktopWallpaper::Session() const {
    return session_ ? *session_ : SessionInfo::FromEnvironment();
}

DesktopBackend* DesktopWallpaper::Backend(const SessionInfo& session) {
    const DesktopKind desktop = ChooseDesktop(session);
    // Backends of other desktops are destroyed before a new one is made, so the map holds one
    // entry at most.
    std::erase_if(backends_, [desktop](const auto& backend) { return backend.first != desktop; });
    auto found = backends_.find(desktop);
    if (found == backends_.end()) {
        found = backends_.emplace(desktop, MakeDesktopBackend(desktop, session, timeLimit_, store_)).first;
        // The flag is read only when a backend is made, so KeepProgramsAtExit has to be called
        // before the first change.
        if (keepPrograms_ && found->second) found->second->KeepProgramsAtExit();
    }
    return found->second.get();
}

void DesktopWallpaper::Set(const std::string& path) { Change(path); }

void DesktopWallpaper::SetPlan(const DisplayPlan& plan) { ChangePlan(plan); }

std::optional<WallpaperProblem> DesktopWallpaper::Change(const std::string& path) {
    const int savedErrno = errno;
    const SessionInfo session = Session();
    std::optional<WallpaperProblem> problem;
    if (DesktopBackend* backend = Backend(session)) {
        // The desktop's own mode comes back before the picture is shown, so that the picture
        // appears in that mode. A failure here does not stop the change.
        std::optional<WallpaperProblem> restored = backend->RestoreOwnMode();
        problem = backend->ShowPicture(path.empty() ? std::string() : AbsolutePath(path));
        // A failure to show the picture takes precedence; the restore's problem is reported only
        // when the picture itself went through.
        if (!problem) problem = std::move(restored);
    } else
        problem = UnknownDesktop(session);
    errno = savedErrno;
    return problem;
}

std::optional<WallpaperProblem> DesktopWallpaper::ChangePlan(const DisplayPlan& plan) {
    if (plan.picture.empty()) return Change(plan.picture);
    if (plan.monitors.empty()) {
        // Nothing could be rendered for the monitors: the desktop's own mode
        // shows the picture, and what was asked for is said.
        std::optional<WallpaperProblem> problem = Change(plan.picture);
        // A failed change outranks the note about what the plan asked for, since then not even the
        // plain picture was shown.
        return problem ? problem : PlanWithoutMonitors(plan);
    }
    const int savedErrno = errno;
    const SessionInfo session = Session();
    std::optional<WallpaperProblem> problem;
    if (DesktopBackend* backend = Backend(session))
        problem = backend->ShowPlan(WithAbsolutePaths(plan));
    else
        problem = UnknownDesktop(session);
    errno = savedErrno;
    return problem;
}

// Asked from the thread that renders while a change may run on the queue's:
// a backend of its own answers (the answer depends on the desktop alone).
RenderedOutputs DesktopWallpaper::OutputsFor(Placement placement, MonitorMode mode) {
    const SessionInfo session = Session();
    const std::unique_ptr<DesktopBackend> backend =
        MakeDesktopBackend(ChooseDesktop(session), session, timeLimit_);
    return backend != nullptr ? backend->OutputsFor(placement, mode) : RenderedOutputs{};
}

// Like OutputsFor, this stays away from backends_, which has no lock. Without a backend the answer
// is no.
bool DesktopWallpaper::KeepsPictureForEachLook() {
    const SessionInfo session = Session();
    const std::unique_ptr<DesktopBackend> backend =
        MakeDesktopBackend(ChooseDesktop(session), session, timeLimit_);
    return backend != nullptr && backend->KeepsPictureForEachLook();
}

bool DesktopWallpaper::FollowsMonitorChanges() {
    const SessionInfo session = Session();
    const std::unique_ptr<DesktopBackend> backend =
        MakeDesktopBackend(ChooseDesktop(session), session, timeLimit_);
    // Without a backend the answer is yes, the opposite default to KeepsPictureForEachLook.
    return backend == nullptr || backend->FollowsMonitorChanges();
}

} // namespace velmora::linux_desktop
