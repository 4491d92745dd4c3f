#include "platform/linux/desktops/Lxqt.h"

#include "common/AsciiCase.h"
#include "common/AtomicFile.h"
#include "platform/linux/XdgDirectories.h"
#include "platform/linux/desktops/PlanPictures.h"
#include "platform/linux/desktops/TextLines.h"

#include <string_view>

namespace velmora::linux_desktop {

namespace {

// pcmanfm-qt's --wallpaper-mode for a placement; none for `desktop`.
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
        return "zoom";
    case Placement::Desktop:
        break;
    }
    return nullptr;
}

// LXQt's desktop (pcmanfm-qt) keeps its settings per profile; the session
// runs the "lxqt" profile, a pcmanfm-qt started by hand the "default" one.
std::string ModeFromSettings() {
    for (const char* profile : {"lxqt", "default"}) {
        const std::string file = ConfigHome() + "/pcmanfm-qt/" + profile + "/settings.conf";
        std::string text;
        if (ReadWholeFile(file, text, nullptr, 1u << 20)) return LxqtWallpaperMode(text);
    }
    return LxqtWallpaperMode(std::string());
}

} // namespace

std::string LxqtWallpaperMode(const std::string& settingsText) {
    std::string mode;
    bool inDesktop = false;
    ForEachLine(settingsText, [&](const std::string& line) {
        if (!line.empty() && line[0] == '[') {
            inDesktop = line == "[Desktop]";
            return;
        }
        constexpr std::string_view kModeKey = "WallpaperMode=";
        if (inDesktop && line.rfind(kModeKey, 0) == 0) mode = ToLowerAscii(line.substr(kModeKey.size()));
    });
    for (const char* drawn : {"stretch", "fit", "zoom", "center", "tile"}) {
        if (mode == drawn) return mode;
    }
    return "stretch";
}

std::vector<CommandStep> LxqtPictureSteps(const std::string& absolutePath, const std::string& ownMode) {
    if (absolutePath.empty()) return {Only({"pcmanfm-qt", "--wallpaper-mode=color"})};
    return {Only({"pcmanfm-qt", "--set-wallpaper", absolutePath, "--wallpaper-mode=" + ownMode})};
}

std::vector<CommandStep> LxqtPlanSteps(const DisplayPlan& plan, const std::string& ownMode) {
    const WholeDesktop whole = WholeDesktopPicture(plan);
    const char* mode = whole.spanned ? "stretch" : WallpaperMode(plan.placement);
    return {Only({"pcmanfm-qt", "--set-wallpaper", whole.file,
                  "--wallpaper-mode=" + (mode != nullptr ? std::string(mode) : ownMode)})};
}

LxqtBackend::LxqtBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit)
    : session_(session), runner_(timeLimit) {}

std::optional<WallpaperProblem> LxqtBackend::ShowPicture(const std::string& absolutePath) {
    return runner_.Run(LxqtPictureSteps(absolutePath, ModeFromSettings()));
}

std::optional<WallpaperProblem> LxqtBackend::ShowPlan(const DisplayPlan& plan) {
    return runner_.Run(LxqtPlanSteps(plan, ModeFromSettings()));
}

std::vector<Monitor> LxqtBackend::Monitors() { return DisplayMonitors(session_); }

RenderedOutputs LxqtBackend::OutputsFor(Placement placement, MonitorMode mode) const {
    return WholeDesktopOutputs(placement, mode);
}

} // namespace velmora::linux_desktop
