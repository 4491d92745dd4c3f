// The words shared by the layout engine and the platforms' wallpaper
// setters: how a picture is placed on a monitor, which picture each monitor
// shows, the monitors themselves and what a desktop is asked to show; and
// the two platform interfaces that speak them, the monitors (MonitorSource)
// and the wallpaper setter (WallpaperSetter), which each platform implements
// beside those of common/Platform.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// How a picture fills a monitor (or the whole span).
enum class Placement {
    Desktop, // leave the desktop's own mode as it is (the X11 root: cover)
    Centre,  // own size, centred, black around, cropped when larger
    Tile,    // own size, repeated from the monitor's top-left corner
    Stretch, // each axis scaled to the monitor
    Fit,     // scaled to fit inside, aspect kept, black around
    Fill,    // scaled to cover, aspect kept, cropped centred
    Blur,    // as Fit, the bars filled with the picture's cover, blurred and dimmed
};

// Which picture each monitor shows.
enum class MonitorMode {
    Same, // every monitor shows the chosen picture
    Each, // a picture per monitor: the chosen one, then the following entries
    Span, // one picture across the bounding box of all monitors
};

// The stored and typed words: "desktop", "centre", "tile", "stretch", "fit",
// "fill", "blur"; "same", "each", "span".
std::string_view PlacementWord(Placement placement);
std::string_view MonitorModeWord(MonitorMode mode);
// Exactly one of the words above (lower case); nullopt for anything else.
std::optional<Placement> ParsePlacement(std::string_view word);
std::optional<MonitorMode> ParseMonitorMode(std::string_view word);

// One monitor in desktop pixels, keyed by the name the system gives it (the
// RandR output or monitor name, the sway output, the Windows monitor id),
// never by a number: numbers change when monitors are plugged in.
struct Monitor {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The monitors as the platform sees them now.
class MonitorSource {
public:
    virtual ~MonitorSource() = default;
    // Empty when the platform cannot tell (no display, no RandR): callers
    // then treat the desktop as one monitor of unknown size.
    virtual std::vector<Monitor> Monitors() = 0;
};

// What one monitor is to show.
struct MonitorPicture {
    Monitor monitor;
    // The list entry this monitor shows (the chosen one in Same and Span).
    std::string source;
    // A 24-bit BMP rendered at exactly the monitor's size with the plan's
    // placement (for Span: the monitor's part of the spanned picture); empty
    // when the desktop takes no picture per monitor.
    std::string rendered;
};

// What the desktop is asked to show after a change.
struct DisplayPlan {
    Placement placement = Placement::Desktop;
    MonitorMode mode = MonitorMode::Same;
    // The list entry the rotation chose.
    std::string picture;
    // One per monitor, ordered by left edge, then top edge.
    std::vector<MonitorPicture> monitors;
    // The whole layout composed into one 24-bit BMP the size of the
    // monitors' bounding box (its top-left is the box's top-left); empty
    // when not composed.
    std::string canvas;
    // The pictures reach the desktop only as rendered (a folder's pictures,
    // which may be no bitmap and are never placed by the desktop itself).
    bool renderedOnly = false;
    // For a desktop that keeps a picture for each of the system's looks
    // and switches between them itself (GNOME): the plan of the other look,
    // and whether this one is the dark look's. Null elsewhere, and while no
    // folder is marked dark.
    std::shared_ptr<const DisplayPlan> otherLook;
    bool dark = false;
};

// Whether the desktop is to show the pictures rendered for the monitors
// (each at its monitor's size, drawn 1:1) rather than the list entries with
// a mode of its own: for a span, for `blur`, which no desktop draws, and
// for pictures that reach it only as rendered.
bool ShowsRenderedPictures(const DisplayPlan& plan);

// Which rendered files a desktop shows for a placement and monitor mode;
// the chosen picture itself is always handed over as it is. What a desktop
// does not show need not be rendered.
struct RenderedOutputs {
    bool canvas = true;     // DisplayPlan::canvas, in Each and Span
    bool perMonitor = true; // MonitorPicture::rendered
    // The canvas in Same too: a desktop that draws one picture across all
    // monitors, whose own modes would straddle them.
    bool canvasInSame = false;
    bool operator==(const RenderedOutputs&) const = default;
};

// ------------------------------------------------------ the desktop's side

class WallpaperSetter {
public:
    virtual ~WallpaperSetter() = default;
    // Makes the bitmap at `path` the desktop background for the current
    // session at once; an empty path removes the wallpaper. Reports nothing.
    virtual void Set(const std::string& path) = 0;
    // Shows `plan` (a placement other than the desktop's own, or more than
    // one picture). A plan without monitors (none are known, so nothing was
    // rendered) shows the chosen picture with the desktop's own mode; a
    // setter that reports its problems says that the placement or mode
    // could not be applied. A setter that knows no monitors shows the
    // chosen picture.
    virtual void SetPlan(const DisplayPlan& plan) { Set(plan.picture); }
    // The rendered files SetPlan shows for `placement` and `mode` on the
    // current desktop; a setter that cannot tell asks for all of them.
    virtual RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) {
        (void)placement;
        (void)mode;
        return {};
    }
    // True when the desktop fits the wallpaper to monitors added or resized
    // by itself; a setter that paints the picture at the monitors' sizes
    // (the plain X11 root) says false and is handed the picture again after
    // a monitor change, whatever the display settings.
    virtual bool FollowsMonitorChanges() { return true; }
    // True when the setter removes the rendered sets itself once nothing
    // refers to them (it shows plans later, from a queue, so only it knows
    // which are still needed); otherwise the renderer keeps the last few.
    virtual bool RemovesRenderedSets() { return false; }
    // True when the desktop keeps a picture for the light look and one for
    // the dark look and switches between them itself: a plan may then carry
    // both (DisplayPlan::otherLook).
    virtual bool KeepsPictureForEachLook() { return false; }
};

} // namespace velmora
