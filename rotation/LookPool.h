// Which pictures the rotation draws from for the system's look. Once a
// folder is marked dark, the dark look draws from the dark folders only and
// the light look from everything else (the list's entries and the other
// folders); without dark folders both draw from everything. A look whose
// share holds no picture draws from everything, so that a dark folder not
// read yet (or unplugged) never leaves the desktop unchanged.
//
// Positions are those of the whole rotation: the list's entries first
// (0 to entries - 1), then the folders' pictures in FolderSources order.
#pragma once

#include "common/Platform.h"
#include "sources/FolderList.h"
#include "sources/FolderSources.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace velmora {

class LookPool {
public:
    struct Range {
        std::size_t start = 0;
        std::size_t count = 0;
        bool operator==(const Range&) const = default;
    };

    // The share of `look`: `entries` list entries, then the pictures of
    // `pictures`, whose folders' marks `folders` gives.
    static LookPool For(Look look, std::size_t entries, const std::vector<SourceFolder>& folders,
                        const FolderSources& pictures);

    std::size_t Count() const { return count_; }
    // The whole position of the pool's `n`th picture (0 to Count() - 1).
    std::size_t WholeAt(std::size_t n) const;
    // The pool's position of a whole position; nullopt when outside it.
    std::optional<std::size_t> PoolOf(std::size_t whole) const;
    const std::vector<Range>& Ranges() const { return ranges_; }

private:
    void Add(std::size_t start, std::size_t count);

    std::vector<Range> ranges_;
    std::size_t count_ = 0;
};

} // namespace velmora
