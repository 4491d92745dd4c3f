/*
 * Puts pictures on KDE Plasma by talking to its shell over the session bus, and puts its own fill
 * modes back later. Questions go out as small JavaScript programs that print marked records, and
 * the parsers here search the reply for those marks. For a plan, the screens Plasma reports are
 * paired with the display outputs, the plan is moved into Plasma's geometry, and each monitor's
 * picture is set by screen number or, failing that, by a script that matches rectangles itself.
 * The fill modes must be remembered before a plan writes its own, since the way back relies on
 * that record.
 */
#include "platform/linux/desktops/Plasma.h"

#include "layout/MonitorLayout.h"
#include "platform/linux/RandrMonitors.h"
#include "platform/linux/desktops/PlanPictures.h"
#include "platform/linux/desktops/TextLiterals.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string_view>

namespace velmora::linux_desktop {

namespace {

// Each mark is shared by a script that prints it and the parser that searches for it, so whatever
// text a bus tool wraps around the reply is skipped. A space must follow the mark, and a semicolon
// ends the record.
constexpr std::string_view kScreenMark = "velmora-screen";
constexpr std::string_view kFillMark = "velmora-fill";

// The number written to the FillMode setting of org.kde.image. For `Desktop` it is -1, which both
// the plan script and PlasmaSetWallpaperCommand take as "write no FillMode", so Plasma's current
// mode stays.
int FillMode(Placement placement) {
    switch (placement) {
    case Placement::Centre:
        return 6;
    case Placement::Tile:
        return 3;
    case Placement::Stretch:
        return 0;
    case Placement::Fit:
    case Placement::Blur: // shown rendered; fitted where only the entry can be
        return 1;
    case Placement::Fill:
        return 2;
    case Placement::Desktop:
        break;
    }
    return -1;
}

// A whole number of at most 9 digits, with an optional minus, at `at`.
std::optional<int> ReadInt(const std::string& text, std::size_t& at) {
    // `at` moves only on success: from "-12;" this gives -12 and leaves `at` on the semicolon,
    // where the parsers check for it.
    const bool negative = at < text.size() && text[at] == '-';
    std::size_t i = negative ? at + 1 : at;
    const std::size_t first = i;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first < 9)
        value = value * 10 + (text[i++] - '0');
    // A tenth digit refuses the whole number instead of cutting it short; nine digits fit an int,
    // so the sum above cannot overflow.
    if (i == first || (i < text.size() && text[i] >= '0' && text[i] <= '9')) return std::nullopt;
    at = i;
    return negative ? -value : value;
}

} // namespace

// The same script through three tools, to be tried in this order, since a system may have just one
// of them. Only dbus-send needs the argument's type spelled out, hence its "string:" prefix.
std::vector<Argv> PlasmaScriptCommands(const std::string& script) {
    return {{"qdbus6", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script},
            {"qdbus", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script},
            {"dbus-send", "--session", "--print-reply", "--dest=org.kde.plasmashell", "--type=method_call",
             "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", "string:" + script}};
}

// Gives every desktop the same picture and leaves FillMode as it is. The path becomes part of the
// script's source, so it has to pass through JavaScriptStringLiteral.
std::string PlasmaScript(const std::string& absolutePath) {
    return "var all = desktops();\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var d = all[i];\n"
           "    d.wallpaperPlugin = \"org.kde.image\";\n"
           "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    d.writeConfig(\"Image\", " +
           JavaScriptStringLiteral(FileUri(absolutePath)) +
           ");\n"
           "}\n";
}

namespace {

// Plasma tiles from the middle of each screen: a tile from the monitor's
// top-left corner is the rendered file. The other placements are Plasma's
// own modes for the list entries (its surround is black).
PerMonitorUse PlasmaUse(Placement placement) {
    return placement == Placement::Tile ? PerMonitorUse::Rendered : PerMonitorUse::OwnModes;
}

} // namespace

// The pictures are matched to screens inside Plasma, when the script runs. An identical rectangle
// scores -1 and beats any other; otherwise the nearest top-left corner wins, so for a screen at
// 1920,0 pictures at 0,0 and 1900,0 score 1920 and 20 and the second is taken. On a tie the
// earlier picture stays. Desktops with a negative screen are skipped, and a plan without monitors
// changes nothing.
std::string PlasmaPlanScript(const DisplayPlan& plan) {
    std::string pictures;
    for (const MonitorPicture& monitor : plan.monitors) {
        const MonitorShows shows = PictureForMonitor(plan, monitor, PlasmaUse(plan.placement));
        const Monitor& m = monitor.monitor;
        // A rendered file is written with mode 0, stretch, whatever the placement is, because the
        // placement is already drawn into it. A list entry takes the placement's own mode.
        pictures += "    {x: " + std::to_string(m.x) + ", y: " + std::to_string(m.y) +
                    ", w: " + std::to_string(m.width) + ", h: " + std::to_string(m.height) +
                    ", image: " + JavaScriptStringLiteral(FileUri(shows.file)) +
                    ", mode: " + std::to_string(shows.rendered ? 0 : FillMode(plan.placement)) + "},\n";
    }
    return "var pictures = [\n" + pictures +
           "];\n"
           "var all = desktops();\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var d = all[i];\n"
           "    if (d.screen < 0) continue;\n"
           "    var g = screenGeometry(d.screen);\n"
           "    var best = null, bestDistance = 0;\n"
           "    for (var j = 0; j < pictures.length; j++) {\n"
           "        var p = pictures[j];\n"
           "        var distance = Math.abs(p.x - g.x) + Math.abs(p.y - g.y);\n"
           "        if (p.x == g.x && p.y == g.y && p.w == g.width && p.h == g.height) distance = -1;\n"
           "        if (best === null || distance < bestDistance) {\n"
           "            best = p;\n"
           "            bestDistance = distance;\n"
           "        }\n"
           "    }\n"
           "    if (best === null) continue;\n"
           "    d.wallpaperPlugin = \"org.kde.image\";\n"
           "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    d.writeConfig(\"Image\", best.image);\n"
           "    if (best.mode >= 0) d.writeConfig(\"FillMode\", best.mode);\n"
           "}\n";
}

// One step with several alternatives: Plasma's own tool comes first and the script commands after
// it. ShowPicture splits the list at exactly that point, so the order must stay.
std::vector<CommandStep> PlasmaPictureSteps(const std::string& absolutePath) {
    if (absolutePath.empty()) return {}; // Plasma keeps a picture; there is no "no wallpaper"
    CommandStep step{{{"plasma-apply-wallpaperimage", absolutePath}}};
    for (Argv& command : PlasmaScriptCommands(PlasmaScript(absolutePath)))
        step.alternatives.push_back(std::move(command));
    return {std::move(step)};
}

// The single step holds only script commands, as plasma-apply-wallpaperimage takes one picture and
// not a list by monitor.
std::vector<CommandStep> PlasmaPlanSteps(const DisplayPlan& plan) {
    return {CommandStep{PlasmaScriptCommands(PlasmaPlanScript(plan))}};
}

// Prints one record per screen, such as "velmora-screen 1 1920 0 2560 1440;": number, x, y, width,
// height. `seen` drops further desktops on the same screen, and the rounding is there because
// ReadInt takes whole numbers only.
std::string PlasmaScreensScript() {
    return "var all = desktops();\n"
           "var seen = {};\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var s = all[i].screen;\n"
           "    if (s < 0 || seen[s]) continue;\n"
           "    seen[s] = true;\n"
           "    var g = screenGeometry(s);\n"
           "    print(\"" +
           std::string(kScreenMark) +
           " \" + s + \" \" + Math.round(g.x) + \" \" + Math.round(g.y) + \" \" +\n"
           "          Math.round(g.width) + \" \" + Math.round(g.height) + \";\");\n"
           "}\n";
}

// Turns the records of PlasmaScreensScript into monitors; "velmora-screen 1 1920 0 2560 1440;"
// becomes "screen1" at 1920,0. The number lives on in the name, where NumberedScreens and
// PlasmaScreensOnOutputs read it back, so sorting the list does not lose it.
std::vector<Monitor> PlasmaScreens(const std::string& reply) {
    std::vector<Monitor> screens;
    std::set<int> seen;
    for (std::size_t at = reply.find(kScreenMark); at != std::string::npos;
         at = reply.find(kScreenMark, at)) {
        // Stepping past the mark before anything is checked means a broken record is not found
        // again, and the search goes on to the next one.
        at += kScreenMark.size();
        std::optional<int> numbers[5];
        bool whole = true;
        for (std::optional<int>& number : numbers) {
            if (at >= reply.size() || reply[at] != ' ') {
                whole = false;
                break;
            }
            ++at;
            number = ReadInt(reply, at);
            if (!number) {
                whole = false;
                break;
            }
        }
        if (!whole || at >= reply.size() || reply[at] != ';') continue;
        // Positions may be negative, but sizes must be above zero: OutputOf divides by the width.
        // A repeated screen number keeps its first record.
        if (*numbers[0] < 0 || *numbers[3] <= 0 || *numbers[4] <= 0 || !seen.insert(*numbers[0]).second)
            continue;
        screens.push_back(
            {"screen" + std::to_string(*numbers[0]), *numbers[1], *numbers[2], *numbers[3], *numbers[4]});
    }
    OrderMonitors(screens);
    return screens;
}

namespace {

// Two pixels of slack absorb rounding: a logical width of 1707 at factor 1.5 gives 2560.5, which
// still matches a panel of 2560.
bool Near(int value, double wanted) { return std::abs(value - wanted) <= 2.0; }

bool Scaled(const Monitor& layout, const Monitor& screen, double factor) {
    return Near(layout.x, screen.x * factor) && Near(layout.y, screen.y * factor) &&
           Near(layout.width, screen.width * factor) && Near(layout.height, screen.height * factor);
}

// The output that is `screen`: the same rectangle first, else one factor
// larger (X11's panels' pixels against Qt's device-independent ones).
const ScaledOutput* OutputOf(const Monitor& screen, const std::vector<ScaledOutput>& outputs) {
    // All outputs are tried at factor 1 before any scaling is considered, so a scaled match cannot
    // take the place of an equal rectangle later in the list.
    for (const ScaledOutput& output : outputs)
        if (Scaled(output.logical, screen, 1.0)) return &output;
    for (const ScaledOutput& output : outputs) {
        const double factor = static_cast<double>(output.logical.width) / screen.width;
        // The width alone suggests the factor, and position and height must then agree with it. An
        // output of 3840x2160 at 0,0 fits a screen of 1920x1080 at 0,0 with factor 2.
        if (factor > 1.0 && factor <= 8.0 && Scaled(output.logical, screen, factor)) return &output;
    }
    return nullptr;
}

} // namespace

// Pairs each Plasma screen with its rectangle in panel pixels, under the output's name. A screen
// without a matching output keeps its own name and size.
std::vector<PlasmaScreen> PlasmaScreensOnOutputs(const std::vector<Monitor>& screens,
                                                 const std::vector<ScaledOutput>& outputs) {
    std::vector<ScaledOutput> scaled;
    for (const Monitor& screen : screens) {
        ScaledOutput as = Unscaled(screen);
        if (const ScaledOutput* output = OutputOf(screen, outputs)) {
            as.logical.name = output->logical.name;
            as.pixelWidth = output->pixelWidth;
            as.pixelHeight = output->pixelHeight;
        }
        scaled.push_back(std::move(as));
    }
    // The loop below joins the two lists by index, so InPanelPixels has to return one monitor per
    // screen, in the same order.
    const std::vector<Monitor> monitors = InPanelPixels(scaled);
    std::vector<PlasmaScreen> result;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const std::string& name = screens[i].name;
        // The 6 is the length of "screen". Any other name gives -1, which ShowPlan passes over.
        const int number = name.rfind("screen", 0) == 0 ? std::atoi(name.c_str() + 6) : -1;
        result.push_back({number, screens[i], monitors[i]});
    }
    return result;
}

// Swaps each monitor's panel rectangle for the one Plasma uses, so that later comparisons can be
// exact. The name decides first, and the panel rectangle is compared only when no name matched. A
// monitor found neither way keeps its geometry; the pictures stay untouched.
DisplayPlan InPlasmaGeometry(const DisplayPlan& plan, const std::vector<PlasmaScreen>& screens) {
    DisplayPlan inPlasma = plan;
    for (MonitorPicture& picture : inPlasma.monitors) {
        const Monitor& m = picture.monitor;
        const PlasmaScreen* found = nullptr;
        for (const PlasmaScreen& screen : screens)
            if (!m.name.empty() && screen.monitor.name == m.name) found = &screen;
        for (const PlasmaScreen& screen : screens) {
            const Monitor& s = screen.monitor;
            if (found == nullptr && s.x == m.x && s.y == m.y && s.width == m.width && s.height == m.height)
                found = &screen;
        }
        if (found == nullptr) continue;
        // `m` refers to the monitor overwritten on the next line, so its name must be copied first
        // to be put back afterwards.
        const std::string name = m.name;
        picture.monitor = found->logical;
        picture.monitor.name = name;
    }
    return inPlasma;
}

// Prints a record such as "velmora-fill 23 1;" for each desktop: its id, not its screen number,
// and its mode. A desktop without a stored FillMode reports 2, the default passed to readConfig.
std::string PlasmaFillModesScript() {
    return "var all = desktops();\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var d = all[i];\n"
           "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    print(\"" +
           std::string(kFillMark) +
           " \" + d.id + \" \" + d.readConfig(\"FillMode\", 2) + \";\");\n"
           "}\n";
}

// Gives (id, mode) pairs as text, the form OwnModeMemory stores. Incomplete or negative records
// are dropped, so the list may be empty, and RememberOnce counts even that as remembered.
OwnValues PlasmaFillModes(const std::string& reply) {
    OwnValues modes;
    for (std::size_t at = reply.find(kFillMark); at != std::string::npos; at = reply.find(kFillMark, at)) {
        at += kFillMark.size();
        std::optional<int> numbers[2];
        bool whole = true;
        for (std::optional<int>& number : numbers) {
            if (at >= reply.size() || reply[at] != ' ') {
                whole = false;
                break;
            }
            ++at;
            number = ReadInt(reply, at);
            whole = whole && number.has_value();
            if (!whole) break;
        }
        if (!whole || at >= reply.size() || reply[at] != ';' || *numbers[0] < 0 || *numbers[1] < 0) continue;
        modes.emplace_back(std::to_string(*numbers[0]), std::to_string(*numbers[1]));
    }
    return modes;
}

// Pairs such as ("23", "2") and ("41", "1") become `{"23": 2, "41": 1}` in the script. A desktop
// whose id is not listed, for instance one added since, is left alone.
std::string PlasmaRestoreScript(const OwnValues& own) {
    std::string modes;
    for (const auto& [id, mode] : own) {
        // Both were read as whole numbers; anything else stays out.
        if (id.empty() || mode.empty() || id.find_first_not_of("0123456789") != std::string::npos ||
            mode.find_first_not_of("0123456789") != std::string::npos)
            continue;
        modes += (modes.empty() ? "" : ", ") + ("\"" + id + "\": " + mode);
    }
    return "var own = {" + modes +
           "};\n"
           "var all = desktops();\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var d = all[i];\n"
           "    if (own[d.id] === undefined) continue;\n"
           "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    d.writeConfig(\"FillMode\", own[d.id]);\n"
           "}\n";
}

// "plasma" is part of the key the modes are stored under; with another name, modes remembered by
// an earlier run would not be found.
PlasmaBackend::PlasmaBackend(const SessionInfo& session, std::chrono::milliseconds timeLimit,
                             SettingsStore* store)
    : session_(session), runner_(timeLimit), memory_(store, "plasma") {}

// Sets one screen. The settings travel as a GVariant dictionary in text form, where the angle
// brackets mark a variant: `{'Image': <...>, 'FillMode': <2>}`. A negative `fillMode` leaves that
// entry out.
Argv PlasmaSetWallpaperCommand(int screen, const std::string& uri, int fillMode) {
    std::string parameters = "{'Image': <" + GVariantStringLiteral(uri) + ">";
    if (fillMode >= 0) parameters += ", 'FillMode': <" + std::to_string(fillMode) + ">";
    parameters += "}";
    return {"gdbus",
            "call",
            "--session",
            "--dest",
            "org.kde.plasmashell",
            "--object-path",
            "/PlasmaShell",
            "--method",
            "org.kde.PlasmaShell.setWallpaper",
            "org.kde.image",
            parameters,
            std::to_string(screen)};
}

Argv PlasmaGdbusScriptCommand(const std::string& script) {
    return {"gdbus",
            "call",
            "--session",
            "--dest",
            "org.kde.plasmashell",
            "--object-path",
            "/PlasmaShell",
            "--method",
            "org.kde.PlasmaShell.evaluateScript",
            script};
}

Argv PlasmaShellOwnerCommand() { return NameHasOwnerCommand("org.kde.plasmashell"); }

WallpaperProblem PlasmaShellNotRunning() {
    WallpaperProblem problem;
    problem.kind = WallpaperProblem::Kind::DesktopNotRunning;
    problem.desktop = "KDE Plasma's shell";
    problem.tool = "org.kde.plasmashell";
    return problem;
}

// Replaces a failure with "the shell is not running" only when the bus answers and says false. If
// the question itself fails, the first problem is kept, and success passes through without asking.
std::optional<WallpaperProblem> PlasmaBackend::Explained(std::optional<WallpaperProblem> problem) const {
    if (!problem) return problem;
    const RunResult owner = runner_.Ask(PlasmaShellOwnerCommand());
    if (owner.Succeeded() && owner.output.find("false") != std::string::npos) return PlasmaShellNotRunning();
    return problem;
}

// Asks through gdbus alone, the tool SetEachScreen's calls need as well. When it fails the list is
// empty, and the callers turn to their other ways.
std::vector<std::pair<int, Monitor>> PlasmaBackend::NumberedScreens() const {
    const RunResult answer = runner_.Ask(PlasmaGdbusScriptCommand(PlasmaScreensScript()));
    std::vector<std::pair<int, Monitor>> numbered;
    if (!answer.Succeeded()) return numbered;
    for (const Monitor& screen : PlasmaScreens(answer.output))
        numbered.emplace_back(std::stoi(screen.name.substr(6)), screen);
    return numbered;
}

// Stops at the first refusal, with the earlier screens already changed; the callers then run a
// script that covers the desktops again. An empty list counts as failure, so that "no screens
// known" is not reported as a picture shown.
bool PlasmaBackend::SetEachScreen(const std::vector<std::tuple<int, std::string, int>>& pictures) const {
    if (pictures.empty()) return false;
    for (const auto& [screen, uri, fillMode] : pictures) {
        if (!runner_.Ask(PlasmaSetWallpaperCommand(screen, uri, fillMode)).Succeeded()) return false;
    }
    return true;
}

std::optional<WallpaperProblem> PlasmaBackend::ShowPicture(const std::string& absolutePath) {
    if (absolutePath.empty()) return std::nullopt; // Plasma keeps a picture; there is no "no wallpaper"
    // Plasma's own tool first, then its setWallpaper call on every screen
    // (Plasma 6), then its script.
    const std::vector<CommandStep> steps = PlasmaPictureSteps(absolutePath);
    const CommandStep& ways = steps.front();
    // The problem of Plasma's own tool is kept, since it is the one reported if the later ways
    // fail too.
    std::optional<WallpaperProblem> own = runner_.Run({Only(ways.alternatives.front())});
    if (!own) return std::nullopt;
    std::vector<std::tuple<int, std::string, int>> pictures;
    // The -1 leaves FillMode unwritten, as the script for a single picture does.
    for (const auto& [number, screen] : NumberedScreens())
        pictures.emplace_back(number, FileUri(absolutePath), -1);
    if (SetEachScreen(pictures)) return std::nullopt;
    // Starts at the second alternative because the first, Plasma's own tool, has just failed.
    const CommandStep script{{ways.alternatives.begin() + 1, ways.alternatives.end()}};
    if (!runner_.Run({script})) return std::nullopt;
    return Explained(own);
}

std::vector<Monitor> PlasmaBackend::ScriptScreens() const {
    for (const Argv& command : PlasmaScriptCommands(PlasmaScreensScript())) {
        const RunResult answer = runner_.Ask(command);
        // The first tool that succeeds settles the answer, even when its reply holds no screens.
        if (answer.Succeeded()) return PlasmaScreens(answer.output);
    }
    return {};
}

// Prefers the gdbus answer and asks the other tools only when it gave no screens. An empty result
// makes InPlasmaGeometry return the plan unchanged.
std::vector<PlasmaScreen> PlasmaBackend::ScreensOnOutputs() const {
    std::vector<Monitor> screens;
    for (const auto& [number, screen] : NumberedScreens()) screens.push_back(screen);
    if (screens.empty()) screens = ScriptScreens();
    if (screens.empty()) return {};
    return PlasmaScreensOnOutputs(screens, DisplayOutputs(session_));
}

std::optional<WallpaperProblem> PlasmaBackend::ShowPlan(const DisplayPlan& ourPlan) {
    // Our monitors are in the panels' pixels; Plasma matches its screens in
    // its own (logical) pixels, and scales our pictures up to the panels.
    const std::vector<PlasmaScreen> screens = ScreensOnOutputs();
    const DisplayPlan plan = InPlasmaGeometry(ourPlan, screens);
    // A plan that shows the list entries writes no FillMode: they are to be
    // seen in Plasma's own modes, so those an earlier plan wrote go first.
    if (plan.placement == Placement::Desktop && plan.mode != MonitorMode::Span) {
        // If the own modes cannot be put back, the pictures are not touched either, and the
        // problem goes to the caller.
        if (std::optional<WallpaperProblem> problem = RestoreOwnMode()) return problem;
    } else {
        // This has to come before any picture is set, as the calls below may overwrite FillMode.
        // The result is not checked: the plan is shown even when the modes could not be read or
        // stored.
        memory_.RememberOnce([this]() -> std::optional<OwnValues> {
            for (const Argv& command : PlasmaScriptCommands(PlasmaFillModesScript())) {
                const RunResult answer = runner_.Ask(command);
                if (answer.Succeeded()) return PlasmaFillModes(answer.output);
            }
            return std::nullopt;
        });
    }
    // setWallpaper for the screen of each monitor (the same geometry) where
    // every monitor has one, else the script, which matches them itself.
    std::vector<std::tuple<int, std::string, int>> pictures;
    for (const MonitorPicture& monitor : plan.monitors) {
        const Monitor& m = monitor.monitor;
        for (const PlasmaScreen& screen : screens) {
            const Monitor& s = screen.logical;
            // Exact comparison works because InPlasmaGeometry copied these rectangles from the
            // same `screens`. A screen without a number cannot be addressed by setWallpaper.
            if (screen.number < 0 || s.x != m.x || s.y != m.y || s.width != m.width || s.height != m.height)
                continue;
            const MonitorShows shows = PictureForMonitor(plan, monitor, PlasmaUse(plan.placement));
            pictures.emplace_back(screen.number, FileUri(shows.file),
                                  shows.rendered ? 0 : FillMode(plan.placement));
            // At most one entry per monitor, so that the size check below tells whether every
            // monitor found its screen.
            break;
        }
    }
    if (pictures.size() == plan.monitors.size() && SetEachScreen(pictures)) return std::nullopt;
    return Explained(runner_.Run(PlasmaPlanSteps(plan)));
}

// With nothing remembered there is nothing to undo, and that counts as success. The record is
// dropped only after the script has run, so a failed attempt can be repeated; once it is gone, the
// next plan that writes modes reads them afresh.
std::optional<WallpaperProblem> PlasmaBackend::RestoreOwnMode() {
    const std::optional<OwnValues> own = memory_.Remembered();
    if (!own) return std::nullopt;
    std::optional<WallpaperProblem> problem =
        runner_.Run({CommandStep{PlasmaScriptCommands(PlasmaRestoreScript(*own))}});
    if (!problem) memory_.Forget();
    return problem;
}

std::vector<Monitor> PlasmaBackend::Monitors() {
    const std::vector<Monitor> screens = ScriptScreens();
    // When Plasma reports no screens, the list comes from the display system directly.
    if (screens.empty()) return DisplayMonitors(session_);
    // Plasma numbers its screens; the compositor (or RandR) names them and
    // knows their panels' pixels.
    std::vector<Monitor> monitors;
    for (const PlasmaScreen& screen : PlasmaScreensOnOutputs(screens, DisplayOutputs(session_)))
        monitors.push_back(screen.monitor);
    // Sorted again because the positions are now in panel pixels, no longer those PlasmaScreens
    // sorted by.
    OrderMonitors(monitors);
    return monitors;
}

// Uses the same PlasmaUse as ShowPlan and the plan script, so the files announced here are the
// ones they will look for.
RenderedOutputs PlasmaBackend::OutputsFor(Placement placement, MonitorMode mode) const {
    return PerMonitorOutputs(placement, mode, PlasmaUse(placement));
}

} // namespace velmora::linux_desktop
