// The desktop wallpaper on Windows with the placement and monitor modes.
//
// A plain change (the desktop's own placement, the same picture everywhere)
// is exactly DesktopWallpaper's. A plan goes, where the system has the
// shell's per-monitor wallpaper object (Windows 8 and later), to every
// monitor by its id with the picture already rendered at that monitor's size,
// so each monitor gets its own fit. Elsewhere (Windows 7, Wine) the desktop's
// style values in HKCU\Control Panel\Desktop do it: the composed canvas
// tiled from the virtual screen's origin, or for the same picture everywhere
// the chosen picture in the style of the placement.
#pragma once

#include "common/Platform.h"
#include "platform/win32/DesktopWallpaper.h"
#include "platform/win32/Win32Monitors.h"

#include <optional>
#include <string>

namespace velmora::win32 {

// The WallpaperStyle and TileWallpaper values of a placement; nullopt for
// the desktop's own placement, which leaves them as they are.
struct DesktopStyle {
    int wallpaperStyle = 0;
    int tileWallpaper = 0;
    bool operator==(const DesktopStyle&) const = default;
};
std::optional<DesktopStyle> StyleOfPlacement(Placement placement);
// A canvas the size of the monitors' bounding box, repeated from the
// virtual screen's origin, covers every monitor exactly once.
inline constexpr DesktopStyle kCanvasStyle{0, 1};

// The shell's position for pictures rendered at their monitors' sizes: any
// of them shows such a picture pixel for pixel, and each keeps the picture
// nearest to its placement when a monitor's size has changed since. A span
// and the desktop's own placement are filled.
DESKTOP_WALLPAPER_POSITION PositionOfPlan(const DisplayPlan& plan);

class DisplayWallpaper final : public WallpaperSetter {
public:
    // The shell's own per-monitor wallpaper object, where there is one.
    DisplayWallpaper();
    explicit DisplayWallpaper(PerMonitorWallpaperOpener open) : open_(std::move(open)) {}
    void Set(const std::string& path) override { plain_.Set(path); }
    void SetPlan(const DisplayPlan& plan) override;
    // Where the shell places a picture per monitor it takes those; only the
    // desktop-wide fallback takes the composed canvas (tiled) or the chosen
    // picture itself.
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) override;

private:
    // False, having shown nothing, when some monitor of the plan has no
    // rendered picture or is not one the shell knows now.
    bool ShowPerMonitor(const DisplayPlan& plan);
    void ShowWithDesktopStyle(const DisplayPlan& plan);

    PerMonitorWallpaperOpener open_;
    DesktopWallpaper plain_;
};

} // namespace velmora::win32
