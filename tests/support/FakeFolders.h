// A tree of folders in memory behind the FolderReader interface, whose
// change times and readability a test sets, so that the index's checks
// against the disk can be shown without waiting for a file system's clock.
// Paths are written with '/' and stored in the platform's form. Safe to
// change from one thread while another reads.
#pragma once

#include "common/Platform.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace velmora::fakes {

class FakeFolderReader final : public FolderReader {
public:
    FakeFolderReader();
    FolderContent Read(const std::string& folder) override;
    FolderContent Stamp(const std::string& folder) override;

    // Each creates the missing folders above it and changes the change
    // time of the folder whose names changed.
    void AddFile(const std::string& path);
    void AddFolder(const std::string& path);
    void Remove(const std::string& path); // with everything below it
    void Rename(const std::string& from, const std::string& to);
    // A folder that leads to `target` (a symbolic link to a folder).
    void AddLink(const std::string& path, const std::string& target);
    void SetUnreadable(const std::string& folder, bool unreadable);

    // Full Read calls, by folder.
    std::map<std::string, int> reads;

    // Changes since the last call, as a watch reports them: the folders
    // whose names changed.
    std::set<std::string> TakeChangedFolders();
    int TotalReads() const;
    int ReadsOf(const std::string& folder) const;

private:
    struct Node {
        bool folder = false;
        std::int64_t changeTime = 0;
        std::uint64_t identity = 0;
        std::string linkTarget;
    };
    std::string Resolve(const std::string& path) const;
    void Changed(const std::string& folder);
    void EnsureFolder(const std::string& path);

    mutable std::recursive_mutex mutex_;
    std::map<std::string, Node> nodes_;
    std::set<std::string> unreadable_;
    std::set<std::string> changedFolders_;
    std::int64_t clock_ = 0;
    std::uint64_t nextIdentity_ = 1;
};

// Reports the changes of a FakeFolderReader to the folders it watches, as
// a system's watch would; `watchLimit` watches at most.
class FakeFolderWatcher final : public FolderWatcher {
public:
    explicit FakeFolderWatcher(FakeFolderReader& reader, std::size_t watchLimit = 1000000)
        : reader_(reader), limit_(watchLimit) {}
    bool Watch(const std::string& folder) override;
    void Clear() override;
    std::vector<std::string> Wait(int timeoutMs) override;
    void Wake() override;
    std::size_t Watched() const;

private:
    FakeFolderReader& reader_;
    std::size_t limit_;
    mutable std::mutex mutex_;
    std::set<std::string> watched_;
    bool woken_ = false;
};

} // namespace velmora::fakes
