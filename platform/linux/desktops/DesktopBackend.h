// One Linux desktop's way of showing wallpapers: the steps for a picture,
// for a plan (a placement and a picture per monitor), for putting the
// desktop's own mode back, its monitors, and which rendered files it shows.
//
// A backend lives as long as the setter that made it and is used from one
// thread at a time (the wallpaper queue's worker), so it may keep state
// between changes: links it made, child processes it keeps running (a
// background program per output), values it remembered.
#pragma once

#include "layout/DisplayLayout.h"
#include "platform/linux/WallpaperProblem.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::linux_desktop {

class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;

    // Makes the picture at `absolutePath` the wallpaper with the desktop's
    // own mode; an empty path removes it where the desktop can do that.
    // Nothing when it worked, else what failed first.
    virtual std::optional<WallpaperProblem> ShowPicture(const std::string& absolutePath) = 0;

    // Shows `plan`, whose paths are all absolute and which has monitors and
    // a picture. Outcome as for ShowPicture.
    virtual std::optional<WallpaperProblem> ShowPlan(const DisplayPlan& plan) = 0;

    // Puts back the desktop's own mode (the values it had before we first
    // changed them), for the return to the desktop's own placement with
    // every monitor showing one picture. Nothing to do by default.
    virtual std::optional<WallpaperProblem> RestoreOwnMode() { return std::nullopt; }

    // The monitors as this desktop names them, ordered by left edge, then
    // top edge; empty when it cannot tell.
    virtual std::vector<Monitor> Monitors() = 0;

    // The programs this backend keeps running to draw the wallpaper stay
    // when it goes (a one-off change from the command line, whose picture
    // must outlive it); by default they end with it.
    virtual void KeepProgramsAtExit() {}

    // The rendered files ShowPlan uses for `placement` and `mode`.
    virtual RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) const = 0;

    // False for a backend that paints the picture at the monitors' sizes
    // itself, which must be asked again when they change.
    virtual bool FollowsMonitorChanges() const { return true; }

    // True for a desktop that keeps a picture for each look (see
    // WallpaperSetter::KeepsPictureForEachLook).
    virtual bool KeepsPictureForEachLook() const { return false; }
};

} // namespace velmora::linux_desktop
