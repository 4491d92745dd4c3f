// The pictures of every source folder, in the order the folders were added:
// one FolderIndex per folder, the count of all of them and the picture at a
// position of the whole. The indexes are saved together in the cache
// folder ("folder-index"), to be checked against the disk at the next start.
#pragma once

#include "common/Platform.h"
#include "sources/FolderIndex.h"
#include "sources/FolderList.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

inline constexpr char kFolderIndexFileName[] = "folder-index";

class FolderSources {
public:
    // The folders' indexes; a folder without one gets an empty index that
    // is not available until read.
    std::vector<std::shared_ptr<const FolderIndex>> indexes;

    // Every folder's pictures together.
    std::size_t Count() const;
    // The picture at `n` (0 to Count() - 1): the first folder's pictures,
    // then the second's, ...
    std::string PathAt(std::size_t n) const;
    // The position of `path`; nullopt when no folder holds it.
    std::optional<std::size_t> Find(const std::string& path) const;
    // The index of `folder`; null when it is none of them.
    const FolderIndex* IndexOf(const std::string& folder) const;
};

// kFolderIndexFileName in the cache folder; empty when there is none.
std::string FolderIndexPath(SystemPaths& paths);
// The saved indexes of `folders` (a folder the file does not hold gets an
// empty one); `problem` tells a damaged file, which is then not used.
FolderSources LoadFolderIndexes(const std::string& path, const std::vector<SourceFolder>& folders,
                                std::optional<std::string>* problem = nullptr);
bool SaveFolderIndexes(const std::string& path, const FolderSources& sources);

} // namespace velmora
