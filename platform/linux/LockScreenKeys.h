// The keys each Linux desktop's lock screen reads its picture from, and the
// argument vectors that read and write them. Pure: LinuxLockScreen runs
// them.
//   Plasma:  kscreenlockerrc [Greeter] WallpaperPlugin=org.kde.image and
//            [Greeter][Wallpaper][org.kde.image][General] Image=file:///...
//            (kwriteconfig6, else kwriteconfig5; kreadconfig to read)
//   GNOME:   org.gnome.desktop.screensaver picture-uri and picture-options
//   MATE:    org.mate.screensaver picture-filename
// Cinnamon's and Xfce's screensavers draw the desktop's own picture, and
// the other desktops have no lock-screen picture of their own: no keys.
#pragma once

#include "platform/linux/ChildProcess.h"
#include "platform/linux/desktops/DesktopChoice.h"

#include <string>
#include <vector>

namespace velmora::linux_desktop {

enum class LockKey { PlasmaPlugin, PlasmaImage, GnomeUri, GnomeOptions, MateFile };

// The keys of `desktop`'s lock screen, in the order they are written.
std::vector<LockKey> LockScreenKeys(DesktopKind desktop);

// The name a key's earlier value is kept under ("plasma-image").
std::string LockKeyName(LockKey key);

// What `key` gets for the picture at `absolutePath`, as its writer takes
// it (gsettings: GVariant text).
std::string LockKeyValue(LockKey key, const std::string& absolutePath);

// Ways to read the key's value (tried in order; the output, trimmed, is the
// value, in the form its writer takes back).
std::vector<Argv> ReadLockKey(LockKey key);
// Ways to write `value` to the key; for Plasma an empty value removes the
// key (it was not there before).
std::vector<Argv> WriteLockKey(LockKey key, const std::string& value);

} // namespace velmora::linux_desktop
