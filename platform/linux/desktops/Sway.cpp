#include "platform/linux/desktops/Sway.h"

#include "common/FileOps.h"
#include "layout/MonitorLayout.h"
#include "platform/linux/JsonReader.h"
#include "platform/linux/ScaledOutputs.h"
#include "platform/linux/SwaybgProcesses.h"
#include "platform/linux/XdgDirectories.h"
#include "platform/linux/desktops/PlanPictures.h"
#include "platform/linux/desktops/TextLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::linux_desktop {

namespace {

std::string LinkFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return (runtime != nullptr && runtime[0] == '/') ? std::string(runtime) + "/velmora"
                                                     : HomeDirectory() + "/.cache/velmora";
}

} // namespace

const char* SwayBackgroundMode(Placement placement) {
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
    case Placement::Desktop:
        break;
    }
    return "fill";
}

Argv SwayOutputsCommand() { return {"swaymsg", "-t", "get_outputs", "--raw"}; }

namespace {

// The panel's size in the layout's orientation: the current mode, turned
// for a quarter-turn transform; the rectangle when there is no mode.
void ReadPixelSize(const JsonValue& output, ScaledOutput& read) {
    read.pixelWidth = read.logical.width;
    read.pixelHeight = read.logical.height;
    const JsonValue* mode = output.Member("current_mode");
    if (mode == nullptr) return;
    std::optional<int> width, height;
    if (const JsonValue* v = mode->Member("width")) width = v->Int();
    if (const JsonValue* v = mode->Member("height")) height = v->Int();
    if (!width || !height || *width <= 0 || *height <= 0) return;
    const JsonValue* transform = output.Member("transform");
    const bool turned =
        transform != nullptr && transform->kind == JsonValue::Kind::String &&
        (transform->text.find("90") != std::string::npos || transform->text.find("270") != std::string::npos);
    read.pixelWidth = turned ? *height : *width;
    read.pixelHeight = turned ? *width : *height;
}

} // namespace

std::optional<std::vector<Monitor>> SwayMonitors(std::string_view json) {
    const std::optional<JsonValue> document = ReadJson(json);
    if (!document || document->kind != JsonValue::Kind::Array) return std::nullopt;
    std::vector<ScaledOutput> outputs;
    for (const JsonValue& output : document->items) {
        const JsonValue* name = output.Member("name");
        const JsonValue* active = output.Member("active");
        const JsonValue* rect = output.Member("rect");
        if (name == nullptr || name->kind != JsonValue::Kind::String || name->text.empty() || rect == nullptr)
            continue;
        if (active != nullptr && (active->kind != JsonValue::Kind::Bool || !active->boolean)) continue;
        std::optional<int> x, y, width, height;
        if (const JsonValue* v = rect->Member("x")) x = v->Int();
        if (const JsonValue* v = rect->Member("y")) y = v->Int();
        if (const JsonValue* v = rect->Member("width")) width = v->Int();
        if (const JsonValue* v = rect->Member("height")) height = v->Int();
        if (!x || !y || !width || !height || *width <= 0 || *height <= 0) continue;
        ScaledOutput read{{name->text, *x, *y, *width, *height}};
        ReadPixelSize(output, read);
        outputs.push_back(std::move(read));
    }
    // Pictures are rendered for the panels' own pixels.
    std::vector<Monitor> monitors = InPanelPixels(outputs);
    OrderMonitors(monitors);
    return monitors;
}

bool SwayNeedsPlainPath(const std::string& absolutePath) {
    for (unsigned char c : absolutePath) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == '@' || c == '=' ||
                     c == ':' || c >= 0x80;
        if (!plain) return true;
    }
    return absolutePath.empty() || absolutePath[0] != '/';
}

std::string SwayPathWord(const std::string& plainPath) { return "\"" + plainPath + "\""; }

std::vector<CommandStep> SwayPictureSteps(const std::string& absolutePath) {
    if (absolutePath.empty()) return {Only({"swaymsg", "output", "*", "bg", "#000000", "solid_color"})};
    return {Only({"swaymsg", "output", "*", "bg", SwayPathWord(absolutePath), "fill"})};
}

std::vector<CommandStep> SwayPlanSteps(const DisplayPlan& plan) {
    std::vector<CommandStep> steps;
    for (const MonitorPicture& monitor : plan.monitors) {
        if (!PlainName(monitor.monitor.name)) continue;
        const MonitorShows shows = PictureForMonitor(plan, monitor, PerMonitorUse::Rendered);
        steps.push_back(Only({"swaymsg", "output", monitor.monitor.name, "bg", SwayPathWord(shows.file),
                              shows.rendered ? "stretch" : SwayBackgroundMode(plan.placement)}));
    }
    return steps;
}

SwayBackend::SwayBackend(std::chrono::milliseconds timeLimit) : runner_(timeLimit) {}

std::optional<WallpaperProblem> SwayBackend::ShowPicture(const std::string& absolutePath) {
    // Without a plain path the change is skipped rather than risk sway
    // reading the path as something else.
    const std::string plain = absolutePath.empty() ? absolutePath : PlainPath(absolutePath);
    FinishChange();
    if (!absolutePath.empty() && plain.empty()) return std::nullopt;
    return Shown(runner_.Run(SwayPictureSteps(plain)));
}

// The swaybg processes an earlier run of this session started without
// sway's IPC (the wlroots way) would stay on top of what sway now shows:
// once sway has the picture, they end.
std::optional<WallpaperProblem> SwayBackend::Shown(std::optional<WallpaperProblem> problem) {
    if (!problem) SwaybgProcesses(SwaybgRecordFile()).EndAll();
    return problem;
}

std::optional<WallpaperProblem> SwayBackend::ShowPlan(const DisplayPlan& original) {
    // Every file a step may name gets a plain path; a monitor without one
    // is left out rather than risk sway misreading it.
    DisplayPlan plan = original;
    std::map<std::string, std::string> plainOf;
    auto plainFor = [&](const std::string& path) {
        auto found = plainOf.find(path);
        if (found == plainOf.end()) found = plainOf.emplace(path, PlainPath(path)).first;
        return found->second;
    };
    std::vector<MonitorPicture> shown;
    for (MonitorPicture& monitor : plan.monitors) {
        bool plain = true;
        for (std::string* path : {&monitor.source, &monitor.rendered}) {
            if (path->empty()) continue;
            *path = plainFor(*path);
            plain = plain && !path->empty();
        }
        if (plain) shown.push_back(std::move(monitor));
    }
    plan.picture = plainFor(plan.picture);
    plan.monitors = std::move(shown);
    FinishChange();
    return Shown(runner_.Run(SwayPlanSteps(plan)));
}

std::vector<Monitor> SwayBackend::Monitors() {
    const RunResult answer = runner_.Ask(SwayOutputsCommand());
    if (answer.Succeeded()) {
        if (std::optional<std::vector<Monitor>> outputs = SwayMonitors(answer.output)) return *outputs;
    }
    return {};
}

RenderedOutputs SwayBackend::OutputsFor(Placement placement, MonitorMode mode) const {
    return PerMonitorOutputs(placement, mode, PerMonitorUse::Rendered);
}

// sway reads its background path like a shell word; a path it could misread
// is passed as a link with a plain name in the user's runtime (or cache)
// directory instead.
std::string SwayBackend::PlainPath(const std::string& absolutePath) {
    if (!SwayNeedsPlainPath(absolutePath)) return absolutePath;
    const std::string directory = LinkFolder();
    const std::string prefix = "wallpaper-" + std::to_string(::getpid()) + "-";
    if (!CreateFolders(directory)) return std::string();
    // A name still in the folder may be the one sway shows: never taken.
    std::string link;
    struct stat existing {};
    do {
        link = directory + "/" + prefix + std::to_string(links_++) + ".bmp";
    } while (::lstat(link.c_str(), &existing) == 0);
    if (SwayNeedsPlainPath(link)) return std::string();
    if (::symlink(absolutePath.c_str(), link.c_str()) != 0) return std::string();
    currentLinks_.push_back(link);
    return link;
}

void SwayBackend::FinishChange() {
    if (currentLinks_.empty()) return;
    auto kept = [this](const std::string& path) {
        return std::find(currentLinks_.begin(), currentLinks_.end(), path) != currentLinks_.end() ||
               std::find(previousLinks_.begin(), previousLinks_.end(), path) != previousLinks_.end();
    };
    // Links of earlier changes and earlier runs go.
    const std::string directory = LinkFolder();
    if (DIR* folder = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            const std::string path = directory + "/" + name;
            if (name.rfind("wallpaper-", 0) != 0 || kept(path)) continue;
            struct stat info {};
            if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) ::unlink(path.c_str());
        }
        ::closedir(folder);
    }
    previousLinks_ = std::move(currentLinks_);
    currentLinks_.clear();
}

} // namespace velmora::linux_desktop
