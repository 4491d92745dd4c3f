/*
 * Lets the user choose a placement and a monitor mode, and computes a scaled drawing of the
 * monitors. OnInitDialog has to run first: it stores the view, checks the buttons for the stored
 * choices and collects the monitors to draw. Clicks on the radio buttons are left to the front
 * end; only OK reads them back and saves. MonitorShapes works from the monitors collected at
 * opening, so the drawing does not follow later layout changes.
 */
#include "dialogs/DisplayDlg.h"

#include "layout/DisplayRender.h"
#include "uidata/Resources.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

// Used in both directions, to check the button for a stored value and to read the value of a
// checked button, so a new placement needs its row here to be shown and saved.
constexpr std::array<std::pair<Placement, int>, 7> kPlacementControls{{
    {Placement::Desktop, kCtlPlacementDesktop},
    {Placement::Centre, kCtlPlacementCentre},
    {Placement::Tile, kCtlPlacementTile},
    {Placement::Stretch, kCtlPlacementStretch},
    {Placement::Fit, kCtlPlacementFit},
    {Placement::Fill, kCtlPlacementFill},
    {Placement::Blur, kCtlPlacementBlur},
}};

constexpr std::array<std::pair<MonitorMode, int>, 3> kMonitorModeControls{{
    {MonitorMode::Same, kCtlMonitorsSame},
    {MonitorMode::Each, kCtlMonitorsEach},
    {MonitorMode::Span, kCtlMonitorsSpan},
}};

// Pixels kept free around the drawing.
constexpr int kDrawingMargin = 8;

// What is drawn when the platform names no monitor: one desktop of a
// common shape.
Monitor OneMonitor() { return {"Monitor", 0, 0, 1920, 1080}; }

} // namespace

// A value without a row in the table falls back to the desktop button, so there is always a
// control to check.
int PlacementControl(Placement placement) {
    for (const auto& [value, control] : kPlacementControls)
        if (value == placement) return control;
    return kCtlPlacementDesktop;
}

int MonitorModeControl(MonitorMode mode) {
    for (const auto& [value, control] : kMonitorModeControls)
        if (value == mode) return control;
    return kCtlMonitorsSame;
}

bool CDisplayDlg::OnInitDialog(DisplayDialogView& view) {
    view_ = &view;
    chosen_ = ReadDisplaySettings(services_);
    view.SetChecked(PlacementControl(chosen_.placement), true);
    view.SetChecked(MonitorModeControl(chosen_.monitors), true);

    // A monitor without area cannot be drawn (nor scaled by); a mirrored
    // one is the monitor it mirrors, drawn once.
    const std::vector<Monitor> ordered =
        PlanMonitors(services_.monitors ? services_.monitors->Monitors() : std::vector<Monitor>());
    monitors_.clear();
    // MirrorsEarlier gets the full ordered list, not the filtered one, because `i` is an index
    // into that list.
    for (std::size_t i = 0; i < ordered.size(); ++i)
        if (!MirrorsEarlier(ordered, i)) monitors_.push_back(ordered[i]);
    // Keeps monitors_ from being empty, so there is a shape to draw even when no monitor service
    // exists.
    if (monitors_.empty()) monitors_.push_back(OneMonitor());
    return true;
}

// If no button of a group is checked, chosen_ keeps the value read when the dialog opened.
void CDisplayDlg::ReadChoices() {
    for (const auto& [value, control] : kPlacementControls)
        if (view_->IsChecked(control)) chosen_.placement = value;
    for (const auto& [value, control] : kMonitorModeControls)
        if (view_->IsChecked(control)) chosen_.monitors = value;
}

bool CDisplayDlg::OnCommand(int id, ControlEvent event) {
    if (event != ControlEvent::Clicked) return false;
    if (id == kIdOk) {
        ReadChoices();
        SavePlacement(services_, chosen_.placement);
        SaveMonitorMode(services_, chosen_.monitors);
        view_->EndDialog(kIdOk);
        return true;
    }
    if (id == kIdCancel) {
        view_->EndDialog(kIdCancel);
        return true;
    }
    // The radio buttons check themselves; their values are read on OK.
    return false;
}

// One factor serves both axes, the smaller of the two fits, so proportions are kept. For two
// 1920x1080 monitors side by side in a 400x124 area, the room is 384x108 and both fits give 0.1;
// the origin is 8,8 and the shapes run from x 8 to 200 and from 200 to 392, both from y 8 to 116.
std::vector<MonitorShape> CDisplayDlg::MonitorShapes(int width, int height) const {
    std::vector<MonitorShape> shapes;
    if (monitors_.empty()) return shapes;
    // Starting at the opposite extremes lets the first monitor set all four bounds, negative
    // positions included. The sums are done in long long so that position plus size cannot
    // overflow an int.
    long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
    for (const Monitor& m : monitors_) {
        left = std::min<long long>(left, m.x);
        top = std::min<long long>(top, m.y);
        right = std::max<long long>(right, static_cast<long long>(m.x) + m.width);
        bottom = std::max<long long>(bottom, static_cast<long long>(m.y) + m.height);
    }
    const int roomX = width - 2 * kDrawingMargin;
    const int roomY = height - 2 * kDrawingMargin;
    // An area of 16 pixels or less in either direction has no room inside the margins; without
    // this exit the scale would be zero or negative.
    if (roomX <= 0 || roomY <= 0) return shapes;
    const double scale = std::min(static_cast<double>(roomX) / static_cast<double>(right - left),
                                  static_cast<double>(roomY) / static_cast<double>(bottom - top));
    // Centred in the area; monitors that touch share their edge in the
    // drawing too, as every edge goes through the same rounding.
    const double originX = (width - static_cast<double>(right - left) * scale) / 2.0;
    const double originY = (height - static_cast<double>(bottom - top) * scale) / 2.0;
    const auto atX = [&](long long x) { return static_cast<int>(std::lround(originX + (x - left) * scale)); };
    const auto atY = [&](long long y) { return static_cast<int>(std::lround(originY + (y - top) * scale)); };
    for (const Monitor& m : monitors_) {
        const long long x = m.x, y = m.y;
        // Right and bottom come from the scaled far edge, not from a rounded width added to left,
        // so that a neighbour starting at that edge rounds to the same pixel.
        shapes.push_back({atX(x), atY(y), atX(x + m.width), atY(y + m.height), m.name});
    }
    return shapes;
}

} // namespace velmora
