// Links on Linux are desktop entries (.desktop files): the start-with-the-
// desktop link is $XDG_CONFIG_HOME/autostart/velmora.desktop.
#pragma once

#include "common/Platform.h"

#include <cstdint>
#include <string>

namespace velmora::linux_desktop {

// One argument of an Exec= line, quoted as desktop entries require: always
// in double quotes, with ", `, $ and \ escaped by a backslash and % doubled
// (a lone % would start a field code). The result still needs
// EscapeDesktopString before it goes into the file.
std::string QuoteExecArgument(const std::string& argument);

// A value as a desktop entry string: \ becomes \\, newline \n, tab \t,
// carriage return \r, and a leading blank \s.
std::string EscapeDesktopString(const std::string& value);

// The whole text of the entry that starts `target` (no arguments) in
// `workingDirectory`, with `description` as its comment and `icon` (a path
// or a theme name; none when empty).
std::string DesktopEntryText(const std::string& target, const std::string& workingDirectory,
                             const std::string& description, const std::string& icon);

// An icon file that ships beside `target` ("<dir>/<name>.svg" or ".png",
// <name> the program's file name without extension); empty when none.
std::string IconBesideProgram(const std::string& target);

class DesktopEntryLinks final : public ShellLinks {
public:
    // Writes the desktop entry at `linkPath` atomically, creating its
    // directory when missing. 0 on success; a negative code on failure, with
    // errno left set.
    bool Create(const std::string& target, const std::string& linkPath, const std::string& workingDirectory,
                const std::string& description) override;
};

} // namespace velmora::linux_desktop
