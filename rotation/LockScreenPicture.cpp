/*
 * Turns a picture change into a lock-screen change in two steps. LockScreenRequestFor reads the
 * setting, monitors, placement and folder from the services and copies them into a request;
 * LockScreenFile then works from that request alone, so it can run on another thread.
 * ShowOnLockScreen joins both steps, and LockScreenSettingChanged uses it to apply a newly stored
 * mode.
 */
#include "rotation/LockScreenPicture.h"

#include "layout/MonitorLayout.h"
#include "layout/PictureForMonitor.h"
#include "rotation/Settings.h"

#include <array>
#include <utility>

namespace velmora {

namespace {

// Off stays first: LockScreenWord falls back to the front entry for a value outside the table.
constexpr std::array<std::pair<LockScreenMode, std::string_view>, 2> kWords{{
    {LockScreenMode::Off, "off"},
    {LockScreenMode::Same, "same"},
}};

std::string SettingPath() { return std::string(kSettingsKey) + "\\lockscreen"; }

} // namespace

std::string_view LockScreenWord(LockScreenMode mode) {
    for (const auto& [value, word] : kWords)
        if (value == mode) return word;
    return kWords.front().second;
}

// The match is exact and case-sensitive: "Same" gives nullopt, which ReadLockScreenMode turns into
// Off.
std::optional<LockScreenMode> ParseLockScreenMode(std::string_view word) {
    for (const auto& [value, known] : kWords)
        if (known == word) return value;
    return std::nullopt;
}

LockScreenMode ReadLockScreenMode(Services& services) {
    if (services.store == nullptr) return LockScreenMode::Off;
    const std::optional<std::string> stored = services.store->Read(SettingPath());
    return stored ? ParseLockScreenMode(*stored).value_or(LockScreenMode::Off) : LockScreenMode::Off;
}

void SaveLockScreenMode(Services& services, LockScreenMode mode) {
    if (services.store) services.store->Write(SettingPath(), std::string(LockScreenWord(mode)));
}

std::string LockScreenFolder(Services& services) {
    const std::string cache = services.paths ? services.paths->CacheDirectory() : std::string();
    if (cache.empty()) return {};
    return cache + kDirSeparator + "lockscreen";
}

std::optional<LockScreenRequest> LockScreenRequestFor(const std::string& picture, Services& services) {
    if (services.lockScreen == nullptr || picture.empty()) return std::nullopt;
    if (ReadLockScreenMode(services) != LockScreenMode::Same) return std::nullopt;
    LockScreenRequest request;
    request.picture = picture;
    std::vector<Monitor> monitors =
        services.monitors ? services.monitors->Monitors() : std::vector<Monitor>{};
    // Monitors without an area go before the ordering; otherwise a 0 by 0 one at the far left
    // could be taken as the first.
    std::erase_if(monitors, [](const Monitor& m) { return m.width <= 0 || m.height <= 0; });
    OrderMonitors(monitors);
    if (!monitors.empty()) request.first = monitors.front();
    request.placement = ReadDisplaySettings(services).placement;
    request.folder = LockScreenFolder(services);
    return request;
}

std::string LockScreenFile(const LockScreenRequest& request) {
    std::string shown;
    if (request.first)
        shown = RenderPictureForMonitor(request.picture, request.placement, *request.first, request.folder);
    // Without a known monitor or a rendered file, the picture itself is used.
    return shown.empty() ? request.picture : shown;
}

void ShowOnLockScreen(const std::string& picture, Services& services) {
    // A request exists only when services.lockScreen is set, so it needs no second null check.
    if (const std::optional<LockScreenRequest> request = LockScreenRequestFor(picture, services))
        services.lockScreen->Show(LockScreenFile(*request));
}

void LockScreenSettingChanged(const std::optional<std::string>& currentPicture, Services& services) {
    if (services.lockScreen == nullptr) return;
    // The mode is read back from the store, so it must be saved before this call.
    if (ReadLockScreenMode(services) == LockScreenMode::Off) {
        services.lockScreen->Restore();
        return;
    }
    if (currentPicture) ShowOnLockScreen(*currentPicture, services);
}

} // namespace velmora
