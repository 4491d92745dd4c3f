/*
 * Turns the text of an xfconf-query listing into further xfconf-query command lines and runs them.
 * The free functions build commands or pick property names without running anything; XfceBackend
 * runs the queries and commands through runner_. A single picture goes into the properties that
 * exist, and new ones are created when no last-image is listed. A plan changes image styles as
 * well, so the present styles go into memory_ before its commands run, and RestoreOwnMode writes
 * them back and forgets them once that worked.
 */
#include "platform/linux/desktops/Xfce.h"

#include "platform/linux/RandrMonitors.h"
#include "platform/linux/desktops/PlanPictures.h"
#include "platform/linux/desktops/TextLines.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace velmora::linux_desktop {

namespace {

// Xfce's image-style for a picture shown as it is, stretched (rendered at
// the monitor's size, that is 1:1).
constexpr int kStretched = 3;

// Reads the leading number and ignores what follows, so "4" with a line end gives 4. Text without
// a number, zero, negative values and anything above 64 give 1, which also bounds how many
// commands are built for each monitor.
int ParseCount(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && value > 0 && value <= 64 ? static_cast<int>(value) : 1;
}

} // namespace

Argv XfceListCommand() { return {"xfconf-query", "-c", "xfce4-desktop", "-l"}; }

std::vector<Argv> XfceSetCommands(const std::string& listing, const std::string& absolutePath) {
    std::vector<Argv> commands;
    ForEachLine(listing, [&](const std::string& property) {
        // A search from the end limited to position 0 can match only at the start, so this is a
        // prefix test.
        if (property.rfind("/backdrop/", 0) != 0) return;
        if (!EndsWith(property, "/last-image") && !EndsWith(property, "/image-path")) return;
        commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", absolutePath});
    });
    return commands;
}

// Counts last-image alone. A listing with nothing but image-path properties gives false, so
// ShowPicture sets those and creates last-image besides.
bool XfceHasLastImage(const std::string& listing) {
    bool found = false;
    ForEachLine(listing, [&](const std::string& property) {
        found = found || (property.rfind("/backdrop/", 0) == 0 && EndsWith(property, "/last-image"));
    });
    return found;
}

// Cuts each property after its monitor part:
// "/backdrop/screen0/monitorVirtual-1/workspace0/last-image" gives
// "/backdrop/screen0/monitorVirtual-1". Properties with fewer parts, or whose third part does not
// start with "monitor", are skipped.
std::vector<std::string> XfceMonitorFolders(const std::string& listing) {
    std::vector<std::string> folders;
    ForEachLine(listing, [&](const std::string& property) {
        // "/backdrop/<screen>/<monitor>/...": the first three parts.
        constexpr std::string_view kBackdrop = "/backdrop/";
        if (property.rfind(kBackdrop, 0) != 0) return;
        const std::size_t screenEnd = property.find('/', kBackdrop.size());
        if (screenEnd == std::string::npos) return;
        const std::size_t monitorEnd = property.find('/', screenEnd + 1);
        // A property that ends with the monitor part has no slash after it and names no folder.
        if (monitorEnd == std::string::npos) return;
        constexpr std::string_view kMonitor = "monitor";
        if (property.compare(screenEnd + 1, kMonitor.size(), kMonitor) != 0) return;
        std::string folder = property.substr(0, monitorEnd);
        // A monitor turns up once for each of its workspaces and properties, so a folder already
        // held is not added again; otherwise the create commands would be repeated.
        for (const std::string& known : folders) {
            if (known == folder) return;
        }
        folders.push_back(std::move(folder));
    });
    return folders;
}

// Takes screen 0 for granted, as an output name says nothing of the screen.
std::string XfceMonitorFolder(const std::string& outputName) {
    return "/backdrop/screen0/monitor" + outputName;
}

Argv XfceWorkspaceCountCommand() { return {"xfconf-query", "-c", "xfwm4", "-p", "/general/workspace_count"}; }

// Two folders and three workspaces give six commands, workspace0 to workspace2 in each folder. A
// count of zero or less still gives workspace0.
std::vector<Argv> XfceCreateCommands(const std::vector<std::string>& monitorFolders, int workspaceCount,
                                     const std::string& absolutePath) {
    std::vector<Argv> commands;
    for (const std::string& folder : monitorFolders) {
        for (int workspace = 0; workspace < std::max(workspaceCount, 1); ++workspace) {
            // Creating a property with -n needs its type, hence -t string; the commands of
            // XfceSetCommands go without both because they address listed properties.
            commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p",
                                folder + "/workspace" + std::to_string(workspace) + "/last-image", "-n", "-t",
                                "string", "-s", absolutePath});
        }
    }
    return commands;
}

// Builds the picture command and, for a rendered file, the style command of each workspace. With
// two plainly named monitors, two workspaces and rendered files that makes eight commands; with
// list entries it makes four.
std::vector<Argv> XfcePlanCommands(const DisplayPlan& plan, int workspaceCount) {
    std::vector<Argv> commands;
    for (const MonitorPicture& monitor : plan.monitors) {
        if (!PlainName(monitor.monitor.name)) continue;
        const MonitorShows shows = PictureForMonitor(plan, monitor, PerMonitorUse::Rendered);
        // -1 means that no style command is built, so whatever image-style the property holds
        // stays in force.
        const int style = shows.rendered ? kStretched : -1;
        const std::string folder = XfceMonitorFolder(monitor.monitor.name);
        for (int workspace = 0; workspace < std::max(workspaceCount, 1); ++workspace) {
            const std::string prefix = folder + "/workspace" + std::to_string(workspace);
            commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", prefix + "/last-image", "-n",
                                "-t", "string", "-s", shows.file});
            if (style >= 0) {
                commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", prefix + "/image-style",
                                    "-n", "-t", "int", "-s", std::to_string(style)});
            }
        }
    }
    return commands;
}

std::vector<std::string> XfceImageStyles(const std::string& listing) {
    std::vector<std::string> properties;
    ForEachLine(listing, [&](const std::string& property) {
        if (property.rfind("/backdrop/", 0) == 0 && EndsWith(property, "/image-style"))
            properties.push_back(property);
    });
    return properties;
}

Argv XfceGetCommand(const std::string& property) {
    return {"xfconf-query", "-c", "xfce4-desktop", "-p", property};
}

// Works on two sets: the properties in `own` get their values back, and image styles found only in
// `listing` are reset with -r. If `own` holds the style of workspace0 and the listing names
// workspace0 and workspace1, the first is set and the second reset.
std::vector<Argv> XfceRestoreCommands(const OwnValues& own, const std::string& listing) {
    std::vector<Argv> commands;
    for (const auto& [property, value] : own)
        commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", value});
    // The listing has to be taken after the plan ran, since the styles a plan created show up only
    // there.
    for (const std::string& property : XfceImageStyles(listing)) {
        bool remembered = false;
        for (const auto& entry : own) remembered = remembered || entry.first == property;
        if (!remembered) commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-r"});
    }
    return commands;
}

XfceBackend::XfceBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit,
                         SettingsStore* store)
    : session_(session), runner_(timeLimit), memory_(store, "xfce4-desktop") {}

// Keeps two outcomes apart: an empty text is a channel without properties, which can be remembered
// as such, while nullopt means nothing is known and the callers give up.
std::optional<std::string> XfceBackend::Listing() const {
    const RunResult listing = runner_.Ask(XfceListCommand());
    if (!listing.started || listing.timedOut) return std::nullopt;
    // A channel without properties ends the listing with a failure status.
    return listing.exitStatus == 0 ? listing.output : std::string();
}

int XfceBackend::WorkspaceCount() const {
    const RunResult count = runner_.Ask(XfceWorkspaceCountCommand());
    // A failed query counts as one workspace, so the picture still reaches workspace0.
    return count.Succeeded() ? ParseCount(count.output) : 1;
}

// A session whose desktop has never shown a picture has no last-image
// property yet; they are created for every monitor (named in the channel,
// else by RandR) and workspace, or the change would set nothing.
std::optional<WallpaperProblem> XfceBackend::ShowPicture(const std::string& absolutePath) {
    // Asks for the listing itself instead of through Listing(), because ProblemOf needs the
    // command and its full result.
    const Argv list = XfceListCommand();
    const RunResult listing = runner_.Ask(list);
    if (!listing.started || listing.timedOut) return ProblemOf(list, listing, runner_.TimeLimit());
    // A channel without properties ends the listing with a failure status.
    const std::string properties = listing.exitStatus == 0 ? listing.output : std::string();

    std::vector<Argv> commands = XfceSetCommands(properties, absolutePath);
    // An empty path is written to the listed properties but never creates new ones.
    if (!absolutePath.empty() && !XfceHasLastImage(properties)) {
        std::vector<std::string> monitors = XfceMonitorFolders(properties);
        if (monitors.empty()) {
            for (const std::string& output : ConnectedOutputNames())
                monitors.push_back(XfceMonitorFolder(output));
        }
        // When neither the channel nor RandR names a monitor, "/backdrop/screen0/monitor0" is
        // used, so that at least one property gets the picture.
        if (monitors.empty()) monitors.push_back(XfceMonitorFolder("0"));
        for (Argv& command : XfceCreateCommands(monitors, WorkspaceCount(), absolutePath))
            commands.push_back(std::move(command));
    }
    return runner_.RunEach(commands);
}

std::optional<WallpaperProblem> XfceBackend::ShowPlan(const DisplayPlan& plan) {
    // A plan that shows the list entries sets no style: they are to be seen
    // in Xfce's own styles, so the stretched style an earlier plan set goes
    // first.
    if (!OutputsFor(plan.placement, plan.mode).perMonitor) {
        // A problem here ends the change before any picture command has run, and the remembered
        // styles are kept for another try.
        if (std::optional<WallpaperProblem> problem = RestoreOwnMode()) return problem;
    } else {
        // The callback yields the styles of every listed property or none at all. A partial set
        // would do harm later: XfceRestoreCommands resets each listed style missing from it
        // instead of giving back its value.
        memory_.RememberOnce([this]() -> std::optional<OwnValues> {
            const std::optional<std::string> listing = Listing();
            if (!listing) return std::nullopt;
            OwnValues own;
            for (const std::string& property : XfceImageStyles(*listing)) {
                const RunResult value = runner_.Ask(XfceGetCommand(property));
                if (!value.Succeeded()) return std::nullopt;
                own.emplace_back(property, TrimmedLine(value.output));
            }
            return own;
        });
    }
    return runner_.RunEach(XfcePlanCommands(plan, WorkspaceCount()));
}

// Without remembered styles there is nothing to undo, and that counts as success. An empty
// remembered set is different: it still runs the restore, which then resets every listed image
// style.
std::optional<WallpaperProblem> XfceBackend::RestoreOwnMode() {
    const std::optional<OwnValues> own = memory_.Remembered();
    if (!own) return std::nullopt;
    const std::optional<std::string> listing = Listing();
    if (!listing) return ProblemOf(XfceListCommand(), runner_.Ask(XfceListCommand()), runner_.TimeLimit());
    std::optional<WallpaperProblem> problem = runner_.RunEach(XfceRestoreCommands(*own, *listing));
    // The values are dropped only when RunEach reports no problem; after a failure they stay, so a
    // later call can put them back.
    if (!problem) memory_.Forget();
    return problem;
}

std::vector<Monitor> XfceBackend::Monitors() { return DisplayMonitors(session_); }

RenderedOutputs XfceBackend::OutputsFor(Placement placement, MonitorMode mode) const {
    return PerMonitorOutputs(placement, mode, PerMonitorUse::Rendered);
}

} // namespace velmora::linux_desktop
