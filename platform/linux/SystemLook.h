// The desktop's light or dark look on Linux: the desktop portal's
// org.freedesktop.appearance color-scheme (1 dark; 0, no preference, and 2,
// light, both light), else GNOME's org.gnome.desktop.interface
// color-scheme, else light. Read with gdbus and gsettings; their changes
// are followed by a monitor child whose lines the front end hands to
// LookWatch.
#pragma once

#include "common/Platform.h"
#include "platform/linux/ChildProcess.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

namespace velmora::linux_desktop {

// The portal's Settings.ReadOne, and Settings.Read for portals older than
// ReadOne (whose reply wraps the value once more).
Argv PortalReadOneCommand();
Argv PortalReadCommand();
Argv GnomeColorSchemeCommand();
// Print every SettingChanged of the portal, or every change of GNOME's key.
Argv PortalMonitorCommand();
Argv GnomeMonitorCommand();

// The look in a gdbus reply such as "(<uint32 1>,)" or "(<<uint32 1>>,)".
std::optional<Look> LookOfPortalReply(const std::string& reply);
// The look of gsettings' value: 'prefer-dark' is dark, 'default' and
// 'prefer-light' light.
std::optional<Look> LookOfGnomeScheme(const std::string& value);
// The look a monitor line announces: the portal's SettingChanged of
// color-scheme, or "color-scheme: '...'" from gsettings; nullopt for any
// other line.
std::optional<Look> LookOfMonitorLine(const std::string& line);

enum class LookOrigin { Portal, Gnome, None };
struct LookReading {
    Look look = Look::Light;
    LookOrigin origin = LookOrigin::None;
};
// Asks the portal, then GNOME; each answer within `timeLimit`.
LookReading ReadSystemLook(std::chrono::milliseconds timeLimit);

class SystemLook final : public LookSource {
public:
    Look Current() override { return ReadSystemLook(kTimeLimit).look; }

    static constexpr std::chrono::milliseconds kTimeLimit{2000};
};

// Follows the look's changes: starts the monitor of whatever answered the
// first reading (none when neither did) and reads its lines as they come.
class LookWatch {
public:
    LookWatch();
    ~LookWatch();
    LookWatch(const LookWatch&) = delete;
    LookWatch& operator=(const LookWatch&) = delete;

    // The look when the watch began.
    Look Initial() const { return initial_; }
    // What to wait on for the monitor's lines; -1 when nothing is watched
    // (or the monitor has ended).
    int Descriptor() const { return readEnd_; }
    // Reads what the monitor printed so far: the last look it announced,
    // nullopt when none. At the monitor's end the descriptor closes.
    std::optional<Look> ReadChanges();

private:
    void Start(const Argv& monitor);
    void Stop();

    Look initial_ = Look::Light;
    pid_t child_ = -1;
    int readEnd_ = -1;
    std::string pending_;
};

} // namespace velmora::linux_desktop
