/*
 * Puts wallpaper problems into words for the user. WallpaperProblemText chooses the message by the
 * problem's kind and fills in the fields which that kind uses, adding the Debian package when a
 * tool is missing. PlanWithoutMonitors makes the one kind that is not a failure to show the
 * picture: a plan whose placement or monitor mode could not be applied. PictureShown tells that
 * kind from the rest.
 */
#include "platform/linux/WallpaperProblem.h"

#include <array>
#include <utility>

namespace velmora::linux_desktop {

namespace {

constexpr char kLead[] = "The wallpaper was not changed: ";
// Starts with a blank because it is appended to a finished sentence.
constexpr char kTail[] = " Velmora keeps going through its list.";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Also starts with a blank, and is empty for a tool without a known package, so the caller can
// append it untested.
std::string HowToGet(const std::string& tool) {
    const std::string package = DebianPackageFor(tool);
    if (package.empty()) return std::string();
    return " It comes with the Debian package " + Quoted(package) + " (sudo apt install " + package + ").";
}

// Does not round: 10000 ms reads "10 seconds", but 1500 ms stays "1500 ms".
std::string Seconds(std::chrono::milliseconds time) {
    const auto count = time.count();
    if (count % 1000 == 0) return std::to_string(count / 1000) + " seconds";
    return std::to_string(count) + " ms";
}

} // namespace

std::string DebianPackageFor(const std::string& tool) {
    static const std::array<std::pair<const char*, const char*>, 8> packages = {{
        {"gsettings", "libglib2.0-bin"},
        {"xfconf-query", "xfconf"},
        {"plasma-apply-wallpaperimage", "plasma-workspace"},
        {"dbus-send", "dbus-bin"},
        {"pcmanfm", "pcmanfm"},
        {"pcmanfm-qt", "pcmanfm-qt"},
        {"swaymsg", "sway"},
        {"swaybg", "swaybg"},
    }};
    // Compares the whole name, so a tool given with its folder finds no package.
    for (const auto& [name, package] : packages) {
        if (tool == name) return package;
    }
    return std::string();
}

bool PictureShown(const WallpaperProblem& problem) {
    return problem.kind == WallpaperProblem::Kind::PlanNotApplied;
}

std::optional<WallpaperProblem> PlanWithoutMonitors(const DisplayPlan& plan) {
    // With both at their defaults the plan asks for nothing the desktop could fail to do. It also
    // means that a problem made here has at least one choice to name.
    if (plan.placement == Placement::Desktop && plan.mode == MonitorMode::Same) return std::nullopt;
    WallpaperProblem problem;
    problem.kind = WallpaperProblem::Kind::PlanNotApplied;
    problem.placement = std::string(PlacementWord(plan.placement));
    problem.monitorMode = std::string(MonitorModeWord(plan.mode));
    return problem;
}

std::string WallpaperProblemText(const WallpaperProblem& problem) {
    using Kind = WallpaperProblem::Kind;
    switch (problem.kind) {
    case Kind::ToolMissing:
        // One operand has to be a std::string, since two character arrays cannot be added.
        return kLead + std::string("the desktop's tool ") + Quoted(problem.tool) + " is not installed." +
               HowToGet(problem.tool) + kTail;
    case Kind::ToolFailed: {
        // A negative status stands for a tool that ended without an exit status of its own.
        std::string how = problem.exitStatus >= 0
                              ? "failed with exit status " + std::to_string(problem.exitStatus)
                              : "was stopped by a signal";
        // It ran, so it is installed: how to get it would mislead.
        return kLead + Quoted(problem.tool) + " " + how + "." + kTail;
    }
    case Kind::ToolTimedOut:
        return kLead + Quoted(problem.tool) + " did not finish within " + Seconds(problem.timeLimit) +
               " and was stopped. Is the desktop that draws the wallpaper running?" + kTail;
    case Kind::UnknownDesktop:
        return std::string(kLead) + "velmora knows no way to set the wallpaper of this desktop" +
               (problem.desktop.empty() ? std::string() : " (" + problem.desktop + ")") +
               ". It can set the wallpaper on GNOME, Cinnamon, MATE, Xfce, KDE Plasma, LXDE, LXQt, sway, the "
               "Wayland compositors that offer the wlroots layer shell (Hyprland, river, labwc, wayfire, "
               "niri) "
               "and other X11 desktops." +
               kTail;
    case Kind::RootWindow:
        return std::string(kLead) + Quoted(problem.picture) +
               " could not be made the background of the X display: it is missing or no readable BMP file, "
               "or the X server refused it." +
               kTail;
    case Kind::PlanNotApplied: {
        // Names only the choices that differ from the defaults, joined by " and " when both do.
        std::string asked;
        if (!problem.placement.empty() && problem.placement != PlacementWord(Placement::Desktop))
            asked = "the placement " + Quoted(problem.placement);
        if (!problem.monitorMode.empty() && problem.monitorMode != MonitorModeWord(MonitorMode::Same))
            asked += (asked.empty() ? "" : " and ") + std::string("the monitors choice ") +
                     Quoted(problem.monitorMode);
        // Leaves out kLead, which would be untrue here because the picture is shown.
        return "Velmora shows the picture with the desktop's own mode: this desktop names no monitors, so " +
               asked + " cannot be applied. \"velmora --status\" lists the monitors velmora sees.";
    }
    case Kind::DesktopNotRunning:
        return kLead + problem.desktop + " is not running: " + problem.tool + " is not on the session bus." +
               kTail;
    case Kind::PictureUnreadable:
        return std::string(kLead) + Quoted(problem.picture) + " cannot be read." + kTail;
    }
    // Reached only by a value that none of the cases names.
    return std::string(kLead) + "an unknown error." + kTail;
}

} // namespace velmora::linux_desktop
