/*
 * Builds the command lines that read and write a desktop's lock-screen settings, and the text to
 * write into them. A caller goes from a desktop to its keys, from a key and a picture path to a
 * value, and from key and value to argument vectors. Each outer list holds alternative commands
 * for the same job, not steps to run in sequence. Reading and writing take a setting's address
 * from the same helper, so both directions reach the same place.
 */
#include "platform/linux/LockScreenKeys.h"

#include "platform/linux/desktops/TextLiterals.h"

namespace velmora::linux_desktop {

namespace {

// kreadconfig and kwriteconfig of Plasma 6, then 5: the file and groups
// of a key, then the key.
Argv PlasmaKeyPath(LockKey key) {
    Argv path = {"--file", "kscreenlockerrc", "--group", "Greeter"};
    // Each further --group goes one level deeper, so the order of these names is part of the
    // address. The plugin key sits directly in Greeter and skips them.
    if (key == LockKey::PlasmaImage) {
        for (const char* group : {"Wallpaper", "org.kde.image", "General"}) {
            path.push_back("--group");
            path.push_back(group);
        }
    }
    path.push_back("--key");
    path.push_back(key == LockKey::PlasmaImage ? "Image" : "WallpaperPlugin");
    return path;
}

std::vector<Argv> PlasmaTools(const char* tool, LockKey key, const std::vector<std::string>& tail) {
    std::vector<Argv> ways;
    // The version is glued to the tool name: kreadconfig gives kreadconfig6 first, then
    // kreadconfig5.
    for (const char* version : {"6", "5"}) {
        Argv argv = {std::string(tool) + version};
        for (const std::string& part : PlasmaKeyPath(key)) argv.push_back(part);
        for (const std::string& part : tail) argv.push_back(part);
        ways.push_back(std::move(argv));
    }
    return ways;
}

struct SchemaKey {
    const char* schema;
    const char* key;
};
SchemaKey GsettingsKey(LockKey key) {
    switch (key) {
    case LockKey::GnomeUri:
        return {"org.gnome.desktop.screensaver", "picture-uri"};
    case LockKey::GnomeOptions:
        return {"org.gnome.desktop.screensaver", "picture-options"};
    case LockKey::MateFile:
    // Shares its result with default, so a Plasma key passed here would get the MATE setting.
    // Callers test IsPlasma first.
    default:
        return {"org.mate.screensaver", "picture-filename"};
    }
}

bool IsPlasma(LockKey key) { return key == LockKey::PlasmaPlugin || key == LockKey::PlasmaImage; }

} // namespace

std::vector<LockKey> LockScreenKeys(DesktopKind desktop) {
    switch (desktop) {
    case DesktopKind::Kde:
        return {LockKey::PlasmaPlugin, LockKey::PlasmaImage};
    case DesktopKind::Gnome:
        return {LockKey::GnomeOptions, LockKey::GnomeUri};
    case DesktopKind::Mate:
        return {LockKey::MateFile};
    default:
        return {};
    }
}

std::string LockKeyName(LockKey key) {
    switch (key) {
    case LockKey::PlasmaPlugin:
        return "plasma-plugin";
    case LockKey::PlasmaImage:
        return "plasma-image";
    case LockKey::GnomeUri:
        return "gnome-uri";
    case LockKey::GnomeOptions:
        return "gnome-options";
    case LockKey::MateFile:
        break;
    }
    return "mate-file";
}

std::string LockKeyValue(LockKey key, const std::string& absolutePath) {
    switch (key) {
    case LockKey::PlasmaPlugin:
        return "org.kde.image";
    case LockKey::PlasmaImage:
        return FileUri(absolutePath);
    case LockKey::GnomeUri:
        // gsettings parses its argument as GVariant text, so the quotes belong to the value, as
        // they do in 'zoom' below.
        return GVariantStringLiteral(FileUri(absolutePath));
    case LockKey::GnomeOptions:
        // Rendered at the monitor's size: shown pixel for pixel.
        return "'zoom'";
    case LockKey::MateFile:
        break;
    }
    // MATE's key takes a plain path, not a file URI.
    return GVariantStringLiteral(absolutePath);
}

std::vector<Argv> ReadLockKey(LockKey key) {
    if (IsPlasma(key)) return PlasmaTools("kreadconfig", key, {});
    const SchemaKey where = GsettingsKey(key);
    return {{"gsettings", "get", where.schema, where.key}};
}

std::vector<Argv> WriteLockKey(LockKey key, const std::string& value) {
    if (IsPlasma(key))
        return PlasmaTools("kwriteconfig", key, value.empty() ? Argv{"--delete"} : Argv{value});
    const SchemaKey where = GsettingsKey(key);
    return {{"gsettings", "set", where.schema, where.key, value}};
}

} // namespace velmora::linux_desktop
