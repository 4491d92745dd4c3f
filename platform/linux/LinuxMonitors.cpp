#include "platform/linux/LinuxMonitors.h"

#include "platform/linux/JsonReader.h"
#include "platform/linux/RandrOutputs.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace velmora::linux_desktop {

namespace {

constexpr std::string_view kScreenMark = "velmora-screen";

void SortByPosition(std::vector<Monitor>& monitors) {
    std::stable_sort(monitors.begin(), monitors.end(),
                     [](const Monitor& a, const Monitor& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
}

// A whole number of at most 9 digits, with an optional minus, at `at`.
std::optional<int> ReadInt(const std::string& text, std::size_t& at) {
    const bool negative = at < text.size() && text[at] == '-';
    std::size_t i = negative ? at + 1 : at;
    const std::size_t first = i;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first < 9)
        value = value * 10 + (text[i++] - '0');
    if (i == first || (i < text.size() && text[i] >= '0' && text[i] <= '9')) return std::nullopt;
    at = i;
    return negative ? -value : value;
}

} // namespace

Argv SwayOutputsCommand() { return {"swaymsg", "-t", "get_outputs", "--raw"}; }

std::optional<std::vector<Monitor>> SwayMonitors(std::string_view json) {
    const std::optional<JsonValue> document = ReadJson(json);
    if (!document || document->kind != JsonValue::Kind::Array) return std::nullopt;
    std::vector<Monitor> monitors;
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
        monitors.push_back({name->text, *x, *y, *width, *height});
    }
    SortByPosition(monitors);
    return monitors;
}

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

std::vector<Argv> PlasmaScreensCommands() {
    const std::string script = PlasmaScreensScript();
    return {{"qdbus6", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script},
            {"qdbus", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script},
            {"dbus-send", "--session", "--print-reply", "--dest=org.kde.plasmashell", "--type=method_call",
             "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", "string:" + script}};
}

std::vector<Monitor> PlasmaScreens(const std::string& reply) {
    std::vector<Monitor> screens;
    std::set<int> seen;
    for (std::size_t at = reply.find(kScreenMark); at != std::string::npos;
         at = reply.find(kScreenMark, at)) {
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
        if (*numbers[0] < 0 || *numbers[3] <= 0 || *numbers[4] <= 0 || !seen.insert(*numbers[0]).second)
            continue;
        screens.push_back(
            {"screen" + std::to_string(*numbers[0]), *numbers[1], *numbers[2], *numbers[3], *numbers[4]});
    }
    SortByPosition(screens);
    return screens;
}

void NameLikeRandr(std::vector<Monitor>& screens, const std::vector<Monitor>& randr) {
    for (Monitor& screen : screens) {
        for (const Monitor& monitor : randr) {
            if (monitor.x == screen.x && monitor.y == screen.y && monitor.width == screen.width &&
                monitor.height == screen.height && !monitor.name.empty()) {
                screen.name = monitor.name;
                break;
            }
        }
    }
}

LinuxMonitors::LinuxMonitors(std::optional<SessionInfo> session, std::chrono::milliseconds timeLimit)
    : session_(std::move(session)), timeLimit_(timeLimit) {}

std::vector<Monitor> LinuxMonitors::Monitors() {
    const SessionInfo session = session_ ? *session_ : SessionInfo::FromEnvironment();
    switch (ChooseDesktop(session)) {
    case DesktopKind::Sway: {
        const RunResult answer = RunBounded(SwayOutputsCommand(), timeLimit_, true);
        if (answer.Succeeded()) {
            if (std::optional<std::vector<Monitor>> outputs = SwayMonitors(answer.output)) return *outputs;
        }
        return {};
    }
    case DesktopKind::Kde:
        for (const Argv& command : PlasmaScreensCommands()) {
            const RunResult answer = RunBounded(command, timeLimit_, true);
            if (!answer.Succeeded()) continue;
            std::vector<Monitor> screens = PlasmaScreens(answer.output);
            if (screens.empty()) break;
            if (session.hasDisplay) NameLikeRandr(screens, RandrMonitors());
            return screens;
        }
        break;
    default:
        break;
    }
    return session.hasDisplay ? RandrMonitors() : std::vector<Monitor>();
}

} // namespace velmora::linux_desktop
