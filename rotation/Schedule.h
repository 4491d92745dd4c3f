// When the wallpaper changes and which list entry becomes the next one.
#pragma once

#include "common/Services.h"
#include "rotation/ImageList.h"
#include "rotation/SettingsCopy.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velmora {

inline constexpr unsigned kChangeTimerId = 1;
inline constexpr unsigned kHideTimerId = 2;

// A position from 0 to count - 1, reseeded from the time in seconds before
// every draw.
std::int32_t RandomIndex(std::int32_t count, Clock& clock);

// Hands `path` to the desktop as the wallpaper; detects nothing.
void SetWallpaper(const std::string& path, Services& services);

class Schedule {
public:
    Schedule(SettingsCopy& settings, ListState& list, Services& services);

    // (Re)starts the schedule: kills the change timer, counts the list and
    // starts the timer or applies a picture according to `freq`; saves
    // lastindex and day.
    void RunSchedule();
    // The change timer fired: advances, applies, saves. Returns the path it
    // applied (the caller makes it the window title), nullopt when nothing
    // was applied.
    std::optional<std::string> OnChangeTimer();

    // Period of the change timer in milliseconds, as last computed (before it
    // is bounded to the timer's range of 10 to 2147483647 ms).
    float TimerPeriod() const { return period_; }

    // Replaces the random draw (tests).
    void SetRandomSource(std::function<std::int32_t(std::int32_t)> draw) { draw_ = std::move(draw); }

private:
    // Advance step then apply step; nothing when the list is empty.
    std::optional<std::string> ChangePicture();
    void Advance();
    std::optional<std::string> Apply();

    SettingsCopy& settings_;
    ListState& list_;
    Services& services_;
    float period_ = 0.0f;
    std::function<std::int32_t(std::int32_t)> draw_;
};

} // namespace velmora
