/*
 * Translates placements and monitor modes to their words and back, through one table per enum that
 * both directions search, so each word in a table parses back to the value it came from. It also
 * decides when a plan must be shown through its rendered pictures.
 */
#include "layout/DisplayLayout.h"

#include <array>
#include <utility>

namespace velmora {
namespace {

constexpr std::array<std::pair<Placement, std::string_view>, 7> kPlacementWords{{
    {Placement::Desktop, "desktop"},
    {Placement::Centre, "centre"},
    {Placement::Tile, "tile"},
    {Placement::Stretch, "stretch"},
    {Placement::Fit, "fit"},
    {Placement::Fill, "fill"},
    {Placement::Blur, "blur"},
}};

constexpr std::array<std::pair<MonitorMode, std::string_view>, 3> kMonitorModeWords{{
    {MonitorMode::Same, "same"},
    {MonitorMode::Each, "each"},
    {MonitorMode::Span, "span"},
}};

template <typename Value, std::size_t N>
std::string_view WordOf(const std::array<std::pair<Value, std::string_view>, N>& table, Value value) {
    for (const auto& [v, word] : table)
        if (v == value) return word;
    // A value without a row gets the table's first word, so row order matters: `desktop` and
    // `same` are the fallbacks, and a table needs at least one row.
    return table.front().second;
}

template <typename Value, std::size_t N>
std::optional<Value> ValueOf(const std::array<std::pair<Value, std::string_view>, N>& table,
                             std::string_view word) {
    for (const auto& [v, w] : table)
        if (w == word) return v;
    return std::nullopt;
}

} // namespace

std::string_view PlacementWord(Placement placement) { return WordOf(kPlacementWords, placement); }
std::string_view MonitorModeWord(MonitorMode mode) { return WordOf(kMonitorModeWords, mode); }
std::optional<Placement> ParsePlacement(std::string_view word) { return ValueOf(kPlacementWords, word); }
std::optional<MonitorMode> ParseMonitorMode(std::string_view word) {
    return ValueOf(kMonitorModeWords, word);
}

bool ShowsRenderedPictures(const DisplayPlan& plan) {
    // Each does not count by itself: Each with Fill gives false unless the plan is renderedOnly.
    return plan.mode == MonitorMode::Span || plan.placement == Placement::Blur || plan.renderedOnly;
}

} // namespace velmora
