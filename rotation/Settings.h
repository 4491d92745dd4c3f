// The settings that outlive a run, and the operations that read and write
// them in the settings store.
#pragma once

#include "layout/DisplayLayout.h"
#include "common/Services.h"

#include <cstdint>
#include <string>

namespace velmora {

// Stored numbers: part of the file format, never renumber.
enum FreqCode : std::int32_t { FREQ_MINUTES = 0, FREQ_DAILY = 1, FREQ_EACH_RUN = 2 };
enum PickCode : std::int32_t { PICK_RANDOM = 0, PICK_IN_ORDER = 1 };

// Key under which every setting is a sub key of its own.
inline constexpr char kSettingsKey[] = "Software\\Zavorovaz\\Velmora\\3.0";

// The copy the main window holds for the whole run.
struct SettingsCopy {
    std::int32_t pick = PICK_IN_ORDER;
    std::int32_t freq = FREQ_MINUTES;
    float mins = 30.0f;
    std::int32_t lastindex = 1;
    std::string day;
};

// Reads every setting into `copy` with its default, then writes "ver".
void ReadSettings(SettingsCopy& copy, Services& services);
// Writes pick, freq, mins, then lastindex and day.
void SaveSettings(const SettingsCopy& copy, Services& services);
void SaveLastIndex(const SettingsCopy& copy, Services& services);
// Writes today's date (not the copy's day) as "day".
void SaveDay(Services& services);
// Whether timed changes are paused: the "paused" setting, "1" for paused.
// Settings written before it existed (or any other text) read as not paused.
// Kept apart from the settings copy: only a front end that offers pausing
// reads or writes it.
bool ReadPaused(Services& services);
void SavePaused(Services& services, bool paused);
// How pictures meet the monitors: the "placement" and "monitors" settings.
// Settings without them, or with a word that is not one of the known ones,
// read as the defaults (the desktop's own placement, the same picture on
// every monitor), which behave exactly as before the settings existed.
struct DisplaySettings {
    Placement placement = Placement::Desktop;
    MonitorMode monitors = MonitorMode::Same;
};
DisplaySettings ReadDisplaySettings(Services& services);
void SavePlacement(Services& services, Placement placement);
void SaveMonitorMode(Services& services, MonitorMode mode);
// Writes one setting, e.g. WriteSetting(s, "autolaunch", "1").
void WriteSetting(Services& services, const std::string& name, const std::string& text);

} // namespace velmora
