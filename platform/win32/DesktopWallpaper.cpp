/*
 * Sets the wallpaper in one of three ways: a plain change, a picture per monitor through the
 * shell's object, or one picture with the desktop's style values. ChangePlan tries the shell first
 * and falls back to the style values when ShowPerMonitor returns false. The desktop's own values
 * are remembered before a plan touches them and put back before a plain change. Set and SetPlan
 * pass the outcome to Tell, which reports the first failure.
 */
#include "platform/win32/DesktopWallpaper.h"

#include "codecs/BmpCodec.h"
#include "codecs/PictureReader.h"
#include "common/WideName_win32.h"
#include "layout/MonitorLayout.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velmora::win32 {
namespace {

// A placement without an entry gets nullopt from StyleOfPlacement, and ShowWithDesktopStyle then
// makes a plain change unless it has a canvas to show.
constexpr std::array<std::pair<Placement, DesktopStyle>, 5> kStyles{{
    {Placement::Centre, {0, 0}},
    {Placement::Tile, {0, 1}},
    {Placement::Stretch, {2, 0}},
    {Placement::Fit, {6, 0}},
    {Placement::Fill, {10, 0}},
}};

// Needs the same placements as kStyles; one missing here is shown filled.
constexpr std::array<std::pair<Placement, DESKTOP_WALLPAPER_POSITION>, 5> kPositions{{
    {Placement::Centre, DWPOS_CENTER},
    {Placement::Tile, DWPOS_TILE},
    {Placement::Stretch, DWPOS_STRETCH},
    {Placement::Fit, DWPOS_FIT},
    {Placement::Fill, DWPOS_FILL},
}};

// The style values are read when the wallpaper is set, so they go first.
void WriteDesktopStyle(const DesktopStyle& style) {
    WriteDesktopStyleValues(std::to_wstring(style.wallpaperStyle), std::to_wstring(style.tileWallpaper));
}

// A plain change lasts for the current logon only; a placed one is kept in
// the user's profile with the style values that go with it. Both are
// announced to the other programs.
constexpr UINT kPlainFlags = SPIF_SENDCHANGE;
constexpr UINT kKeptFlags = SPIF_UPDATEINIFILE | SPIF_SENDCHANGE;

// The C++ remainder takes the sign of `value`, so the size is added to bring it into 0 to size -
// 1: for -1920 and 3840, -1920 becomes 1920. `size` must be above zero.
int Modulo(int value, int size) { return (value % size + size) % size; }

} // namespace

std::optional<DesktopStyle> StyleOfPlacement(Placement placement) {
    for (const auto& [p, style] : kStyles)
        if (p == placement) return style;
    return std::nullopt;
}

DESKTOP_WALLPAPER_POSITION PositionOfPlan(const DisplayPlan& plan) {
    if (ShowsRenderedPictures(plan)) return DWPOS_FILL;
    for (const auto& [p, position] : kPositions)
        if (p == plan.placement) return position;
    return DWPOS_FILL;
}

// With a 1920 wide monitor left of an equally wide primary one, the box starts at -1920 and is
// 3840 wide; the remainder is 1920, so a rolled copy is needed. With the second monitor on the
// right the box starts at 0 and the canvas is used as it is.
std::string CanvasTiledFromPrimary(const DisplayPlan& plan) {
    std::vector<Monitor> monitors;
    for (const MonitorPicture& picture : plan.monitors) monitors.push_back(picture.monitor);
    const Box box = BoundingBox(monitors);
    constexpr std::string_view kEnding = ".bmp";
    // The sizes are tested first because Modulo divides by them; a plan without monitors must not
    // get that far. The ending is tested because the new name is made by cutting it off.
    if (box.width <= 0 || box.height <= 0 || !plan.canvas.ends_with(kEnding) ||
        (Modulo(box.x, box.width) == 0 && Modulo(box.y, box.height) == 0))
        return plan.canvas;
    PictureRead read = ReadPicture(plan.canvas);
    if (!read.Succeeded()) return plan.canvas;
    const RgbImage tiled = TiledFromOrigin(read.image, box);
    if (!tiled.pixels) return plan.canvas;
    // "velmora-<set>-canvas-tiled.bmp": a part of the same set, removed with it.
    const std::string path = plan.canvas.substr(0, plan.canvas.size() - kEnding.size()) + "-tiled.bmp";
    const CodecStatus written = BmpCodec().Write(path, tiled.pixels.get(), tiled.width, tiled.height);
    return written.IsOk() ? path : plan.canvas;
}

DesktopWallpaper::DesktopWallpaper(Parts parts)
    : open_(std::move(parts.open)),
      call_(std::move(parts.call)),
      ownStyle_(parts.memoryRoot, std::move(parts.memoryKey)),
      onFirstFailure_(std::move(parts.onFirstFailure)) {}

// Builds the parts in a lambda called on the spot, so that only `open` differs from their
// defaults.
DesktopWallpaper::DesktopWallpaper(PerMonitorWallpaperOpener open)
    : DesktopWallpaper([&] {
          Parts parts;
          parts.open = std::move(open);
          return parts;
      }()) {}

std::optional<WallpaperFailure> DesktopWallpaper::Change(const std::string& path) {
    // Goes before the call, as the system reads the style values while setting. kPlainFlags lacks
    // SPIF_UPDATEINIFILE, so the call does not replace the Wallpaper value just put back.
    ownStyle_.PutOwnBack();
    return Call(path, kPlainFlags);
}

RenderedOutputs DesktopWallpaper::OutputsFor(Placement, MonitorMode mode) {
    RenderedOutputs outputs;
    // Opens the object only to learn whether there is one, and drops it at once; ShowPerMonitor
    // opens its own.
    outputs.perMonitor = open_ && open_() != nullptr;
    outputs.canvas = !outputs.perMonitor && mode != MonitorMode::Same;
    return outputs;
}

std::optional<WallpaperFailure> DesktopWallpaper::ChangePlan(const DisplayPlan& plan) {
    if (ShowPerMonitor(plan)) return std::nullopt;
    return ShowWithDesktopStyle(plan);
}

bool DesktopWallpaper::ShowPerMonitor(const DisplayPlan& plan) {
    if (plan.monitors.empty()) return false;
    std::unique_ptr<PerMonitorWallpaper> shell = open_ ? open_() : nullptr;
    if (shell == nullptr) return false;
    const std::vector<Monitor> known = shell->Monitors();
    // Every monitor is checked before anything is changed, so a false from here leaves the
    // fallback an untouched desktop.
    for (const MonitorPicture& picture : plan.monitors) {
        const bool isKnown = std::any_of(known.begin(), known.end(),
                                         [&](const Monitor& m) { return m.name == picture.monitor.name; });
        if (picture.rendered.empty() || !isKnown) return false;
    }
    // The shell keeps the position in the same style values.
    ownStyle_.RememberOwn();
    // A refusal here also leads to the fallback. Its own RememberOwn keeps what was remembered
    // above, even if the position had already altered the style values.
    if (!shell->SetPosition(PositionOfPlan(plan))) return false;
    // A monitor that refuses its picture (gone between the two calls) keeps
    // the one it had; the desktop-wide fallback would undo the others.
    for (const MonitorPicture& picture : plan.monitors)
        shell->SetPicture(picture.monitor.name, picture.rendered);
    return true;
}

std::optional<WallpaperFailure> DesktopWallpaper::ShowWithDesktopStyle(const DisplayPlan& plan) {
    // The canvas serves plans with differing or rendered pictures. Without one, even such a plan
    // goes on to the chosen picture in the style of its placement.
    if ((plan.mode != MonitorMode::Same || ShowsRenderedPictures(plan)) && !plan.canvas.empty()) {
        const std::string canvas = CanvasTiledFromPrimary(plan);
        ownStyle_.RememberOwn();
        WriteDesktopStyle(kCanvasStyle);
        return Call(canvas, kKeptFlags);
    }
    const std::optional<DesktopStyle> style = StyleOfPlacement(plan.placement);
    // Change puts the desktop's own style values back, which is what a placement without a style
    // calls for.
    if (!style) return Change(plan.picture);
    ownStyle_.RememberOwn();
    WriteDesktopStyle(*style);
    return Call(plan.picture, kKeptFlags);
}

std::optional<WallpaperFailure> DesktopWallpaper::Call(const std::string& path, UINT flags) {
    // An empty call_ counts as success.
    const DWORD error = call_ ? call_(WideName(path), flags) : ERROR_SUCCESS;
    if (error == ERROR_SUCCESS) return std::nullopt;
    return WallpaperFailure{path, error};
}

void DesktopWallpaper::Tell(const std::optional<WallpaperFailure>& failure) {
    // The exchange comes last, so a success or a missing handler does not use up the single
    // report. Being atomic, it lets one thread through when two fail at the same time.
    if (!failure || !onFirstFailure_ || told_.exchange(true)) return;
    onFirstFailure_(*failure);
}

} // namespace velmora::win32
