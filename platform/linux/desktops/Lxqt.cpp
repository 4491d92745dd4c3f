#include "platform/linux/desktops/Lxqt.h"

#include "common/AsciiCase.h"
#include "common/AtomicFile.h"
#include "common/FileOps.h"
#include "platform/linux/XdgDirectories.h"
#include "platform/linux/desktops/IniText.h"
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

std::string SettingsText() {
    std::string text;
    ReadWholeFile(LxqtSettingsFile(), text, nullptr, 1u << 20);
    return text;
}

std::string ModeFromSettings() { return LxqtWallpaperMode(SettingsText()); }

// The picture and the mode a pcmanfm-qt command sets, for the settings file.
std::vector<std::pair<std::string, std::string>> SettingsOf(const Argv& command) {
    std::vector<std::pair<std::string, std::string>> values;
    for (std::size_t i = 1; i < command.size(); ++i) {
        if (command[i] == "--set-wallpaper" && i + 1 < command.size())
            values.emplace_back("Wallpaper", command[++i]);
        if (command[i].rfind("--wallpaper-mode=", 0) == 0)
            values.emplace_back("WallpaperMode", command[i].substr(17));
    }
    return values;
}

} // namespace

// LXQt's desktop (pcmanfm-qt) keeps its settings per profile; the session
// runs the "lxqt" profile, a pcmanfm-qt started by hand the "default" one.
std::string LxqtSettingsFile() {
    const std::string folder = ConfigHome() + "/pcmanfm-qt/";
    if (KindOfFile(folder + "lxqt/settings.conf") != FileKind::Regular &&
        KindOfFile(folder + "default/settings.conf") == FileKind::Regular)
        return folder + "default/settings.conf";
    return folder + "lxqt/settings.conf";
}

std::string LxqtWallpaperMode(const std::string& settingsText) {
    const std::string mode = ToLowerAscii(IniValue(settingsText, "Desktop", "WallpaperMode").value_or(""));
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
    if (!plan.canvas.empty())
        return {Only({"pcmanfm-qt", "--set-wallpaper", plan.canvas, "--wallpaper-mode=stretch"})};
    const char* mode = WallpaperMode(plan.placement);
    return {Only({"pcmanfm-qt", "--set-wallpaper", plan.picture,
                  "--wallpaper-mode=" + (mode != nullptr ? std::string(mode) : ownMode)})};
}

LxqtBackend::LxqtBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit,
                         SettingsStore* store)
    : session_(session), runner_(timeLimit), memory_(store, "pcmanfm-qt") {}

std::optional<WallpaperProblem> LxqtBackend::RunAndSave(const std::vector<CommandStep>& steps) {
    std::optional<WallpaperProblem> problem = runner_.Run(steps);
    if (problem) return problem;
    std::vector<std::pair<std::string, std::string>> values;
    for (const CommandStep& step : steps)
        for (auto& value : SettingsOf(step.alternatives.front())) values.push_back(std::move(value));
    if (!values.empty()) WriteIniValues(LxqtSettingsFile(), "Desktop", values);
    return std::nullopt;
}

std::optional<WallpaperProblem> LxqtBackend::ShowPicture(const std::string& absolutePath) {
    return RunAndSave(LxqtPictureSteps(absolutePath, ModeFromSettings()));
}

std::optional<WallpaperProblem> LxqtBackend::ShowPlan(const DisplayPlan& plan) {
    memory_.RememberOnce([]() -> std::optional<OwnValues> {
        const std::optional<std::string> mode = IniValue(SettingsText(), "Desktop", "WallpaperMode");
        return OwnValues{{"WallpaperMode", mode.value_or("stretch")}};
    });
    return RunAndSave(LxqtPlanSteps(plan, ModeFromSettings()));
}

std::optional<WallpaperProblem> LxqtBackend::RestoreOwnMode() {
    const std::optional<OwnValues> own = memory_.Remembered();
    if (!own) return std::nullopt;
    std::vector<CommandStep> steps;
    for (const auto& [name, value] : *own)
        if (name == "WallpaperMode") steps.push_back(Only({"pcmanfm-qt", "--wallpaper-mode=" + value}));
    std::optional<WallpaperProblem> problem = RunAndSave(steps);
    if (!problem) memory_.Forget();
    return problem;
}

std::vector<Monitor> LxqtBackend::Monitors() { return DisplayMonitors(session_); }

RenderedOutputs LxqtBackend::OutputsFor(Placement placement, MonitorMode mode) const {
    // pcmanfm-qt draws one picture across all monitors: the canvas always.
    (void)placement;
    (void)mode;
    return {true, false, true};
}

} // namespace velmora::linux_desktop
