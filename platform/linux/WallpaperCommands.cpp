#include "platform/linux/WallpaperCommands.h"

#include "common/AsciiCase.h"

#include <algorithm>
#include <cstdlib>

namespace velmora::linux_desktop {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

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

Argv GsettingsSet(const char* schema, const char* key, const std::string& text) {
    return {"gsettings", "set", schema, key, GVariantStringLiteral(text)};
}

CommandStep Only(Argv argv) { return CommandStep{{std::move(argv)}}; }

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Calls `visit` with each line of `text`, without its line end and
// trailing blanks.
template <typename Visit>
void ForEachLine(const std::string& text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        start = end + 1;
        visit(line);
    }
}

} // namespace

SessionInfo SessionInfo::FromEnvironment() {
    SessionInfo session;
    session.currentDesktop = Env("XDG_CURRENT_DESKTOP");
    session.sessionType = Env("XDG_SESSION_TYPE");
    session.hasDisplay = !Env("DISPLAY").empty();
    session.hasSwaySocket = !Env("SWAYSOCK").empty();
    return session;
}

DesktopKind ChooseDesktop(const SessionInfo& session) {
    std::size_t start = 0;
    const std::string& list = session.currentDesktop;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        DesktopKind kind;
        if (KnownDesktop(list.substr(start, end - start), kind)) return kind;
        start = end + 1;
    }
    if (session.hasSwaySocket) return DesktopKind::Sway;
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

std::string JavaScriptStringLiteral(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string literal = "\"";
    for (unsigned char c : text) {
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
        return {Only(GsettingsSet("org.gnome.desktop.background", "picture-uri", uri)),
                Only(GsettingsSet("org.gnome.desktop.background", "picture-uri-dark", uri))};
    case DesktopKind::Cinnamon:
        return {Only(GsettingsSet("org.cinnamon.desktop.background", "picture-uri", uri))};
    case DesktopKind::Mate:
        return {Only(GsettingsSet("org.mate.background", "picture-filename", absolutePath))};
    case DesktopKind::Kde:
        if (none) return {}; // Plasma keeps a picture; there is no "no wallpaper"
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
        if (property.rfind("/backdrop/", 0) != 0) return;
        if (!EndsWith(property, "/last-image") && !EndsWith(property, "/image-path")) return;
        commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", absolutePath});
    });
    return commands;
}

bool XfceHasLastImage(const std::string& listing) {
    bool found = false;
    ForEachLine(listing, [&](const std::string& property) {
        found = found || (property.rfind("/backdrop/", 0) == 0 && EndsWith(property, "/last-image"));
    });
    return found;
}

std::vector<std::string> XfceMonitorFolders(const std::string& listing) {
    std::vector<std::string> folders;
    ForEachLine(listing, [&](const std::string& property) {
        // "/backdrop/<screen>/<monitor>/...": the first three parts.
        if (property.rfind("/backdrop/", 0) != 0) return;
        const std::size_t screenEnd = property.find('/', 10);
        if (screenEnd == std::string::npos) return;
        const std::size_t monitorEnd = property.find('/', screenEnd + 1);
        if (monitorEnd == std::string::npos) return;
        if (property.compare(screenEnd + 1, 7, "monitor") != 0) return;
        std::string folder = property.substr(0, monitorEnd);
        for (const std::string& known : folders) {
            if (known == folder) return;
        }
        folders.push_back(std::move(folder));
    });
    return folders;
}

std::string XfceMonitorFolder(const std::string& outputName) {
    return "/backdrop/screen0/monitor" + outputName;
}

Argv XfceWorkspaceCountCommand() { return {"xfconf-query", "-c", "xfwm4", "-p", "/general/workspace_count"}; }

std::vector<Argv> XfceCreateCommands(const std::vector<std::string>& monitorFolders, int workspaceCount,
                                     const std::string& absolutePath) {
    std::vector<Argv> commands;
    for (const std::string& folder : monitorFolders) {
        for (int workspace = 0; workspace < std::max(workspaceCount, 1); ++workspace) {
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
            inDesktop = line == "[Desktop]";
            return;
        }
        if (inDesktop && line.rfind("WallpaperMode=", 0) == 0) mode = ToLowerAscii(line.substr(14));
    });
    for (const char* drawn : {"stretch", "fit", "zoom", "center", "tile"}) {
        if (mode == drawn) return mode;
    }
    return "stretch";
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

} // namespace velmora::linux_desktop
