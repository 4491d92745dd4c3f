/*
 * Maps between positions in the whole rotation and positions in one look's share of it. For builds
 * the share through Add as ranges in rising order; WholeAt and PoolOf then convert in opposite
 * directions by walking those ranges.
 */
#include "rotation/LookPool.h"

#include <algorithm>

namespace velmora {

void LookPool::Add(std::size_t start, std::size_t count) {
    if (count == 0) return;
    // Neighbouring ranges are joined, so that everything is one range.
    if (!ranges_.empty() && ranges_.back().start + ranges_.back().count == start)
        ranges_.back().count += count;
    else
        ranges_.push_back(Range{start, count});
    count_ += count;
}

LookPool LookPool::For(Look look, std::size_t entries, const std::vector<SourceFolder>& folders,
                       const FolderSources& pictures) {
    const auto darkRoot = [&](const std::string& root) {
        return std::any_of(folders.begin(), folders.end(), [&](const SourceFolder& folder) {
            return folder.IsDark() && folder.path == root;
        });
    };
    LookPool pool;
    if (AnyDarkFolder(folders)) {
        const bool dark = look == Look::Dark;
        if (!dark) pool.Add(0, entries);
        std::size_t start = entries;
        for (const auto& index : pictures.indexes) {
            if (darkRoot(index->Root()) == dark) pool.Add(start, index->Count());
            // Folders left out advance start too, since positions count the whole rotation.
            start += index->Count();
        }
    }
    if (pool.count_ > 0) return pool;
    LookPool whole;
    whole.Add(0, entries + pictures.Count());
    return whole;
}

// With ranges {0, 3} and {5, 4}, n = 4 passes the first range, leaving 1, and gives 5 + 1 = 6.
std::size_t LookPool::WholeAt(std::size_t n) const {
    for (const Range& range : ranges_) {
        if (n < range.count) return range.start + n;
        n -= range.count;
    }
    return n;
}

// In the same ranges, 6 gives 3 + 1 = 4, while 4 lies in the gap and gives nullopt.
std::optional<std::size_t> LookPool::PoolOf(std::size_t whole) const {
    std::size_t before = 0;
    for (const Range& range : ranges_) {
        if (whole >= range.start && whole < range.start + range.count) return before + (whole - range.start);
        before += range.count;
    }
    return std::nullopt;
}

} // namespace velmora
