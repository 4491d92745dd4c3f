/*
 * Shows pictures through hyprpaper when the session is Hyprland and hyprpaper answers, and through
 * swaybg processes otherwise. The choice is made again for each picture or plan, so hyprpaper may
 * start or stop between changes. Free functions turn a picture or plan into swaybg entries or
 * hyprctl commands, and the backend hands these to its runner or its swaybg processes. Both plan
 * builders and OutputsFor pass the same PerMonitorUse::Rendered, which keeps the files asked for
 * and the files shown in step.
 */
#include "platform/linux/desktops/Wlroots.h"

#include "common/AsciiCase.h"
#include "platform/linux/desktops/PlanPictures.h"
#include "platform/linux/desktops/Sway.h"

#include <set>

namespace velmora::linux_desktop {

namespace {

// Ignores case and finds the word anywhere, so a list such as "Hyprland:wlroots" matches too.
bool NamesHyprland(const std::string& currentDesktop) {
    return ToLowerAscii(currentDesktop).find("hyprland") != std::string::npos;
}

// hyprpaper covers a monitor, or fits the picture inside with "contain:".
std::string HyprpaperTarget(const std::string& monitor, const std::string& file, bool fit) {
    // Gives "DP-1,contain:/a.png" when fitted and "DP-1,/a.png" when not; an empty monitor leaves
    // ",/a.png", which hyprpaper applies to every monitor.
    return monitor + "," + (fit ? "contain:" : "") + file;
}

} // namespace

std::vector<SwaybgPicture> SwaybgPictureFor(const std::string& absolutePath) {
    return {{"*", absolutePath, "fill"}};
}

std::vector<SwaybgPicture> SwaybgPlanPictures(const DisplayPlan& plan) {
    std::vector<SwaybgPicture> pictures;
    for (const MonitorPicture& monitor : plan.monitors) {
        if (monitor.monitor.name.empty()) continue;
        // Our rendered file (exactly the output's size, bars black) for
        // every placement but the desktop's own: swaybg's modes would give
        // its own grey bars.
        const MonitorShows shows = PictureForMonitor(plan, monitor, PerMonitorUse::Rendered);
        pictures.push_back({monitor.monitor.name, shows.file,
                            shows.rendered ? "stretch" : SwayBackgroundMode(plan.placement)});
    }
    return pictures;
}

Argv HyprpaperQueryCommand() { return {"hyprctl", "hyprpaper", "listloaded"}; }

std::vector<Argv> HyprpaperPictureCommands(const std::string& absolutePath) {
    return {{"hyprctl", "hyprpaper", "preload", absolutePath},
            {"hyprctl", "hyprpaper", "wallpaper", HyprpaperTarget("", absolutePath, false)},
            {"hyprctl", "hyprpaper", "unload", "unused"}};
}

// Two monitors sharing one file give four commands: one preload, two wallpaper, one unload.
std::vector<Argv> HyprpaperPlanCommands(const DisplayPlan& plan) {
    std::vector<Argv> commands;
    std::set<std::string> preloaded;
    std::vector<Argv> shown;
    for (const MonitorPicture& monitor : plan.monitors) {
        // An empty name would turn this monitor's target into the one for every monitor.
        if (monitor.monitor.name.empty()) continue;
        // hyprpaper covers a monitor: a rendered file of its size is shown
        // 1:1, whatever the placement.
        const MonitorShows shows = PictureForMonitor(plan, monitor, PerMonitorUse::Rendered);
        if (preloaded.insert(shows.file).second)
            commands.push_back({"hyprctl", "hyprpaper", "preload", shows.file});
        // A rendered file already holds its placement, so only an unrendered one needs to be
        // fitted here.
        const bool fit = !shows.rendered && plan.placement == Placement::Fit;
        shown.push_back(
            {"hyprctl", "hyprpaper", "wallpaper", HyprpaperTarget(monitor.monitor.name, shows.file, fit)});
    }
    // The wallpaper commands wait until every preload is listed, because hyprpaper shows only
    // loaded pictures. The unload comes last: run earlier, it could drop a file that is loaded but
    // not shown yet.
    for (Argv& command : shown) commands.push_back(std::move(command));
    commands.push_back({"hyprctl", "hyprpaper", "unload", "unused"});
    return commands;
}

WlrootsBackend::WlrootsBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit)
    : session_(session), runner_(timeLimit), swaybg_(SwaybgRecordFile()) {}

bool WlrootsBackend::HyprpaperRuns() const {
    // The name is tested first, so hyprctl is not run at all in other sessions.
    return NamesHyprland(session_.currentDesktop) && runner_.Ask(HyprpaperQueryCommand()).Succeeded();
}

std::optional<WallpaperProblem> WlrootsBackend::ShowPicture(const std::string& absolutePath) {
    // Handled before hyprpaper is asked, so no command is ever built with an empty path.
    if (absolutePath.empty()) {
        // Without a picture the compositor's own background shows.
        swaybg_.EndAll();
        return std::nullopt;
    }
    if (HyprpaperRuns()) return runner_.RunEach(HyprpaperPictureCommands(absolutePath));
    return swaybg_.Show(SwaybgPictureFor(absolutePath));
}

std::optional<WallpaperProblem> WlrootsBackend::ShowPlan(const DisplayPlan& plan) {
    if (HyprpaperRuns()) return runner_.RunEach(HyprpaperPlanCommands(plan));
    return swaybg_.Show(SwaybgPlanPictures(plan));
}

std::vector<Monitor> WlrootsBackend::Monitors() { return DisplayMonitors(session_); }

RenderedOutputs WlrootsBackend::OutputsFor(Placement placement, MonitorMode mode) const {
    return PerMonitorOutputs(placement, mode, PerMonitorUse::Rendered);
}

} // namespace velmora::linux_desktop
