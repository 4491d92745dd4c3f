// The small text files the folder sources keep (the folder list, the
// history, the shuffle, the banned list): a first line that names what the
// file holds, then one record per line, each ending in a line feed. They
// are always replaced whole and atomically, so a file that lacks its first
// line or its last line feed was damaged by something else; it is then read
// as empty and told once, and the next save writes it afresh.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct StoredLines {
    std::vector<std::string> lines;
    // Why the file was not taken (damaged, unreadable); nullopt when it was
    // read or did not exist.
    std::optional<std::string> problem;
};

// The records of the file at `path` whose first line is `header`. `what`
// names the file in the problem text ("folder list").
StoredLines ReadStoredLines(const std::string& path, const std::string& header, const std::string& what);
// Replaces the file at `path` with `header` and `lines`, creating its
// folder when missing. False when it could not be written (the former
// content is kept).
bool WriteStoredLines(const std::string& path, const std::string& header,
                      const std::vector<std::string>& lines);

// "The <what> <path> is damaged and starts afresh (<detail>)."
std::string DamagedFileText(const std::string& what, const std::string& path, const std::string& detail);

// True when `text` fits one record: no line break and no NUL.
bool FitsOneLine(const std::string& text);

} // namespace velmora
