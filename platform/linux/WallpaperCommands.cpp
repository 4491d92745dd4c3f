/*
 * Turns the session's environment and a display plan into argument vectors for each desktop's own
 * tool, without running them. ChooseDesktop picks the desktop from a SessionInfo; WallpaperSteps
 * then covers one picture for the whole desktop, and PlanSteps a plan with placements and
 * monitors, reusing WallpaperSteps for the gsettings desktops. Xfce goes its own way: its commands
 * are made from a property listing or from output names. Text is escaped before it enters a
 * GVariant value, a URI or Plasma's script, while monitor names are checked against a list of
 * plain characters.
 */
#include "platform/linux/WallpaperCommands.h"

#include "common/AsciiCase.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velmora::linux_desktop {

namespace {

// getenv returns null for an unset variable, and a std::string must not be built from null. Unset
// and empty variables therefore look the same to the callers.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Compares in lower case, so "GNOME" and "gnome" match alike. `kind` is written only when the
// result is true; a caller must not read it after false.
bool KnownDesktop(const std::string& name, DesktopKind& kind) {
    const std::string n = ToLowerAscii(name);
    if (n == "gnome" || n == "gnome-classic" || n == "unity" || n == "budgie" || n == "budgie-desktop") {
        kind = DesktopKind::Gnome;
    } else if (n == "x-cinnamon" || n == "cinnamon") {
        kind = DesktopKind::Cinnamon;
    } else if (n == "mate") {
        kind = DesktopKind::Mate;
    } else if (n == "xfce") {
        kind = DesktopKind::Xfce;
    } else if (n == "kde") {
        kind = DesktopKind::Kde;
    } else if (n == "lxde") {
        kind = DesktopKind::Lxde;
    } else if (n == "lxqt") {
        kind = DesktopKind::Lxqt;
    } else if (n == "sway") {
        kind = DesktopKind::Sway;
    } else {
        return false;
    }
    return true;
}

// gsettings parses its last argument as GVariant text, so the value is quoted here. Callers pass
// raw text; quoting it beforehand would put the quotes into the stored value.
Argv GsettingsSet(const char* schema, const char* key, const std::string& text) {
    return {"gsettings", "set", schema, key, GVariantStringLiteral(text)};
}

// A step with a single alternative: when this command fails there is no other to try.
CommandStep Only(Argv argv) { return CommandStep{{std::move(argv)}}; }

// The size test must come first, or the subtraction would wrap around for a text shorter than the
// suffix.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Calls `visit` with each line of `text`, without its line end and
// trailing blanks.
template <typename Visit>
void ForEachLine(const std::string& text, Visit visit) {
    std::size_t start = 0;
    // A final newline gives no extra empty line, but blank lines in between are visited as empty
    // strings: "a\r\n\nb" visits "a", "" and "b".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // For a last line without a newline this is one past the size, which ends the loop.
        start = end + 1;
        visit(line);
    }
}

} // namespace

SessionInfo SessionInfo::FromEnvironment() {
    SessionInfo session;
    session.currentDesktop = Env("XDG_CURRENT_DESKTOP");
    session.sessionType = Env("XDG_SESSION_TYPE");
    // A variable that is set but empty counts as absent.
    session.hasDisplay = !Env("DISPLAY").empty();
    session.hasSwaySocket = !Env("SWAYSOCK").empty();
    return session;
}

DesktopKind ChooseDesktop(const SessionInfo& session) {
    std::size_t start = 0;
    const std::string& list = session.currentDesktop;
    // For "ubuntu:GNOME" the first round tries "ubuntu", which is not known, and the second starts
    // at 7 and finds "GNOME". An empty list gives one round with an empty name, which matches
    // nothing, and then the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        DesktopKind kind;
        if (KnownDesktop(list.substr(start, end - start), kind)) return kind;
        start = end + 1;
    }
    // Asked before the X display, because a sway session can have DISPLAY set too, through
    // Xwayland.
    if (session.hasSwaySocket) return DesktopKind::Sway;
    // DISPLAY alone is not enough: a Wayland session often sets it for Xwayland, whose root window
    // is not the desktop the user sees.
    if (session.hasDisplay && !EqualsIgnoringCase(session.sessionType, "wayland"))
        return DesktopKind::X11Root;
    return DesktopKind::None;
}

std::string FileUri(const std::string& absolutePath) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : absolutePath) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

std::string GVariantStringLiteral(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string literal = "'";
    // The byte must be unsigned: as a negative char, a byte from 0x80 up would pass the `c < 0x20`
    // test and index `hex` out of range.
    for (unsigned char c : text) {
        if (c == '\'' || c == '\\') {
            literal += '\\';
            literal += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            literal += "\\u00";
            literal += hex[c >> 4];
            literal += hex[c & 15];
        } else {
            literal += static_cast<char>(c);
        }
    }
    literal += '\'';
    return literal;
}

namespace {

// The code point of the UTF-8 sequence at `text[at]` and its length; a byte
// that starts no valid sequence is one unit of U+FFFD.
std::pair<unsigned, std::size_t> DecodeUtf8(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned code = 0, lowest = 0;
    // C0 and C1 could only start overlong sequences, and F5 upwards would pass U+10FFFF. ASCII is
    // refused here as well, so the caller must deal with it before calling.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, lowest = 0x10000;
    } else {
        return {0xFFFD, 1};
    }
    if (at + length > text.size()) return {0xFFFD, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
        code = (code << 6) | (next & 0x3Fu);
    }
    // Length 1 on failure makes the caller go on at the very next byte, so a valid character after
    // a broken sequence is not swallowed.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0xFFFD, 1};
    return {code, length};
}

void AppendUnicodeEscape(std::string& out, unsigned unit) {
    static const char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 15];
}

} // namespace

std::string JavaScriptStringLiteral(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string literal = "\"";
    // The loop header does not advance `at`; each branch does, by the sequence's length or by one
    // byte.
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            // Outside ASCII every character is escaped (as UTF-16 units):
            // the script stays ASCII, and the line separators cannot end it.
            const auto [code, length] = DecodeUtf8(text, at);
            at += length;
            if (code >= 0x10000) {
                AppendUnicodeEscape(literal, 0xD800 + ((code - 0x10000) >> 10));
                AppendUnicodeEscape(literal, 0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                AppendUnicodeEscape(literal, code);
            }
            continue;
        }
        ++at;
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '\'') {
            literal += "\\x";
            literal += hex[c >> 4];
            literal += hex[c & 15];
        } else {
            literal += static_cast<char>(c);
        }
    }
    literal += '"';
    return literal;
}

// Percent-encoding comes first and quoting second, because the script holds the finished URI as a
// string. All desktops get the same picture here; PlasmaPlanScript tells the screens apart.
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

std::vector<CommandStep> WallpaperSteps(DesktopKind desktop, const std::string& absolutePath,
                                        const std::string& lxqtMode) {
    const bool none = absolutePath.empty();
    const std::string uri = none ? std::string() : FileUri(absolutePath);
    switch (desktop) {
    case DesktopKind::Gnome:
        // Two steps, not two alternatives: GNOME reads the second key in its dark style, so both
        // have to be written.
        return {Only(GsettingsSet("org.gnome.desktop.background", "picture-uri", uri)),
                Only(GsettingsSet("org.gnome.desktop.background", "picture-uri-dark", uri))};
    case DesktopKind::Cinnamon:
        return {Only(GsettingsSet("org.cinnamon.desktop.background", "picture-uri", uri))};
    case DesktopKind::Mate:
        // This key takes a plain path; a percent-encoded URI would not name the file.
        return {Only(GsettingsSet("org.mate.background", "picture-filename", absolutePath))};
    case DesktopKind::Kde:
        if (none) return {}; // Plasma keeps a picture; there is no "no wallpaper"
        // One step with two alternatives: the script goes over the session bus only when Plasma's
        // own tool is missing or fails.
        return {CommandStep{{
            {"plasma-apply-wallpaperimage", absolutePath},
            {"dbus-send", "--session", "--dest=org.kde.plasmashell", "--type=method_call", "/PlasmaShell",
             "org.kde.PlasmaShell.evaluateScript", "string:" + PlasmaScript(absolutePath)},
        }}};
    case DesktopKind::Lxde:
        if (none) return {Only({"pcmanfm", "--wallpaper-mode=color"})};
        return {Only({"pcmanfm", "--set-wallpaper", absolutePath})};
    case DesktopKind::Lxqt:
        if (none) return {Only({"pcmanfm-qt", "--wallpaper-mode=color"})};
        return {Only({"pcmanfm-qt", "--set-wallpaper", absolutePath, "--wallpaper-mode=" + lxqtMode})};
    case DesktopKind::Sway:
        if (none) return {Only({"swaymsg", "output", "*", "bg", "#000000", "solid_color"})};
        return {Only({"swaymsg", "output", "*", "bg", absolutePath, "fill"})};
    // Named instead of using a default label, so that a compiler can warn when a new DesktopKind
    // is not handled.
    case DesktopKind::Xfce:
    case DesktopKind::X11Root:
    case DesktopKind::None:
        break;
    }
    return {};
}

Argv XfceListCommand() { return {"xfconf-query", "-c", "xfce4-desktop", "-l"}; }

std::vector<Argv> XfceSetCommands(const std::string& listing, const std::string& absolutePath) {
    std::vector<Argv> commands;
    ForEachLine(listing, [&](const std::string& property) {
        // rfind with position 0 can only match at the start, which makes this a prefix test.
        if (property.rfind("/backdrop/", 0) != 0) return;
        if (!EndsWith(property, "/last-image") && !EndsWith(property, "/image-path")) return;
        // The property was listed, so it exists and has a type; -n and -t, which
        // XfceCreateCommands passes, are not needed.
        commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", absolutePath});
    });
    return commands;
}

bool XfceHasLastImage(const std::string& listing) {
    bool found = false;
    ForEachLine(listing, [&](const std::string& property) {
        // The visitor cannot stop ForEachLine, so an earlier hit has to be carried through the
        // remaining lines.
        found = found || (property.rfind("/backdrop/", 0) == 0 && EndsWith(property, "/last-image"));
    });
    return found;
}

std::vector<std::string> XfceMonitorFolders(const std::string& listing) {
    std::vector<std::string> folders;
    ForEachLine(listing, [&](const std::string& property) {
        // "/backdrop/<screen>/<monitor>/...": the first three parts.
        if (property.rfind("/backdrop/", 0) != 0) return;
        // Position 10 is just after "/backdrop/". In
        // "/backdrop/screen0/monitorVirtual-1/workspace0/last-image" the screen ends at 17 and the
        // monitor at 34, so the folder is the first 34 characters.
        const std::size_t screenEnd = property.find('/', 10);
        if (screenEnd == std::string::npos) return;
        const std::size_t monitorEnd = property.find('/', screenEnd + 1);
        if (monitorEnd == std::string::npos) return;
        if (property.compare(screenEnd + 1, 7, "monitor") != 0) return;
        std::string folder = property.substr(0, monitorEnd);
        // A monitor has several properties, so its folder turns up many times. The search keeps
        // the first and with it the order of the listing.
        for (const std::string& known : folders) {
            if (known == folder) return;
        }
        folders.push_back(std::move(folder));
    });
    return folders;
}

// The name goes into the path unchecked and always under screen0; XfcePlanCommands tests it with
// PlainName before calling.
std::string XfceMonitorFolder(const std::string& outputName) {
    return "/backdrop/screen0/monitor" + outputName;
}

Argv XfceWorkspaceCountCommand() { return {"xfconf-query", "-c", "xfwm4", "-p", "/general/workspace_count"}; }

std::vector<Argv> XfceCreateCommands(const std::vector<std::string>& monitorFolders, int workspaceCount,
                                     const std::string& absolutePath) {
    std::vector<Argv> commands;
    for (const std::string& folder : monitorFolders) {
        // A count of 3 gives workspaces 0 to 2; a count of zero or less still gives workspace 0.
        for (int workspace = 0; workspace < std::max(workspaceCount, 1); ++workspace) {
            // -n creates the property when it does not exist, and a new property needs its type
            // from -t.
            commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p",
                                folder + "/workspace" + std::to_string(workspace) + "/last-image", "-n", "-t",
                                "string", "-s", absolutePath});
        }
    }
    return commands;
}

std::string LxqtWallpaperMode(const std::string& settingsText) {
    std::string mode;
    bool inDesktop = false;
    ForEachLine(settingsText, [&](const std::string& line) {
        if (!line.empty() && line[0] == '[') {
            // Each section header sets this anew, so a WallpaperMode line in another section is
            // ignored.
            inDesktop = line == "[Desktop]";
            return;
        }
        // 14 is the length of "WallpaperMode=". When the key occurs more than once, the last one
        // counts.
        if (inDesktop && line.rfind("WallpaperMode=", 0) == 0) mode = ToLowerAscii(line.substr(14));
    });
    for (const char* drawn : {"stretch", "fit", "zoom", "center", "tile"}) {
        if (mode == drawn) return mode;
    }
    return "stretch";
}

namespace {

// Each desktop's word for a placement; `desktop` has none (the desktop's
// own mode stays), except where a mode must be named. No desktop draws
// `blur`: its rendered pictures are shown, and where only the list entry
// can be (nothing rendered) it is fitted as `fit` fits it.
const char* GnomeOption(Placement placement) {
    switch (placement) {
    case Placement::Centre:
        return "centered";
    case Placement::Tile:
        return "wallpaper";
    case Placement::Stretch:
        return "stretched";
    case Placement::Fit:
    case Placement::Blur:
        return "scaled";
    case Placement::Fill:
        return "zoom";
    // Ends in null, on which PlanSteps leaves out the picture-options command.
    case Placement::Desktop:
        break;
    }
    return nullptr;
}

// The numbers are values of Xfce's image-style property; -1 is not one of them and tells
// XfcePlanCommands to write no style.
int XfceStyle(Placement placement) {
    switch (placement) {
    case Placement::Centre:
        return 1;
    case Placement::Tile:
        return 2;
    case Placement::Stretch:
        return 3;
    case Placement::Fit:
    case Placement::Blur:
        return 4;
    case Placement::Fill:
        return 5;
    case Placement::Desktop:
        break;
    }
    return -1;
}

// The numbers are written to Plasma's FillMode setting. The -1 for `desktop` goes into the script
// too, where the test `best.mode >= 0` keeps it from being written.
int PlasmaFillMode(Placement placement) {
    switch (placement) {
    case Placement::Centre:
        return 6;
    case Placement::Tile:
        return 3;
    case Placement::Stretch:
        return 0;
    case Placement::Fit:
    case Placement::Blur:
        return 1;
    case Placement::Fill:
        return 2;
    case Placement::Desktop:
        break;
    }
    return -1;
}

// sway has no mode of its own to keep: `desktop` is its usual fill.
const char* SwayMode(Placement placement) {
    switch (placement) {
    case Placement::Centre:
        return "center";
    case Placement::Tile:
        return "tile";
    case Placement::Stretch:
        return "stretch";
    case Placement::Fit:
    case Placement::Blur:
        return "fit";
    case Placement::Fill:
    case Placement::Desktop:
        break;
    }
    return "fill";
}

// Null makes PlanSteps drop the mode argument. Filling is "crop" here but "zoom" in LxqtMode, so
// the two tables cannot be merged.
const char* LxdeMode(Placement placement) {
    switch (placement) {
    case Placement::Centre:
        return "center";
    case Placement::Tile:
        return "tile";
    case Placement::Stretch:
        return "stretch";
    case Placement::Fit:
    case Placement::Blur:
        return "fit";
    case Placement::Fill:
        return "crop";
    case Placement::Desktop:
        break;
    }
    return nullptr;
}

// Null makes PlanSteps pass its `lxqtMode` instead, because the LXQt command names a mode in
// either case.
const char* LxqtMode(Placement placement) {
    switch (placement) {
    case Placement::Centre:
        return "center";
    case Placement::Tile:
        return "tile";
    case Placement::Stretch:
        return "stretch";
    case Placement::Fit:
    case Placement::Blur:
        return "fit";
    case Placement::Fill:
        return "zoom";
    case Placement::Desktop:
        break;
    }
    return nullptr;
}

// The one picture a single-picture desktop shows, and its mode word (null:
// leave the mode): the chosen picture with the placement when every
// monitor shows it, else the composed canvas across all monitors.
struct WholeDesktop {
    std::string file;
    bool spanned = false;
};
WholeDesktop WholeDesktopPicture(const DisplayPlan& plan) {
    const bool composed = plan.mode != MonitorMode::Same || ShowsRenderedPictures(plan);
    // Without a canvas the chosen picture is shown with the placement's own mode, so a composed
    // plan still names a picture.
    if (!composed || plan.canvas.empty()) return {plan.picture, false};
    return {plan.canvas, true};
}

// A name that can stand as one word of a sway command or one part of an
// xfconf property path.
bool PlainName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        // A slash would add a part to an xfconf path, a blank would split a sway command, and '*'
        // would address all of sway's outputs. Bytes from 0x80 up pass, so names in UTF-8 are
        // kept.
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == ':' || c >= 0x80;
        if (!plain) return false;
    }
    return true;
}

std::vector<Argv> PlasmaScriptCommands(const std::string& script) {
    // --print-reply makes dbus-send wait for the answer, so an error from Plasma shows as a failed
    // command and the next alternative is tried. The three carry the same script.
    return {{"dbus-send", "--session", "--print-reply", "--dest=org.kde.plasmashell", "--type=method_call",
             "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", "string:" + script},
            {"qdbus6", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script},
            {"qdbus", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script}};
}

} // namespace

MonitorShows PictureForMonitor(const DisplayPlan& plan, const MonitorPicture& monitor) {
    // Falls back from the rendered part to the monitor's list entry and then to the plan's
    // picture. Callers use the flag to stretch a rendered part instead of applying the placement a
    // second time.
    if (ShowsRenderedPictures(plan) && !monitor.rendered.empty()) return {monitor.rendered, true};
    return {monitor.source.empty() ? plan.picture : monitor.source, false};
}

std::vector<CommandStep> PlanSteps(DesktopKind desktop, const DisplayPlan& plan,
                                   const std::string& lxqtMode) {
    const WholeDesktop whole = WholeDesktopPicture(plan);
    const char* gnomeOption = whole.spanned ? "spanned" : GnomeOption(plan.placement);
    // Puts the picture-options step ahead of the picture's steps, or leaves it out when the
    // desktop's mode is to stay.
    auto withOptions = [&](const char* schema, std::vector<CommandStep> pictureSteps) {
        std::vector<CommandStep> steps;
        if (gnomeOption != nullptr)
            steps.push_back(Only(GsettingsSet(schema, "picture-options", gnomeOption)));
        for (CommandStep& step : pictureSteps) steps.push_back(std::move(step));
        return steps;
    };
    switch (desktop) {
    case DesktopKind::Gnome:
    case DesktopKind::Cinnamon:
    case DesktopKind::Mate: {
        std::vector<CommandStep> pictureSteps = WallpaperSteps(desktop, whole.file);
        const char* schema = desktop == DesktopKind::Gnome      ? "org.gnome.desktop.background"
                             : desktop == DesktopKind::Cinnamon ? "org.cinnamon.desktop.background"
                                                                : "org.mate.background";
        return withOptions(schema, std::move(pictureSteps));
    }
    case DesktopKind::Lxde: {
        Argv command = {"pcmanfm", "--set-wallpaper", whole.file};
        // The canvas already holds the placement, so here it gets the mode that spreads one
        // picture over all monitors.
        const char* mode = whole.spanned ? "screen" : LxdeMode(plan.placement);
        if (mode != nullptr) command.push_back(std::string("--wallpaper-mode=") + mode);
        return {Only(std::move(command))};
    }
    case DesktopKind::Lxqt: {
        const char* mode = whole.spanned ? "stretch" : LxqtMode(plan.placement);
        return {Only({"pcmanfm-qt", "--set-wallpaper", whole.file,
                      "--wallpaper-mode=" + (mode != nullptr ? std::string(mode) : lxqtMode)})};
    }
    case DesktopKind::Sway: {
        std::vector<CommandStep> steps;
        for (const MonitorPicture& monitor : plan.monitors) {
            // Only this output goes without a command; the others still get theirs.
            if (!PlainName(monitor.monitor.name)) continue;
            const MonitorShows shows = PictureForMonitor(plan, monitor);
            // swaymsg joins its arguments into one text that sway parses again, so separate
            // arguments do not protect a blank in the path.
            steps.push_back(Only({"swaymsg", "output", monitor.monitor.name, "bg", shows.file,
                                  shows.rendered ? "stretch" : SwayMode(plan.placement)}));
        }
        return steps;
    }
    case DesktopKind::Kde:
        return {CommandStep{PlasmaScriptCommands(PlasmaPlanScript(plan))}};
    case DesktopKind::Xfce:
    case DesktopKind::X11Root:
    case DesktopKind::None:
        break;
    }
    return {};
}

std::string PlasmaPlanScript(const DisplayPlan& plan) {
    std::string pictures;
    for (const MonitorPicture& monitor : plan.monitors) {
        const MonitorShows shows = PictureForMonitor(plan, monitor);
        const Monitor& m = monitor.monitor;
        // One JavaScript object per monitor; the comma after the last one is allowed in an array.
        // A rendered part gets mode 0, the value PlasmaFillMode has for stretching.
        pictures += "    {x: " + std::to_string(m.x) + ", y: " + std::to_string(m.y) +
                    ", w: " + std::to_string(m.width) + ", h: " + std::to_string(m.height) +
                    ", image: " + JavaScriptStringLiteral(FileUri(shows.file)) +
                    ", mode: " + std::to_string(shows.rendered ? 0 : PlasmaFillMode(plan.placement)) + "},\n";
    }
    // The distance is that between top-left corners, so it is never negative, and -1 lets an exact
    // match win over a picture with the same corner but another size. For a screen at 1920,0 a
    // picture at 0,0 scores 1920 and loses to one at 1920,0. On a tie the first stays. With no
    // pictures `best` remains null and the desktop is left alone.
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

std::vector<Argv> XfcePlanCommands(const DisplayPlan& plan, int workspaceCount) {
    std::vector<Argv> commands;
    for (const MonitorPicture& monitor : plan.monitors) {
        if (!PlainName(monitor.monitor.name)) continue;
        const MonitorShows shows = PictureForMonitor(plan, monitor);
        // A rendered part already has the placement drawn in, so it is stretched whatever the
        // plan's placement is.
        const int style = shows.rendered ? XfceStyle(Placement::Stretch) : XfceStyle(plan.placement);
        const std::string folder = XfceMonitorFolder(monitor.monitor.name);
        for (int workspace = 0; workspace < std::max(workspaceCount, 1); ++workspace) {
            const std::string prefix = folder + "/workspace" + std::to_string(workspace);
            // Picture and style are separate properties of each workspace, so a plan for 2
            // monitors and 3 workspaces gives 6 commands, or 12 with a style.
            commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", prefix + "/last-image", "-n",
                                "-t", "string", "-s", shows.file});
            if (style >= 0) {
                commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", prefix + "/image-style",
                                    "-n", "-t", "int", "-s", std::to_string(style)});
            }
        }
    }
    return commands;
}

bool SwayNeedsPlainPath(const std::string& absolutePath) {
    // Lists what may pass, not what is special to sway: a blank, quote, '$', '~' or '#' is caught
    // without being named. "/a b.png" gives true and "/a_b.png" false.
    for (unsigned char c : absolutePath) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == '@' || c == '=' ||
                     c == ':' || c >= 0x80;
        if (!plain) return true;
    }
    // An empty or relative path needs the link as well, even when its characters are plain.
    return absolutePath.empty() || absolutePath[0] != '/';
}

} // namespace velmora::linux_desktop
