// The lock screen's picture: with the `lockscreen` setting `same` the lock
// screen shows the first monitor's picture of every change; going back to
// `off` puts back what it showed before.
#pragma once

#include "common/Services.h"
#include "layout/DisplayLayout.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class LockScreenMode {
    Off,  // the lock screen is not touched
    Same, // the first monitor's picture
};

// "off", "same"; the stored and typed words.
std::string_view LockScreenWord(LockScreenMode mode);
std::optional<LockScreenMode> ParseLockScreenMode(std::string_view word);

// The "lockscreen" setting; anything but a known word reads as `off`.
LockScreenMode ReadLockScreenMode(Services& services);
void SaveLockScreenMode(Services& services, LockScreenMode mode);

// The folder below the cache folder that holds the lock screen's pictures
// (the session's lock screen runs as the user and reads it); empty without
// a cache folder.
std::string LockScreenFolder(Services& services);

// What a change to `picture` shows on the lock screen, decided on the
// window's thread: with `same`, the picture rendered for the first monitor
// (left edge first, then top edge) with the stored placement; nullopt with
// `off` or without a lock-screen service.
struct LockScreenRequest {
    std::string picture;
    Placement placement = Placement::Desktop;
    std::optional<Monitor> first; // none known: the picture as it is
    std::string folder;
};
std::optional<LockScreenRequest> LockScreenRequestFor(const std::string& picture, Services& services);
// Renders what `request` asks for (on any thread): the file for the lock
// screen.
std::string LockScreenFile(const LockScreenRequest& request);
// Both at once, on the calling thread: the lock screen shows the picture.
void ShowOnLockScreen(const std::string& picture, Services& services);

// The setting was changed and stored: `same` shows `currentPicture` (when
// there is one) at once, `off` puts back what the lock screen showed first.
void LockScreenSettingChanged(const std::optional<std::string>& currentPicture, Services& services);

} // namespace velmora
