/*
 * Joins the folders' indexes into one numbered run of pictures and stores them as one text file. A
 * position in the whole is a position within one index plus the counts of the indexes before it;
 * PathAt subtracts those counts and Find adds them back. Loading gathers the stored lines by root
 * folder first, then arranges the indexes by the folder list, so the order in the file does not
 * matter.
 */
#include "sources/FolderSources.h"

#include "sources/StoredLines.h"

#include <algorithm>
#include <map>

namespace velmora {

namespace {

constexpr char kHeader[] = "velmora folder index 1";

} // namespace

std::size_t FolderSources::Count() const {
    std::size_t count = 0;
    for (const auto& index : indexes) count += index->Count();
    return count;
}

std::string FolderSources::PathAt(std::size_t n) const {
    // With counts 3 and 2, position 4 becomes 1 in the second index. A position past the end gives
    // an empty path.
    for (const auto& index : indexes) {
        if (n < index->Count()) return index->PathAt(n);
        n -= index->Count();
    }
    return {};
}

std::optional<std::size_t> FolderSources::Find(const std::string& path) const {
    std::size_t before = 0;
    for (const auto& index : indexes) {
        const std::size_t found = index->Find(path);
        if (found != FolderIndex::npos) return before + found;
        before += index->Count();
    }
    return std::nullopt;
}

const FolderIndex* FolderSources::IndexOf(const std::string& folder) const {
    for (const auto& index : indexes)
        if (index->Root() == folder) return index.get();
    return nullptr;
}

std::string FolderIndexPath(SystemPaths& paths) {
    const std::string cache = paths.CacheDirectory();
    return cache.empty() ? cache : cache + kDirSeparator + kFolderIndexFileName;
}

// Lines: "R <folder>" starts a folder's index, its own lines follow.
FolderSources LoadFolderIndexes(const std::string& path, const std::vector<SourceFolder>& folders,
                                std::optional<std::string>* problem) {
    std::map<std::string, std::shared_ptr<FolderIndex>> loaded;
    if (!path.empty()) {
        StoredLines stored = ReadStoredLines(path, kHeader, "folder index");
        std::shared_ptr<FolderIndex> current;
        bool damaged = false;
        for (std::size_t i = 0; i < stored.lines.size() && !damaged; ++i) {
            const std::string& line = stored.lines[i];
            if (line.starts_with("R\t")) {
                current = std::make_shared<FolderIndex>(line.substr(2));
                loaded[current->Root()] = current;
            } else if (!current || !current->TakeLine(line)) {
                damaged = true;
                stored.problem = DamagedFileText("folder index", path, "line " + std::to_string(i + 2));
            }
        }
        // One bad line discards the indexes read so far too, so every folder starts with an empty
        // one.
        if (damaged) loaded.clear();
        if (problem) *problem = stored.problem;
        for (auto& [root, index] : loaded) index->FinishLoading();
    }
    FolderSources sources;
    // Folders no longer on the list are left behind here, though the file still held them.
    for (const SourceFolder& folder : folders) {
        const auto found = loaded.find(folder.path);
        if (found != loaded.end())
            sources.indexes.push_back(found->second);
        else
            sources.indexes.push_back(std::make_shared<FolderIndex>(folder.path));
    }
    return sources;
}

bool SaveFolderIndexes(const std::string& path, const FolderSources& sources) {
    if (path.empty()) return false;
    std::vector<std::string> lines;
    for (const auto& index : sources.indexes) {
        // An index that is not available is left out; loading then gives its folder an empty one
        // again.
        if (!index->Available()) continue;
        lines.push_back("R\t" + index->Root());
        index->AppendLines(lines);
    }
    return WriteStoredLines(path, kHeader, lines);
}

} // namespace velmora
