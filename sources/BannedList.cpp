/*
 * Keeps banned paths as a sorted set and stores them one per line under a header, so what Ban
 * accepts must survive being written and read back as a line.
 */
#include "sources/BannedList.h"

#include "sources/StoredLines.h"

#include <vector>

namespace velmora {

namespace {

constexpr char kHeader[] = "velmora banned 1";

} // namespace

bool BannedList::Ban(const std::string& path) {
    // A refused path returns false just as a duplicate does.
    return !path.empty() && FitsOneLine(path) && paths_.insert(path).second;
}

bool BannedList::Unban(const std::string& path) { return paths_.erase(path) != 0; }

BannedList LoadBannedList(const std::string& path, std::optional<std::string>* problem) {
    StoredLines stored = ReadStoredLines(path, kHeader, "list of banned pictures");
    BannedList banned;
    // Going through Ban applies the same checks to stored lines and drops duplicates.
    for (const std::string& line : stored.lines)
        if (!line.empty()) banned.Ban(line);
    if (problem) *problem = stored.problem;
    return banned;
}

bool SaveBannedList(const std::string& path, const BannedList& banned) {
    return WriteStoredLines(path, kHeader,
                            std::vector<std::string>(banned.Paths().begin(), banned.Paths().end()));
}

} // namespace velmora
