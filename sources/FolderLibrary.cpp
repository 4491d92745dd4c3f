/*
 * Runs a worker thread that keeps the picture indexes of a stored folder list in step with the
 * disk. Add and Remove change the list under mutex_ and wake the worker; each pass copies the
 * current indexes, reads or checks them, and publishes changes as a new FolderSources with a
 * higher generation_. The worker compares that number to learn when watches have to be set again,
 * then waits for reports, a wake-up or the end of its period. refreshMutex_ is taken before
 * mutex_, and mutex_ is not held while a pass reads folders.
 */
#include "sources/FolderLibrary.h"

#include "common/FileOps.h"

#include <algorithm>
#include <chrono>

namespace velmora {

std::string GroupedNumber(std::size_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in 12345 that is i = 2,
        // giving 12,345. Without i > 0, 123 would become ,123.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string ReadingFoldersText(std::size_t found) {
    return "Reading folders: " + GroupedNumber(found) + (found == 1 ? " picture so far" : " pictures so far");
}

FolderLibrary::FolderLibrary(std::string listPath, std::string indexPath, FolderReader& reader,
                             FolderWatcher* watcher)
    : listPath_(std::move(listPath)),
      indexPath_(std::move(indexPath)),
      reader_(reader),
      watcher_(watcher),
      pictures_(std::make_shared<FolderSources>()) {}

FolderLibrary::~FolderLibrary() {
    {
        // Set under the lock, so that a worker between testing stop_ and sleeping on wake_ cannot
        // miss it. It may instead be in the watcher's Wait, which wake_ does not reach, so both
        // are woken. The join keeps the members alive until the worker has finished with them.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (watcher_) watcher_->Wake();
    if (worker_.joinable()) worker_.join();
}

std::vector<std::string> FolderLibrary::Load() {
    std::vector<std::string> problems;
    FolderListFile list = LoadFolderList(listPath_);
    if (list.problem) problems.push_back(*list.problem);
    std::optional<std::string> indexProblem;
    auto pictures =
        std::make_shared<FolderSources>(LoadFolderIndexes(indexPath_, list.folders, &indexProblem));
    // A damaged index is only a cache: the folders are read again, unasked.
    std::lock_guard lock(mutex_);
    folders_ = std::move(list.folders);
    pictures_ = std::move(pictures);
    refreshAll_ = true;
    ++generation_;
    return problems;
}

void FolderLibrary::StartWorker() {
    if (worker_.joinable()) return;
    worker_ = std::thread([this] { WorkerLoop(); });
}

void FolderLibrary::RefreshNow() { RefreshAll(false); }

bool FolderLibrary::Stopping() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

FolderAdd FolderLibrary::Add(const std::string& path, bool dark) {
    FolderAdd add;
    {
        std::lock_guard lock(mutex_);
        // AddFolder edits a copy, so folders_ is still the old list when the save fails. The lock
        // is held until the copy replaces it; otherwise two calls could start from the same list
        // and one change would be lost.
        std::vector<SourceFolder> folders = folders_;
        add = AddFolder(folders, path, reader_, dark);
        if (add.result != FolderAddResult::Added && add.result != FolderAddResult::Remarked) return add;
        std::error_code error;
        if (!SaveFolderList(listPath_, folders)) {
            add.result = FolderAddResult::NotSaved;
            add.errorCode = LastSystemError().value();
            return add;
        }
        folders_ = std::move(folders);
        // A new mark needs no reading: the pictures are the same.
        if (add.result == FolderAddResult::Remarked) return add;
        refreshAll_ = true;
    }
    wake_.notify_all();
    if (watcher_) watcher_->Wake();
    return add;
}

bool FolderLibrary::Remove(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        std::vector<SourceFolder> folders = folders_;
        // False stands both for a folder not on the list and for a failed save;
        // FolderNotRemovedText tells them apart.
        if (!RemoveFolder(folders, path) || !SaveFolderList(listPath_, folders)) return false;
        folders_ = std::move(folders);
        // The removed folder's pictures leave the rotation at once.
        auto pictures = std::make_shared<FolderSources>();
        // A new set is filled instead of cutting down the old one, which callers may still hold.
        for (const auto& index : pictures_->indexes)
            if (std::any_of(folders_.begin(), folders_.end(),
                            [&](const SourceFolder& folder) { return folder.path == index->Root(); }))
                pictures->indexes.push_back(index);
        pictures_ = std::move(pictures);
        ++generation_;
        refreshAll_ = true;
    }
    wake_.notify_all();
    if (watcher_) watcher_->Wake();
    return true;
}

std::vector<SourceFolder> FolderLibrary::Folders() const {
    std::lock_guard lock(mutex_);
    return folders_;
}

std::shared_ptr<const FolderSources> FolderLibrary::Pictures() const {
    std::lock_guard lock(mutex_);
    return pictures_;
}

FolderLibrary::Reading FolderLibrary::Progress() const { return Reading{reading_.load(), found_.load()}; }

std::optional<std::string> FolderLibrary::TakeWatchNotice() {
    std::lock_guard lock(mutex_);
    if (!watchesRanOut_ || watchNoticeTaken_) return std::nullopt;
    watchNoticeTaken_ = true;
    return std::string(
        "The system has no more watches for folder changes; velmora now reads the folders "
        "again every few seconds to find new pictures.");
}

void FolderLibrary::Publish(std::vector<std::shared_ptr<const FolderIndex>> indexes) {
    auto pictures = std::make_shared<FolderSources>();
    pictures->indexes = std::move(indexes);
    std::lock_guard lock(mutex_);
    pictures_ = std::move(pictures);
    // Raised after pictures_ is set: whoever sees the new number and then calls Pictures gets this
    // snapshot or a later one.
    ++generation_;
}

bool FolderLibrary::RefreshAll(bool allowStop) {
    std::lock_guard refreshing(refreshMutex_);
    std::vector<SourceFolder> folders;
    std::shared_ptr<const FolderSources> before;
    std::set<std::string> changed;
    {
        std::lock_guard lock(mutex_);
        folders = folders_;
        before = pictures_;
        // Takes the reports and leaves the set empty; those that arrive during this pass wait for
        // the next.
        changed.swap(changed_);
        refreshAll_ = false;
    }
    std::vector<std::shared_ptr<const FolderIndex>> indexes;
    for (const SourceFolder& folder : folders) {
        const FolderIndex* known = before->IndexOf(folder.path);
        // A known index is copied because readers share the published one. A folder without an
        // index starts empty and takes the full read below.
        indexes.push_back(known ? std::make_shared<FolderIndex>(*known)
                                : std::make_shared<FolderIndex>(folder.path));
    }
    bool anything = false;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        auto index = std::const_pointer_cast<FolderIndex>(indexes[i]);
        bool changedNow = false;
        if (!index->Available() && index->Count() == 0) {
            reading_ = true;
            // The pictures of the folders before this one, so that the number keeps growing
            // through the pass: after 1200 of them, 34 found here make found_ 1234.
            const std::size_t earlier = [&] {
                std::size_t count = 0;
                for (std::size_t j = 0; j < i; ++j) count += indexes[j]->Count();
                return count;
            }();
            found_ = earlier;
            const bool wasAvailable = index->Available();
            const bool finished = index->ReadAll(reader_, [&](std::size_t found) {
                found_ = earlier + found;
                return !(allowStop && Stopping());
            });
            reading_ = false;
            if (!finished) return anything;
            changedNow = index->Available() != wasAvailable || index->Count() != 0;
        } else {
            // Every report is offered to every index, since MarkChanged ignores folders it does
            // not know.
            for (const std::string& folder : changed) index->MarkChanged(folder);
            changedNow = index->Check(reader_);
        }
        if (changedNow) {
            anything = true;
            Publish(indexes);
        }
    }
    // A new folder that cannot be read reports no change of its own; comparing the sizes gets it
    // into the published set all the same.
    if (before->indexes.size() != indexes.size()) {
        anything = true;
        Publish(indexes);
    }
    if (anything && !indexPath_.empty()) {
        FolderSources saved;
        saved.indexes = indexes;
        SaveFolderIndexes(indexPath_, saved);
    }
    return anything;
}

void FolderLibrary::Rewatch() {
    if (!watcher_) return;
    // Watching a folder again is harmless, and the watches of folders that
    // are gone end by themselves: no watch is dropped, so no change falls
    // between an old watch and a new one.
    const std::shared_ptr<const FolderSources> pictures = Pictures();
    for (const auto& index : pictures->indexes) {
        for (const std::string& folder : index->Folders()) {
            if (watcher_->Watch(folder)) continue;
            std::lock_guard lock(mutex_);
            // Nothing sets this back, so the worker keeps to the short period from here on.
            watchesRanOut_ = true;
            return;
        }
    }
}

void FolderLibrary::WorkerLoop() {
    // The largest possible number, so the first pass always sets watches. If Load made the
    // generation 1 and that pass publishes once, watches are set at 2, and a second pass without
    // changes goes on to wait.
    std::uint64_t watched = ~std::uint64_t{0};
    while (!Stopping()) {
        RefreshAll(true);
        if (Stopping()) return;
        if (generation_.load() != watched) {
            Rewatch();
            watched = generation_.load();
            // What changed between the reading and the new watches is
            // found by one more look.
            continue;
        }
        bool shortPeriod = false;
        {
            std::lock_guard lock(mutex_);
            shortPeriod = watchesRanOut_ || watcher_ == nullptr ||
                          std::any_of(pictures_->indexes.begin(), pictures_->indexes.end(),
                                      [](const auto& index) { return !index->Available(); });
        }
        const int period = shortPeriod ? kRecheckEveryMs : kCheckEveryMs;
        if (watcher_) {
            // Waits without mutex_, so that other threads can use the library meanwhile.
            std::vector<std::string> changes = watcher_->Wait(period);
            std::lock_guard lock(mutex_);
            changed_.insert(changes.begin(), changes.end());
        } else {
            std::unique_lock lock(mutex_);
            // Testing refreshAll_ catches an Add or Remove that came before the wait began and
            // whose notification would otherwise be lost.
            wake_.wait_for(lock, std::chrono::milliseconds(period), [this] { return stop_ || refreshAll_; });
        }
    }
}

} // namespace velmora
