// The desktop's own wallpaper values in HKCU\Control Panel\Desktop
// (WallpaperStyle, TileWallpaper and the Wallpaper file kept in the user's
// profile), remembered before Velmora first changes them and put back when
// Velmora leaves the wallpaper to the desktop's own way again, so that going
// back to the defaults leaves the desktop as it was, at the next logon too.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace velmora::win32 {

// Each value's text, or nullopt when it is not set.
struct DesktopValues {
    std::optional<std::wstring> wallpaperStyle;
    std::optional<std::wstring> tileWallpaper;
    std::optional<std::wstring> wallpaper;
    bool operator==(const DesktopValues&) const = default;
};

// The values under `root`\`key`, and written there (an unset one deleted).
DesktopValues ReadDesktopValues(HKEY root, const std::wstring& key);
void WriteDesktopValues(HKEY root, const std::wstring& key, const DesktopValues& values);

// Sets the desktop's WallpaperStyle and TileWallpaper, leaving the rest.
void WriteDesktopStyleValues(const std::wstring& wallpaperStyle, const std::wstring& tileWallpaper);

// Where the desktop keeps them.
inline constexpr wchar_t kDesktopValuesKey[] = L"Control Panel\\Desktop";

class DesktopStyleMemory {
public:
    // Remembers in the key `root`\`key` (beside Velmora's settings), which
    // exists only while something is remembered; an empty `key` remembers
    // nothing.
    DesktopStyleMemory(HKEY root, std::wstring key) : root_(root), key_(std::move(key)) {}

    // Before Velmora writes the values: remembers the desktop's own unless
    // they are remembered already (then they are Velmora's by now).
    void RememberOwn();
    // Puts the remembered values back and forgets them; nothing when none
    // are remembered.
    void PutOwnBack();

private:
    bool Remembered() const;

    HKEY root_;
    std::wstring key_;
};

} // namespace velmora::win32
