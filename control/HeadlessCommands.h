// What the command line does itself, without a window or a tray: one
// wallpaper change when no velmora runs, and the status report, from the
// stored settings or from a running instance's state.
#pragma once

#include "common/Services.h"
#include "rotation/ImageList.h"
#include "rotation/SourceRotation.h"
#include "sources/FolderLibrary.h"
#include "rotation/Settings.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct StatusReport {
    bool running = false;
    std::string listPath;
    std::int32_t entryCount = 0;
    // The picture the schedule applied last; nullopt when the list is empty
    // or cannot be read.
    std::optional<std::string> currentEntry;
    SettingsCopy settings;
    bool paused = false;
    // The stored placement and monitors mode.
    DisplaySettings display;
    // When the change timer fires next (a running instance in the minutes
    // mode only).
    std::optional<std::time_t> nextChangeDue;
    // The system's look now.
    Look look = Look::Light;
    // The monitors the platform reports, in the order the `each` mode gives
    // them their pictures; empty when it reports none.
    std::vector<Monitor> monitors;
    // With folders on the list: how many, their pictures, and the original
    // picture each monitor shows (the first monitor's first).
    struct Folders {
        std::size_t folders = 0;
        std::size_t pictures = 0;
        std::vector<std::string> showing;
    };
    std::optional<Folders> folders;
};

// The folder part of the report; nullopt without a library or folders.
std::optional<StatusReport::Folders> FolderStatusOf(const FolderLibrary* library, const ShownSet& showing);

// The report of a running instance. The list is read through `services`,
// whose message boxes should not open a window.
StatusReport LiveStatus(const SettingsCopy& settings, const ListState& list, bool paused,
                        std::optional<std::time_t> nextChangeDue, Services& services);
// The report from the stored settings and the list file; writes nothing.
StatusReport StoredStatus(Services& services);
// The report as printed, one "name: value" line each, and one
// "monitor: NAME WIDTHxHEIGHT+X+Y" line per monitor.
std::string FormatStatus(const StatusReport& report);
// A time as the report prints it: local "YYYY-MM-DD HH:MM:SS".
std::string LocalTimeText(std::time_t when);

// One change as a timed change makes it (the next or a random entry by the
// pick setting, lastindex and day saved), by a process that is not the
// running instance. The applied path; nullopt when nothing was applied.
std::optional<std::string> ChangeOnce(Services& services);
// The change before the current one shown again, by a process that is not
// the running instance; the first picture's path, nullopt when the history
// has none before it.
std::optional<std::string> PreviousOnce(Services& services);
// --favourite, --ban and --unban PATH by a process that is not the running
// instance.
SourceCommandResult FavouriteHere(Services& services);
SourceCommandResult BanHere(Services& services);
SourceCommandResult UnbanHere(Services& services, const std::string& path);

} // namespace velmora
