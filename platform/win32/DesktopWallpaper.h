// The desktop wallpaper on Windows: a change, and a plan with the
// placement and monitor modes.
//
// A plain change (the desktop's own placement, the same picture everywhere)
// hands the picture to the system for the current logon, with the
// desktop's own style values put back where Velmora had changed them. A
// plan goes, where the system has the shell's per-monitor wallpaper object
// (Windows 8 and later), to every monitor by its id with the picture
// already rendered at that monitor's size, so each monitor gets its own
// fit. Elsewhere (Windows 7, Wine) the desktop's style values in
// HKCU\Control Panel\Desktop do it: the composed canvas tiled from the
// primary monitor's top-left, or for the same picture everywhere the
// chosen picture in the style of the placement. Before Velmora first
// changes the style values, the desktop's own are remembered (with the
// wallpaper file kept in the user's profile, which a placed change rewrites).
//
// A change the system refuses is told once in the setter's life, as on
// Linux; later ones are not told again.
#pragma once

#include "common/Platform.h"
#include "platform/win32/DesktopStyleMemory.h"
#include "platform/win32/SystemWallpaper.h"
#include "platform/win32/Win32Monitors.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace velmora::win32 {

// The WallpaperStyle and TileWallpaper values of a placement; nullopt for
// the desktop's own placement, which leaves them as they are, and for
// `blur`, which the shell cannot draw (its canvas is shown instead).
struct DesktopStyle {
    int wallpaperStyle = 0;
    int tileWallpaper = 0;
    bool operator==(const DesktopStyle&) const = default;
};
std::optional<DesktopStyle> StyleOfPlacement(Placement placement);
// A canvas the size of the monitors' bounding box, repeated from the
// primary monitor's top-left, covers every monitor exactly once.
inline constexpr DesktopStyle kCanvasStyle{0, 1};

// The shell's position for pictures rendered at their monitors' sizes: any
// of them shows such a picture pixel for pixel, and each keeps the picture
// nearest to its placement when a monitor's size has changed since. A span,
// `blur` and the desktop's own placement are filled.
DESKTOP_WALLPAPER_POSITION PositionOfPlan(const DisplayPlan& plan);

// The canvas of `plan` as Windows tiles it: the plan's own where its
// monitors' box starts at a tile corner, else a copy rolled to the
// primary monitor's top-left, written beside it in the same rendered set.
// The plan's own when the copy cannot be made.
std::string CanvasTiledFromPrimary(const DisplayPlan& plan);

class DesktopWallpaper final : public WallpaperSetter {
public:
    using FailureHandler = std::function<void(const WallpaperFailure& failure)>;
    struct Parts {
        PerMonitorWallpaperOpener open = OpenShellDesktopWallpaper;
        SystemWallpaperCall call = CallSystemWallpaper;
        // The registry key where the desktop's own values are remembered;
        // none: they are neither remembered nor put back.
        HKEY memoryRoot = HKEY_CURRENT_USER;
        std::wstring memoryKey;
        // Told about the first change the system refuses; may be called
        // on whichever thread makes the change.
        FailureHandler onFirstFailure;
    };
    DesktopWallpaper() : DesktopWallpaper(Parts{}) {}
    explicit DesktopWallpaper(Parts parts);
    // The shell's object as `open` gives it; the rest as by default.
    explicit DesktopWallpaper(PerMonitorWallpaperOpener open);

    void Set(const std::string& path) override { Tell(Change(path)); }
    void SetPlan(const DisplayPlan& plan) override { Tell(ChangePlan(plan)); }
    // Where the shell places a picture per monitor it takes those; only the
    // desktop-wide fallback takes the composed canvas (tiled) or the chosen
    // picture itself.
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) override;

    // As Set and SetPlan, with what the system refused instead of telling it.
    std::optional<WallpaperFailure> Change(const std::string& path);
    std::optional<WallpaperFailure> ChangePlan(const DisplayPlan& plan);

private:
    // False, having shown nothing, when some monitor of the plan has no
    // rendered picture or is not one the shell knows now.
    bool ShowPerMonitor(const DisplayPlan& plan);
    std::optional<WallpaperFailure> ShowWithDesktopStyle(const DisplayPlan& plan);
    std::optional<WallpaperFailure> Call(const std::string& path, UINT flags);
    void Tell(const std::optional<WallpaperFailure>& failure);

    PerMonitorWallpaperOpener open_;
    SystemWallpaperCall call_;
    DesktopStyleMemory ownStyle_;
    FailureHandler onFirstFailure_;
    std::atomic<bool> told_ = false;
};

} // namespace velmora::win32
