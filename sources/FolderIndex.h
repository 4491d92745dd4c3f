// The pictures of one source folder and everything below it, as read from
// the disk: each folder's own change time, its sub folders and its
// pictures. Kept compact (a few dozen bytes a picture) and in the order the
// rotation takes them, the byte order of the paths below the folder.
//
// A saved index is never trusted over the disk: Check looks at the change
// time of every folder it knows and reads again those that changed, the
// new ones below them, and drops those that are gone.
#pragma once

#include "common/Platform.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

class FolderIndex {
public:
    FolderIndex() = default;
    explicit FolderIndex(std::string root) : root_(std::move(root)) {}
    // A copy builds its own order: the order points into the folders it
    // belongs to.
    FolderIndex(const FolderIndex& other);
    FolderIndex& operator=(const FolderIndex& other);
    FolderIndex(FolderIndex&&) = default;
    FolderIndex& operator=(FolderIndex&&) = default;

    const std::string& Root() const { return root_; }
    // False while the folder itself cannot be read (gone, unplugged,
    // unmounted): it then counts no pictures.
    bool Available() const { return available_; }
    std::size_t Count() const { return order_.size(); }
    // The full path of picture `n` (0 to Count() - 1) in rotation order.
    std::string PathAt(std::size_t n) const;
    // The position of `path` in rotation order; npos when not known.
    std::size_t Find(const std::string& path) const;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Reads the whole tree anew. `progress(pictures so far)` is called now
    // and then; it returns false to stop (the index then stays as it was).
    bool ReadAll(FolderReader& reader, const std::function<bool(std::size_t)>& progress = {});
    // Compares every known folder's change time with the disk and reads
    // again what changed. True when anything did.
    bool Check(FolderReader& reader);
    // Marks a folder (full path) as changed, so the next Check reads it
    // whatever its change time says (a watch reported it).
    void MarkChanged(const std::string& folder);

    // The folders known below the root, the root included, as full paths.
    std::vector<std::string> Folders() const;

    // As lines of the saved index, and back; a wrong line gives false.
    void AppendLines(std::vector<std::string>& lines) const;
    bool TakeLine(const std::string& line);
    // After the lines were taken: the order is built.
    void FinishLoading();

private:
    struct Dir {
        std::int64_t changeTime = 0;
        std::uint64_t identity = 0;
        std::vector<std::string> subfolders; // names, byte order
        std::vector<std::string> pictures;   // names, byte order
    };
    using Dirs = std::map<std::string, Dir>; // by path relative to the root ("" for the root)

    std::string FullPath(const std::string& relative) const;
    // One folder as read: its stamps, its sub folders and its pictures, in
    // byte order (hidden names left out).
    static Dir DirOf(const FolderContent& content);
    // Reads `relative` and what is below it into `dirs`; `seen` holds the
    // identities on the way down, so a link back up is not followed.
    void ReadTree(FolderReader& reader, const std::string& relative, std::vector<std::uint64_t>& seen,
                  Dirs& dirs, const std::function<bool(std::size_t)>& progress, std::size_t& found,
                  bool& stopped);
    bool CheckTree(FolderReader& reader, const std::string& relative, std::vector<std::uint64_t>& seen);
    void DropTree(const std::string& relative);
    void BuildOrder();
    void AppendOrder(const std::string& relative, const Dir& dir);

    std::string root_;
    bool available_ = false;
    Dirs dirs_;
    // Rotation order: the folder and the index of the picture in it.
    std::vector<std::pair<const std::pair<const std::string, Dir>*, std::uint32_t>> order_;
    // While loading: the folder the following lines belong to.
    Dir* loading_ = nullptr;
};

} // namespace velmora
