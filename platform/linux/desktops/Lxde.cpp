#include "platform/linux/desktops/Lxde.h"

#include "common/AtomicFile.h"
#include "common/FileOps.h"
#include "platform/linux/ChildProcess.h"
#include "platform/linux/XdgDirectories.h"
#include "platform/linux/desktops/IniText.h"
#include "platform/linux/desktops/PlanPictures.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace velmora::linux_desktop {

namespace {

// pcmanfm's --wallpaper-mode for a placement; none for `desktop`.
const char* WallpaperMode(Placement placement) {
    switch (placement) {
    case Placement::Centre:
        return "center";
    case Placement::Tile:
        return "tile";
    case Placement::Stretch:
        return "stretch";
    case Placement::Fit:
    case Placement::Blur: // shown rendered; fitted where only the entry can be
        return "fit";
    case Placement::Fill:
        return "crop";
    case Placement::Desktop:
        break;
    }
    return nullptr;
}

} // namespace

std::vector<CommandStep> LxdePictureSteps(const std::string& absolutePath) {
    if (absolutePath.empty()) return {Only({"pcmanfm", "--wallpaper-mode=color"})};
    return {Only({"pcmanfm", "--set-wallpaper", absolutePath})};
}

std::vector<CommandStep> LxdePlanSteps(const DisplayPlan& plan) {
    const WholeDesktop whole = WholeDesktopPicture(plan);
    Argv command = {"pcmanfm", "--set-wallpaper", whole.file};
    const char* mode = whole.spanned ? "screen" : WallpaperMode(plan.placement);
    if (mode != nullptr) command.push_back(std::string("--wallpaper-mode=") + mode);
    return {Only(std::move(command))};
}

std::string LxdeProfileFolder() {
    const std::string folder = ConfigHome() + "/pcmanfm/";
    if (KindOfFile(folder + "LXDE") != FileKind::Directory &&
        KindOfFile(folder + "default") == FileKind::Directory)
        return folder + "default";
    return folder + "LXDE";
}

std::string LxdeProfileName() {
    const std::string folder = LxdeProfileFolder();
    return folder.substr(folder.rfind('/') + 1);
}

std::string LxdeMonitorFile(int index) {
    return LxdeProfileFolder() + "/desktop-items-" + std::to_string(index) + ".conf";
}

LxdeBackend::LxdeBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit,
                         SettingsStore* store)
    : session_(session), runner_(timeLimit), memory_(store, "pcmanfm") {}

namespace {

// The remembered own mode of monitor `index` is kept under this name.
std::string OwnModeName(int index) {
    return index == 0 ? "wallpaper_mode" : "wallpaper_mode." + std::to_string(index);
}

std::string MonitorFileText(int index) {
    std::string text;
    ReadWholeFile(LxdeMonitorFile(index), text, nullptr, 1u << 20);
    return text;
}

std::optional<std::string> ModeOfMonitor(int index) {
    return IniValue(MonitorFileText(index), "*", "wallpaper_mode");
}

// The socket on which the running pcmanfm takes the command lines of later
// ones: $XDG_RUNTIME_DIR/pcmanfm-socket-HOST-DISPLAY for DISPLAY=HOST:DISPLAY.
std::optional<std::string> PcmanfmSocket() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("DISPLAY");
    if (runtime == nullptr || *runtime == '\0' || display == nullptr) return std::nullopt;
    const std::string name = display;
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string number = name.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    return std::string(runtime) + "/pcmanfm-socket-" + name.substr(0, colon) + "-" + number;
}

// Waits (up to `tries` times 20 ms) until pcmanfm's socket is there, or
// gone: a pcmanfm whose desktop was turned off ends unless it has windows
// open, and a desktop started before it has ended would hand its command
// line to the ending one; a command sent before a started desktop's socket
// is there would start a pcmanfm of its own.
void WaitForPcmanfmSocket(bool there, int tries) {
    const std::optional<std::string> socket = PcmanfmSocket();
    if (!socket) return;
    for (int i = 0; i < tries && (KindOfFile(*socket) != FileKind::Missing) != there; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

std::vector<int> LxdeBackend::MonitorFiles(int monitors) const {
    std::vector<int> indexes;
    for (int index = 0; index < 16; ++index) {
        if (index >= monitors && KindOfFile(LxdeMonitorFile(index)) != FileKind::Regular) break;
        indexes.push_back(index);
    }
    return indexes;
}

// pcmanfm's command changes the first monitor only, and pcmanfm reads the
// other monitors' settings files only when its desktop starts (it saves the
// first monitor's a moment after a command, so a desktop turned off then
// would lose them). With more than one monitor its desktop is turned off,
// every monitor's file gets the picture and the mode, and the desktop
// starts again. Without a mode, each monitor keeps its own; one that shows
// no picture ("color") takes "fit", as pcmanfm's command does for the first.
std::optional<WallpaperProblem> LxdeBackend::RunForAllMonitors(const std::vector<CommandStep>& steps,
                                                               int monitors) {
    const std::vector<int> indexes = MonitorFiles(monitors);
    if (indexes.size() < 2) return runner_.Run(steps);
    std::optional<std::string> wallpaper;
    std::optional<std::string> mode;
    for (const CommandStep& step : steps) {
        const Argv& command = step.alternatives.front();
        for (std::size_t i = 1; i < command.size(); ++i) {
            if (command[i] == "--set-wallpaper" && i + 1 < command.size()) wallpaper = command[++i];
            if (command[i].rfind("--wallpaper-mode=", 0) == 0) mode = command[i].substr(17);
        }
    }
    const Argv off = {"pcmanfm", "--desktop-off"};
    if (std::optional<WallpaperProblem> problem = runner_.Run({Only(off)})) return problem;
    WaitForPcmanfmSocket(false, 50);
    for (const int index : indexes) {
        std::vector<std::pair<std::string, std::string>> values;
        if (wallpaper) values.emplace_back("wallpaper", *wallpaper);
        if (mode) {
            values.emplace_back("wallpaper_mode", *mode);
        } else if (wallpaper) {
            const std::optional<std::string> current = ModeOfMonitor(index);
            if (!current || *current == "color") values.emplace_back("wallpaper_mode", "fit");
        }
        if (!values.empty()) WriteIniValues(LxdeMonitorFile(index), "*", values);
    }
    const Argv on = {"pcmanfm", "--desktop", "--profile", LxdeProfileName()};
    if (!StartDetached(on, "")) {
        RunResult failed;
        failed.error = errno;
        return ProblemOf(on, failed, runner_.TimeLimit());
    }
    WaitForPcmanfmSocket(true, 150);
    return std::nullopt;
}

std::optional<WallpaperProblem> LxdeBackend::ShowPicture(const std::string& absolutePath) {
    return RunForAllMonitors(LxdePictureSteps(absolutePath), static_cast<int>(Monitors().size()));
}

std::optional<WallpaperProblem> LxdeBackend::ShowPlan(const DisplayPlan& plan) {
    const int monitors = static_cast<int>(plan.monitors.size());
    memory_.RememberOnce([&]() -> std::optional<OwnValues> {
        OwnValues own;
        for (const int index : MonitorFiles(monitors))
            own.emplace_back(OwnModeName(index),
                             ModeOfMonitor(index).value_or(index == 0 ? "stretch" : "color"));
        return own;
    });
    return RunForAllMonitors(LxdePlanSteps(plan), monitors);
}

std::optional<WallpaperProblem> LxdeBackend::RestoreOwnMode() {
    const std::optional<OwnValues> own = memory_.Remembered();
    if (!own) return std::nullopt;
    const std::vector<int> indexes = MonitorFiles(static_cast<int>(own->size()));
    for (const int index : indexes) {
        for (const auto& [name, value] : *own)
            if (name == OwnModeName(index))
                WriteIniValues(LxdeMonitorFile(index), "*", {{"wallpaper_mode", value}});
    }
    // One monitor takes its mode at once; more read theirs when the picture
    // shown next starts pcmanfm's desktop again.
    if (indexes.size() < 2) {
        for (const auto& [name, value] : *own) {
            if (name != OwnModeName(0)) continue;
            if (std::optional<WallpaperProblem> problem =
                    runner_.Run({Only({"pcmanfm", "--wallpaper-mode=" + value})}))
                return problem;
        }
    }
    memory_.Forget();
    return std::nullopt;
}

std::vector<Monitor> LxdeBackend::Monitors() { return DisplayMonitors(session_); }

RenderedOutputs LxdeBackend::OutputsFor(Placement placement, MonitorMode mode) const {
    return WholeDesktopOutputs(placement, mode);
}

} // namespace velmora::linux_desktop
