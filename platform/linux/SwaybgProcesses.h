// The wallpaper of a wlroots compositor (any that offers the layer shell):
// one swaybg process per output, started and ended by velmora.
//
// A change starts the new processes first and ends the old ones only once
// the new ones have had time to draw, so the outputs never show the
// compositor's grey in between. The processes of a run are written to a
// record file, so that a later run (or a one-off command line change) ends
// those an earlier run left behind instead of piling more on top.
#pragma once

#include "platform/linux/ChildProcess.h"
#include "platform/linux/WallpaperProblem.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmora::linux_desktop {

// What one swaybg process shows: `output` is a compositor output name, or
// "*" for every output, those that appear later included.
struct SwaybgPicture {
    std::string output;
    std::string file;
    std::string mode; // stretch, fit, fill, center, tile
    bool operator==(const SwaybgPicture&) const = default;
};

// swaybg -o OUTPUT -i FILE -m MODE
Argv SwaybgCommand(const SwaybgPicture& picture);

// The record file of the session: in XDG_RUNTIME_DIR (else the cache
// folder), named after the Wayland socket, so that two sessions of one
// user keep apart.
std::string SwaybgRecordFile();

class SwaybgProcesses {
public:
    // `recordFile` lists the processes shown now ("PID STARTTIME" lines);
    // a new process counts as drawn once it has lived `settle`.
    explicit SwaybgProcesses(std::string recordFile,
                             std::chrono::milliseconds settle = std::chrono::milliseconds(300));
    // Ends the processes of this run, unless KeepAtExit was called.
    ~SwaybgProcesses();
    SwaybgProcesses(const SwaybgProcesses&) = delete;
    SwaybgProcesses& operator=(const SwaybgProcesses&) = delete;

    // Shows `pictures`, one swaybg each. Once every new process has lived
    // `settle`, the ones shown before (by this run or, as the record file
    // says, an earlier one) are ended. When one cannot start, ends early or
    // names a picture it cannot read, the new ones are ended instead, the
    // old ones stay, and the problem is returned.
    std::optional<WallpaperProblem> Show(const std::vector<SwaybgPicture>& pictures);

    // Ends every process shown now (the desktop changed, or velmora ends).
    void EndAll();

    // The processes stay when this object goes (a one-off change from the
    // command line: the picture must outlive the command).
    void KeepAtExit() { keepAtExit_ = true; }

    // The process ids shown now.
    std::vector<pid_t> Running() const;

private:
    struct Process {
        pid_t pid = -1;
        unsigned long long startTime = 0; // in clock ticks after boot, as /proc says
        bool ours = false;                // our child: reaped by us
    };
    void AdoptRecorded();
    void End(std::vector<Process>& processes);
    void WriteRecord() const;

    std::string recordFile_;
    std::chrono::milliseconds settle_;
    std::vector<Process> shown_;
    bool adopted_ = false;
    bool keepAtExit_ = false;
};

} // namespace velmora::linux_desktop
