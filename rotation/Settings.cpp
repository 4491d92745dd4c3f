#include "rotation/Settings.h"

#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace velmora {

namespace {

// The store's read buffer holds 20 bytes with the terminating zero, so a
// text of 20 characters or more does not fit and counts as missing.
constexpr std::size_t kReadBufferBytes = 20;

std::string KeyPath(const std::string& name) { return std::string(kSettingsKey) + "\\" + name; }

std::optional<std::string> ReadSetting(Services& services, const std::string& name) {
    std::optional<std::string> text = services.store->Read(KeyPath(name));
    if (!text || text->size() + 1 > kReadBufferBytes) return std::nullopt;
    // The stored value is a C text: it ends at its first zero byte.
    const std::size_t zero = text->find('\0');
    if (zero != std::string::npos) text->resize(zero);
    return text;
}

// "%.2f" of the minutes, unless that text would not fit the read buffer
// (16 integer digits or more) or is infinite: then the shortest text that reads back as the
// same number ("1e+20"), so that the next start does not find it missing.
std::string MinutesText(float mins) {
    std::string text = FormatFixed2Text(static_cast<double>(mins));
    if (!std::isinf(mins) && text.size() + 1 <= kReadBufferBytes) return text;
    // "inf" would read back as 0: the largest number stands in for it.
    const float bounded = std::isinf(mins) ? std::copysign(std::numeric_limits<float>::max(), mins) : mins;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, bounded);
    return std::string(buffer, result.ptr);
}

} // namespace

void WriteSetting(Services& services, const std::string& name, const std::string& text) {
    services.store->Write(KeyPath(name), text); // a failed write is not noticed
}

void ReadSettings(SettingsCopy& copy, Services& services) {
    if (std::optional<std::string> freq = ReadSetting(services, "freq")) {
        copy.freq = ParseIntText(*freq);
        if (std::optional<std::string> mins = ReadSetting(services, "mins")) {
            copy.mins = ParseSingleText(*mins);
        } else {
            services.messages->Show("missing mins error in doregstuff", services.appName, MessageButtons::Ok,
                                    MessageIcon::None);
            copy.mins = 0.5f;
        }
    } else {
        copy.freq = FREQ_MINUTES;
        copy.mins = 30.0f;
    }

    std::optional<std::string> pick = ReadSetting(services, "pick");
    copy.pick = pick ? ParseIntText(*pick) : PICK_IN_ORDER;

    std::optional<std::string> lastindex = ReadSetting(services, "lastindex");
    copy.lastindex = lastindex ? ParseIntText(*lastindex) : 1;

    std::optional<std::string> day = ReadSetting(services, "day");
    copy.day = day ? *day : std::string();

    WriteSetting(services, "ver", "3.0");
}

void SaveSettings(const SettingsCopy& copy, Services& services) {
    WriteSetting(services, "pick", FormatIntText(copy.pick));
    WriteSetting(services, "freq", FormatIntText(copy.freq));
    WriteSetting(services, "mins", MinutesText(copy.mins));
    SaveLastIndex(copy, services);
    SaveDay(services);
}

void SaveLastIndex(const SettingsCopy& copy, Services& services) {
    WriteSetting(services, "lastindex", FormatIntText(copy.lastindex));
}

bool ReadPaused(Services& services) { return ReadSetting(services, "paused") == "1"; }

void SavePaused(Services& services, bool paused) { WriteSetting(services, "paused", paused ? "1" : "0"); }

DisplaySettings ReadDisplaySettings(Services& services) {
    DisplaySettings display;
    if (std::optional<std::string> word = ReadSetting(services, "placement"))
        display.placement = ParsePlacement(*word).value_or(Placement::Desktop);
    if (std::optional<std::string> word = ReadSetting(services, "monitors"))
        display.monitors = ParseMonitorMode(*word).value_or(MonitorMode::Same);
    return display;
}

void SavePlacement(Services& services, Placement placement) {
    WriteSetting(services, "placement", std::string(PlacementWord(placement)));
}

void SaveMonitorMode(Services& services, MonitorMode mode) {
    WriteSetting(services, "monitors", std::string(MonitorModeWord(mode)));
}

void SaveDay(Services& services) { WriteSetting(services, "day", services.clock->DateText()); }

} // namespace velmora
