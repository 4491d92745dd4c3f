#include "platform/linux/desktops/Lxde.h"

#include "common/AtomicFile.h"
#include "common/FileOps.h"
#include "platform/linux/XdgDirectories.h"
#include "platform/linux/desktops/IniText.h"
#include "platform/linux/desktops/PlanPictures.h"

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

std::string LxdeMonitorFile(int index) {
    return LxdeProfileFolder() + "/desktop-items-" + std::to_string(index) + ".conf";
}

LxdeBackend::LxdeBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit,
                         SettingsStore* store)
    : session_(session), runner_(timeLimit), memory_(store, "pcmanfm") {}

std::optional<WallpaperProblem> LxdeBackend::RunForAllMonitors(const std::vector<CommandStep>& steps,
                                                               int monitors) {
    std::optional<WallpaperProblem> problem = runner_.Run(steps);
    if (problem) return problem;
    std::vector<std::pair<std::string, std::string>> values;
    for (const CommandStep& step : steps) {
        const Argv& command = step.alternatives.front();
        for (std::size_t i = 1; i < command.size(); ++i) {
            if (command[i] == "--set-wallpaper" && i + 1 < command.size())
                values.emplace_back("wallpaper", command[++i]);
            if (command[i].rfind("--wallpaper-mode=", 0) == 0)
                values.emplace_back("wallpaper_mode", command[i].substr(17));
        }
    }
    bool written = false;
    for (int index = 1; index < 16 && !values.empty(); ++index) {
        const std::string file = LxdeMonitorFile(index);
        if (index >= monitors && KindOfFile(file) != FileKind::Regular) break;
        written = WriteIniValues(file, "*", values) || written;
    }
    if (!written) return std::nullopt;
    return runner_.Run({Only({"pcmanfm", "--reconfigure"})});
}

std::optional<WallpaperProblem> LxdeBackend::ShowPicture(const std::string& absolutePath) {
    return RunForAllMonitors(LxdePictureSteps(absolutePath), 0);
}

std::optional<WallpaperProblem> LxdeBackend::ShowPlan(const DisplayPlan& plan) {
    memory_.RememberOnce([]() -> std::optional<OwnValues> {
        std::string text;
        ReadWholeFile(LxdeMonitorFile(0), text, nullptr, 1u << 20);
        return OwnValues{{"wallpaper_mode", IniValue(text, "*", "wallpaper_mode").value_or("stretch")}};
    });
    return RunForAllMonitors(LxdePlanSteps(plan), static_cast<int>(plan.monitors.size()));
}

std::optional<WallpaperProblem> LxdeBackend::RestoreOwnMode() {
    const std::optional<OwnValues> own = memory_.Remembered();
    if (!own) return std::nullopt;
    std::vector<CommandStep> steps;
    for (const auto& [name, value] : *own)
        if (name == "wallpaper_mode") steps.push_back(Only({"pcmanfm", "--wallpaper-mode=" + value}));
    std::optional<WallpaperProblem> problem = RunForAllMonitors(steps, 0);
    if (!problem) memory_.Forget();
    return problem;
}

std::vector<Monitor> LxdeBackend::Monitors() { return DisplayMonitors(session_); }

RenderedOutputs LxdeBackend::OutputsFor(Placement placement, MonitorMode mode) const {
    return WholeDesktopOutputs(placement, mode);
}

} // namespace velmora::linux_desktop
