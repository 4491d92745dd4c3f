#include "platform/win32/DisplayWallpaper.h"

#include "common/WideName.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velmora::win32 {
namespace {

constexpr std::array<std::pair<Placement, DesktopStyle>, 5> kStyles{{
    {Placement::Centre, {0, 0}},
    {Placement::Tile, {0, 1}},
    {Placement::Stretch, {2, 0}},
    {Placement::Fit, {6, 0}},
    {Placement::Fill, {10, 0}},
}};

constexpr std::array<std::pair<Placement, DESKTOP_WALLPAPER_POSITION>, 5> kPositions{{
    {Placement::Centre, DWPOS_CENTER},
    {Placement::Tile, DWPOS_TILE},
    {Placement::Stretch, DWPOS_STRETCH},
    {Placement::Fit, DWPOS_FIT},
    {Placement::Fill, DWPOS_FILL},
}};

bool WriteText(HKEY key, const wchar_t* name, int value) {
    const std::wstring text = std::to_wstring(value);
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The style values are read when the wallpaper is set, so they go first.
void WriteDesktopStyle(const DesktopStyle& style) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    WriteText(key, L"WallpaperStyle", style.wallpaperStyle);
    WriteText(key, L"TileWallpaper", style.tileWallpaper);
    RegCloseKey(key);
}

// Kept in the user's profile with the style values that go with it, and
// announced to the other programs.
void SetKeptWallpaper(const std::string& path) {
    std::wstring wide = WideName(path);
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wide.data(), SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

} // namespace

std::optional<DesktopStyle> StyleOfPlacement(Placement placement) {
    for (const auto& [p, style] : kStyles)
        if (p == placement) return style;
    return std::nullopt;
}

DESKTOP_WALLPAPER_POSITION PositionOfPlan(const DisplayPlan& plan) {
    if (plan.mode == MonitorMode::Span) return DWPOS_FILL;
    for (const auto& [p, position] : kPositions)
        if (p == plan.placement) return position;
    return DWPOS_FILL;
}

DisplayWallpaper::DisplayWallpaper() : open_(OpenShellDesktopWallpaper) {}

RenderedOutputs DisplayWallpaper::OutputsFor(Placement, MonitorMode mode) {
    RenderedOutputs outputs;
    outputs.perMonitor = open_ && open_() != nullptr;
    outputs.canvas = !outputs.perMonitor && mode != MonitorMode::Same;
    return outputs;
}

void DisplayWallpaper::SetPlan(const DisplayPlan& plan) {
    if (!ShowPerMonitor(plan)) ShowWithDesktopStyle(plan);
}

bool DisplayWallpaper::ShowPerMonitor(const DisplayPlan& plan) {
    if (plan.monitors.empty()) return false;
    std::unique_ptr<PerMonitorWallpaper> shell = open_ ? open_() : nullptr;
    if (shell == nullptr) return false;
    const std::vector<Monitor> known = shell->Monitors();
    for (const MonitorPicture& picture : plan.monitors) {
        const bool isKnown = std::any_of(known.begin(), known.end(),
                                         [&](const Monitor& m) { return m.name == picture.monitor.name; });
        if (picture.rendered.empty() || !isKnown) return false;
    }
    if (!shell->SetPosition(PositionOfPlan(plan))) return false;
    // A monitor that refuses its picture (gone between the two calls) keeps
    // the one it had; the desktop-wide fallback would undo the others.
    for (const MonitorPicture& picture : plan.monitors)
        shell->SetPicture(picture.monitor.name, picture.rendered);
    return true;
}

void DisplayWallpaper::ShowWithDesktopStyle(const DisplayPlan& plan) {
    if (plan.mode != MonitorMode::Same && !plan.canvas.empty()) {
        WriteDesktopStyle(kCanvasStyle);
        SetKeptWallpaper(plan.canvas);
        return;
    }
    const std::optional<DesktopStyle> style = StyleOfPlacement(plan.placement);
    if (!style) {
        plain_.Set(plan.picture);
        return;
    }
    WriteDesktopStyle(*style);
    SetKeptWallpaper(plan.picture);
}

} // namespace velmora::win32
