// What went wrong when the desktop's wallpaper could not be changed, and the
// words that tell the user about it.
#pragma once

#include "layout/DisplayLayout.h"

#include <chrono>
#include <optional>
#include <string>

namespace velmora::linux_desktop {

struct WallpaperProblem {
    enum class Kind {
        ToolMissing,       // the desktop's program is not installed
        ToolFailed,        // it ran and reported a failure
        ToolTimedOut,      // it did not finish in time and was stopped
        UnknownDesktop,    // nothing known to talk to in this session
        RootWindow,        // the picture could not be made the X root window's background
        PictureUnreadable, // the picture to hand over cannot be read
        DesktopNotRunning, // the desktop's service is not on the session bus
        PlanNotApplied,    // the picture is shown with the desktop's own mode: no monitors are known
    };
    Kind kind = Kind::ToolFailed;
    std::string tool;    // the program's name, for the tool kinds; the bus name, for DesktopNotRunning
    int exitStatus = -1; // for ToolFailed; -1 when it ended by a signal
    std::string desktop; // XDG_CURRENT_DESKTOP, for UnknownDesktop; what does not run, for DesktopNotRunning
    std::string picture; // the picture's path, for RootWindow, PictureUnreadable
    std::chrono::milliseconds timeLimit{0}; // for ToolTimedOut
    std::string placement;                  // the placement's word, for PlanNotApplied
    std::string monitorMode;                // the monitor mode's word, for PlanNotApplied
};

// Whether the picture was shown all the same (the problem is how): such a
// problem is told apart from the failures, once as well.
bool PictureShown(const WallpaperProblem& problem);

// The problem of a plan that names no monitors although it asks for a
// placement or a monitor mode; nothing for a plan of the defaults.
std::optional<WallpaperProblem> PlanWithoutMonitors(const DisplayPlan& plan);

// The Debian package that brings `tool`; empty when unknown.
std::string DebianPackageFor(const std::string& tool);

// A few sentences for a notification: what failed, and how to get the tool.
std::string WallpaperProblemText(const WallpaperProblem& problem);

} // namespace velmora::linux_desktop
