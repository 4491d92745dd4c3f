// Reading and changing keys of the INI-style settings files the LXDE and
// LXQt desktops keep (pcmanfm's desktop-items-N.conf, pcmanfm-qt's
// settings.conf), keeping every other line as it is.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::linux_desktop {

// The value of `key` in `[section]` of `text`; nullopt when it is not there.
std::optional<std::string> IniValue(const std::string& text, const std::string& section,
                                    const std::string& key);

// `text` with each key of `values` set in `[section]`: a key already there
// gets its new value in its place, the others are added at the section's
// end (the section at the file's end when it is missing).
std::string WithIniValues(const std::string& text, const std::string& section,
                          const std::vector<std::pair<std::string, std::string>>& values);

// Reads the file at `path` (empty when missing) and replaces it atomically
// with `values` set in `[section]`. False when it could not be written.
bool WriteIniValues(const std::string& path, const std::string& section,
                    const std::vector<std::pair<std::string, std::string>>& values);

} // namespace velmora::linux_desktop
