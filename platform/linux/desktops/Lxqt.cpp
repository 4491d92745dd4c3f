#include "platform/linux/desktops/Lxqt.h"

#include "common/AsciiCase.h"
#include "common/AtomicFile.h"
#include "common/FileOps.h"
#include "platform/linux/ChildProcess.h"
#include "platform/linux/XdgDirectories.h"
#include "platform/linux/desktops/IniText.h"
#include "platform/linux/desktops/TextLines.h"

#include <cerrno>
#include <string_view>
#include <thread>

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

// The mode the settings file names as it is, in lower case; empty without one.
std::string SavedMode() {
    return ToLowerAscii(IniValue(SettingsText(), "Desktop", "WallpaperMode").value_or(""));
}

// The name pcmanfm-qt owns on the session bus while it runs.
constexpr const char* kBusName = "org.pcmanfm.PCManFM";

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
    // pcmanfm-qt's word for a plain colour; shown once it starts again.
    if (absolutePath.empty()) return {Only({"pcmanfm-qt", "--wallpaper-mode=none"})};
    return {Only({"pcmanfm-qt", "--set-wallpaper", absolutePath, "--wallpaper-mode=" + ownMode})};
}

std::vector<CommandStep> LxqtPlanSteps(const DisplayPlan& plan, const std::string& ownMode) {
    if (!plan.canvas.empty())
        return {Only({"pcmanfm-qt", "--set-wallpaper", plan.canvas, "--wallpaper-mode=stretch"})};
    const char* mode = WallpaperMode(plan.placement);
    return {Only({"pcmanfm-qt", "--set-wallpaper", plan.picture,
                  "--wallpaper-mode=" + (mode != nullptr ? std::string(mode) : ownMode)})};
}

Argv LxqtOnBusCommand() { return NameHasOwnerCommand(kBusName); }

std::string LxqtProfileName() {
    const std::string file = LxqtSettingsFile();
    const std::size_t end = file.rfind('/');
    const std::size_t start = file.rfind('/', end - 1) + 1;
    return file.substr(start, end - start);
}

LxqtBackend::LxqtBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit,
                         SettingsStore* store)
    : session_(session), runner_(timeLimit), memory_(store, "pcmanfm-qt") {}

std::optional<bool> LxqtBackend::OnBus() const {
    const RunResult answer = runner_.Ask(LxqtOnBusCommand());
    if (!answer.Succeeded()) return std::nullopt;
    if (answer.output.find("true") != std::string::npos) return true;
    if (answer.output.find("false") != std::string::npos) return false;
    return std::nullopt;
}

bool LxqtBackend::WaitOnBus(bool there) const {
    const auto until = std::chrono::steady_clock::now() + runner_.TimeLimit();
    for (;;) {
        if (OnBus() == there) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

std::optional<WallpaperProblem> LxqtBackend::RunAndSave(const std::vector<CommandStep>& steps) {
    std::optional<WallpaperProblem> problem = runner_.Run(steps);
    if (problem) return problem;
    std::vector<std::pair<std::string, std::string>> values;
    std::optional<std::string> mode;
    for (const CommandStep& step : steps)
        for (auto& [name, value] : SettingsOf(step.alternatives.front())) {
            if (name == "WallpaperMode") mode = value;
            values.emplace_back(std::move(name), std::move(value));
        }
    if (values.empty()) return std::nullopt;
    // pcmanfm-qt saves its settings after each command with the mode it
    // loaded when it started (before 1.4 a command's mode is drawn, never
    // kept), and again when it quits: a mode it did not load is kept only
    // by starting it again on a settings file that names it. Only when it
    // answers on the bus, so that its coming back can be seen.
    if (mode && SavedMode() != *mode && OnBus() == true) return RestartWith(values, steps);
    WriteIniValues(LxqtSettingsFile(), "Desktop", values);
    return std::nullopt;
}

std::optional<WallpaperProblem> LxqtBackend::RestartWith(
    const std::vector<std::pair<std::string, std::string>>& values, const std::vector<CommandStep>& steps) {
    const Argv on = {"pcmanfm-qt", "--desktop", "--profile=" + LxqtProfileName()};
    if (std::optional<WallpaperProblem> problem = runner_.Run({Only({"pcmanfm-qt", "--desktop-off"})}))
        return problem;
    if (!WaitOnBus(false)) {
        // pcmanfm-qt stays while windows of its own are open: its desktop
        // comes back, shows the change again, and keeps its old mode.
        if (std::optional<WallpaperProblem> problem = runner_.Run({Only(on)})) return problem;
        return runner_.Run(steps);
    }
    WriteIniValues(LxqtSettingsFile(), "Desktop", values);
    // Started detached: a pcmanfm-qt that finds none running becomes the
    // desktop and never ends. One that does not answer in time is started
    // once more, so that the desktop is not left off.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!StartDetached(on, "")) {
            RunResult failed;
            failed.error = errno;
            return ProblemOf(on, failed, runner_.TimeLimit());
        }
        if (WaitOnBus(true)) return std::nullopt;
    }
    WallpaperProblem problem;
    problem.kind = WallpaperProblem::Kind::DesktopNotRunning;
    problem.desktop = "LXQt's desktop (pcmanfm-qt, started again to keep the new mode)";
    problem.tool = kBusName;
    return problem;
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
