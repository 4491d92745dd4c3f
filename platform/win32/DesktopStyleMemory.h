// The desktop's own WallpaperStyle and TileWallpaper values (HKCU\Control
// Panel\Desktop), remembered before Velmora first changes them and put
// back when Velmora leaves the wallpaper to the desktop's own way again,
// so that going back to the defaults leaves the desktop as it was.
#pragma once

#include "common/Platform.h"

#include <optional>
#include <string>

namespace velmora::win32 {

// What the desktop holds now: each value's text, or nullopt when unset.
struct DesktopStyleValues {
    std::optional<std::wstring> wallpaperStyle;
    std::optional<std::wstring> tileWallpaper;
    bool operator==(const DesktopStyleValues&) const = default;
};
DesktopStyleValues ReadDesktopStyleValues();
void WriteDesktopStyleValues(const DesktopStyleValues& values);

// The values as one setting's text ("10/0"; "-" for an unset value) and
// back; nullopt for a text that holds none.
std::string StyleValuesText(const DesktopStyleValues& values);
std::optional<DesktopStyleValues> ParseStyleValuesText(const std::string& text);

class DesktopStyleMemory {
public:
    // Remembers in `store` under `keyPath` (beside Velmora's settings);
    // without a store nothing is remembered.
    DesktopStyleMemory(SettingsStore* store, std::string keyPath)
        : store_(store), keyPath_(std::move(keyPath)) {}

    // Before Velmora writes the values: remembers the desktop's own unless
    // they are remembered already (then they are Velmora's by now).
    void RememberOwn();
    // Puts the remembered values back and forgets them; nothing when none
    // are remembered.
    void PutOwnBack();

private:
    SettingsStore* store_;
    std::string keyPath_;
};

} // namespace velmora::win32
