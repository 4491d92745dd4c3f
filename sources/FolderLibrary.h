// The folders as sources of pictures, kept up to date: the folder list, the
// indexes of their pictures and a worker thread that reads the folders,
// checks them against the disk and follows their changes, so that reading a
// big folder never holds up the window, the tray or the command line.
//
// The thread that owns the object asks for the pictures as a snapshot that
// stays valid while it holds it; the worker publishes a new one whenever a
// folder changed.
#pragma once

#include "common/Platform.h"
#include "sources/FolderList.h"
#include "sources/FolderSources.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

class FolderLibrary {
public:
    // `indexPath` may be empty (no cache folder): the indexes are then not
    // saved. `watcher` may be null: changes are then found by checking the
    // folders now and then.
    FolderLibrary(std::string listPath, std::string indexPath, FolderReader& reader, FolderWatcher* watcher);
    ~FolderLibrary();
    FolderLibrary(const FolderLibrary&) = delete;
    FolderLibrary& operator=(const FolderLibrary&) = delete;

    // Reads the folder list and the saved indexes; what was wrong with
    // either is returned, to be told once.
    std::vector<std::string> Load();
    // Starts the worker: it checks every folder against the disk, reads
    // the new ones and then follows the changes.
    void StartWorker();
    // Checks and reads every folder on the calling thread and saves the
    // indexes (a command line without a running velmora). Safe beside the
    // worker: one refresh runs at a time, so an older one never publishes
    // after a newer one.
    void RefreshNow();

    // Adds or removes a folder and stores the list; the worker reads a new
    // folder at once. Adding a folder on the list again sets its dark mark
    // as asked. See AddFolder and RemoveFolder.
    FolderAdd Add(const std::string& path, bool dark = false);
    bool Remove(const std::string& path);

    std::vector<SourceFolder> Folders() const;
    // The pictures as last published.
    std::shared_ptr<const FolderSources> Pictures() const;
    // Counts one higher each time new pictures are published.
    std::uint64_t Generation() const { return generation_.load(); }

    struct Reading {
        bool active = false;
        // Pictures found so far by the read in progress.
        std::size_t found = 0;
    };
    Reading Progress() const;
    // Set once when the system ran out of watches: changes are then found
    // by reading the folders again every little while. Taken once.
    std::optional<std::string> TakeWatchNotice();

    // How often the worker checks every folder without being told of a
    // change: the long period with working watches, the short one when
    // the watches ran out or a folder is away.
    static constexpr int kCheckEveryMs = 60000;
    static constexpr int kRecheckEveryMs = 5000;

private:
    void WorkerLoop();
    // One pass over every folder: reads or checks it; true when anything
    // was published.
    bool RefreshAll(bool allowStop);
    void Publish(std::vector<std::shared_ptr<const FolderIndex>> indexes);
    void Rewatch();
    bool Stopping() const;

    const std::string listPath_;
    const std::string indexPath_;
    FolderReader& reader_;
    FolderWatcher* watcher_;

    mutable std::mutex mutex_;
    // Held through a whole refresh, from the snapshot to the publishing.
    std::mutex refreshMutex_;
    std::condition_variable wake_;
    std::vector<SourceFolder> folders_;
    std::shared_ptr<const FolderSources> pictures_;
    // Folders a watch reported, to be read again.
    std::set<std::string> changed_;
    bool refreshAll_ = true;
    bool stop_ = false;
    bool watchesRanOut_ = false;
    bool watchNoticeTaken_ = false;

    std::atomic<std::uint64_t> generation_{0};
    std::atomic<bool> reading_{false};
    std::atomic<std::size_t> found_{0};
    std::thread worker_;
};

// "Reading folders: 12,345 pictures so far" ("1 picture so far")
std::string ReadingFoldersText(std::size_t found);
// The user's text for a number with thousands separators ("12,345").
std::string GroupedNumber(std::size_t number);

} // namespace velmora
