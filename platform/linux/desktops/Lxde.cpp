#include "platform/linux/desktops/Lxde.h"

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

LxdeBackend::LxdeBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit)
    : session_(session), runner_(timeLimit) {}

std::optional<WallpaperProblem> LxdeBackend::ShowPicture(const std::string& absolutePath) {
    return runner_.Run(LxdePictureSteps(absolutePath));
}

std::optional<WallpaperProblem> LxdeBackend::ShowPlan(const DisplayPlan& plan) {
    return runner_.Run(LxdePlanSteps(plan));
}

std::vector<Monitor> LxdeBackend::Monitors() { return DisplayMonitors(session_); }

RenderedOutputs LxdeBackend::OutputsFor(Placement placement, MonitorMode mode) const {
    return WholeDesktopOutputs(placement, mode);
}

} // namespace velmora::linux_desktop
