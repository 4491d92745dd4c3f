/*
 * Builds the text of a desktop entry and writes it to disk. Create looks for an icon next to the
 * target, has DesktopEntryText compose the entry and passes the text to ReplaceFileAtomically. Of
 * the helpers, only IconBesideProgram touches the file system; the others just turn strings into
 * strings. Nothing is remembered between calls.
 */
#include "platform/linux/DesktopEntryLinks.h"

#include "common/AtomicFile.h"

#include <cerrno>
#include <sys/stat.h>

namespace velmora::linux_desktop {

std::string QuoteExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A percent sign is doubled instead of getting a backslash: a$b% becomes "a\$b%%", with
        // the outer quotes included.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string EscapeDesktopString(const std::string& value) {
    std::string escaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case ' ':
            // Blanks right after the equals sign are ignored by readers, so the first one is
            // escaped; it then shields the blanks that follow it.
            escaped += (i == 0) ? "\\s" : " ";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string DesktopEntryText(const std::string& target, const std::string& workingDirectory,
                             const std::string& description, const std::string& icon) {
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n"
        "Name=Velmora\n";
    text += "Comment=" + EscapeDesktopString(description) + "\n";
    // Quoting must come first, because a reader undoes the string escapes before it splits the
    // command line. The target /opt/a$b is quoted as "/opt/a\$b" and stored as "/opt/a\\$b".
    text += "Exec=" + EscapeDesktopString(QuoteExecArgument(target)) + "\n";
    if (!workingDirectory.empty()) text += "Path=" + EscapeDesktopString(workingDirectory) + "\n";
    if (!icon.empty()) text += "Icon=" + EscapeDesktopString(icon) + "\n";
    text +=
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    return text;
}

std::string IconBesideProgram(const std::string& target) {
    std::size_t slash = target.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    std::string name = target.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    // Only the last extension is dropped, so tool-1.2 looks for tool-1.svg; a dot in first
    // position stays part of the name.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    for (const char* extension : {".svg", ".png"}) {
        std::string candidate = target.substr(0, slash + 1) + name + extension;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return candidate;
    }
    return std::string();
}

bool DesktopEntryLinks::Create(const std::string& target, const std::string& linkPath,
                               const std::string& workingDirectory, const std::string& description) {
    if (linkPath.empty() || linkPath.back() == '/') {
        errno = EINVAL;
        return false;
    }
    // A missing icon is no failure, but probing for one sets errno, so the old value is put back.
    int savedErrno = errno;
    std::string icon = IconBesideProgram(target);
    errno = savedErrno;
    const std::string text = DesktopEntryText(target, workingDirectory, description, icon);
    ReplaceOptions options;
    options.createFolders = true;
    return ReplaceFileAtomically(linkPath, text, options);
}

} // namespace velmora::linux_desktop
