/*
 * Keeps a flat map from full path to node instead of a real tree, so what lies in a folder is
 * found by comparing path prefixes. Adding, removing and renaming end in Changed, which moves a
 * private clock on, stamps the folder and puts its name in a pending set. The watcher's Wait polls
 * that set, empties it and passes on the folders it watches. Read calls Stamp while it holds the
 * reader's mutex, so that mutex has to be recursive.
 */
#include "tests/support/FakeFolders.h"

#include "common/FileOps.h"
#include "tests/support/TempDir.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace velmora::fakes {

namespace {

std::string Parent(const std::string& path) { return ParentFolder(path); }

// Walks back from the end to the last separator: "a/b.txt" stops at index 2 and gives "b.txt". A
// path without a separator comes back whole.
std::string NameOf(const std::string& path) {
    std::size_t slash = path.size();
    while (slash > 0 && !IsDirSeparator(path[slash - 1])) --slash;
    return path.substr(slash);
}

// The separator test keeps siblings with a common prefix apart: "/a/bc" is not below "/a/b",
// because the character at index 4 is 'c'. A folder is not below itself.
bool Below(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           IsDirSeparator(path[folder.size()]);
}

} // namespace

// Change times long settled: a year after the epoch, one second a change.
FakeFolderReader::FakeFolderReader() : clock_(365LL * 24 * 3600 * 1'000'000'000) {}

// Expects the caller to hold the mutex and `folder` to be in the stored form. Each call gives a
// time one second later than the last, so two changes never share a change time. A folder without
// a node is still noted as changed.
void FakeFolderReader::Changed(const std::string& folder) {
    clock_ += 1'000'000'000;
    auto found = nodes_.find(folder);
    if (found != nodes_.end()) found->second.changeTime = clock_;
    changedFolders_.insert(folder);
}

std::set<std::string> FakeFolderReader::TakeChangedFolders() {
    std::lock_guard lock(mutex_);
    // Swapping hands over the names and leaves the set empty under one lock, so a change is
    // reported once.
    std::set<std::string> changed;
    changed.swap(changedFolders_);
    return changed;
}

int FakeFolderReader::ReadsOf(const std::string& folder) const {
    std::lock_guard lock(mutex_);
    const auto found = reads.find(NativePath(folder));
    return found == reads.end() ? 0 : found->second;
}

void FakeFolderReader::EnsureFolder(const std::string& path) {
    if (nodes_.count(path) != 0) return;
    const std::string parent = Parent(path);
    // Recursion goes upwards until a folder exists or the parent is the path itself, empty or ".".
    // Parents are thus made first, and Changed below finds the parent's node to stamp.
    if (parent != path && !parent.empty() && parent != ".") EnsureFolder(parent);
    Node node;
    node.folder = true;
    node.identity = nextIdentity_++;
    node.changeTime = clock_;
    nodes_[path] = node;
    Changed(parent);
}

void FakeFolderReader::AddFolder(const std::string& path) {
    std::lock_guard lock(mutex_);
    EnsureFolder(NativePath(path));
}

void FakeFolderReader::AddFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    const std::string native = NativePath(path);
    EnsureFolder(Parent(native));
    nodes_[native] = Node{};
    Changed(Parent(native));
}

void FakeFolderReader::AddLink(const std::string& path, const std::string& target) {
    std::lock_guard lock(mutex_);
    const std::string native = NativePath(path);
    EnsureFolder(Parent(native));
    Node node;
    // A link counts as a folder, so Read lists it as one; its own change time and identity stay 0,
    // since Stamp looks at the target.
    node.folder = true;
    node.linkTarget = NativePath(target);
    nodes_[native] = node;
    Changed(Parent(native));
}

void FakeFolderReader::Remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    const std::string native = NativePath(path);
    for (auto it = nodes_.begin(); it != nodes_.end();)
        it = it->first == native || Below(it->first, native) ? nodes_.erase(it) : std::next(it);
    Changed(Parent(native));
}

void FakeFolderReader::Rename(const std::string& from, const std::string& to) {
    std::lock_guard lock(mutex_);
    const std::string source = NativePath(from), target = NativePath(to);
    // Moved entries are collected apart and put back after the loop, so the walk can't meet them
    // again under their new names. Renaming "/a" to "/c" turns "/a/x" into "/c" + "/x". Nodes keep
    // their identity and change time; just the two parents are stamped.
    std::map<std::string, Node> moved;
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        if (it->first == source || Below(it->first, source)) {
            moved[target + it->first.substr(source.size())] = it->second;
            it = nodes_.erase(it);
        } else {
            ++it;
        }
    }
    nodes_.insert(moved.begin(), moved.end());
    Changed(Parent(source));
    Changed(Parent(target));
}

void FakeFolderReader::SetUnreadable(const std::string& folder, bool unreadable) {
    std::lock_guard lock(mutex_);
    if (unreadable)
        unreadable_.insert(NativePath(folder));
    else
        unreadable_.erase(NativePath(folder));
}

std::string FakeFolderReader::Resolve(const std::string& path) const {
    std::string resolved = path;
    // One link is replaced per hop, then the search starts again, as the new path may lead through
    // another link: with "/l" leading to "/a", "/l/x" becomes "/a/x". The cap of 40 ends links
    // that form a circle.
    for (int hops = 0; hops < 40; ++hops) {
        bool replaced = false;
        for (const auto& [name, node] : nodes_) {
            if (node.linkTarget.empty()) continue;
            if (resolved == name || Below(resolved, name)) {
                resolved = node.linkTarget + resolved.substr(name.size());
                replaced = true;
                break;
            }
        }
        if (!replaced) break;
    }
    return resolved;
}

FolderContent FakeFolderReader::Stamp(const std::string& folder) {
    std::lock_guard lock(mutex_);
    FolderContent content;
    const std::string resolved = Resolve(folder);
    const auto found = nodes_.find(resolved);
    if (found == nodes_.end() || !found->second.folder) {
        content.errorCode = found == nodes_.end() ? ENOENT : ENOTDIR;
        return content;
    }
    // Checked on the resolved path, so a folder marked unreadable also fails when reached through
    // a link.
    if (unreadable_.count(resolved) != 0) {
        content.errorCode = EACCES;
        return content;
    }
    content.readable = true;
    content.changeTime = found->second.changeTime;
    content.identity = found->second.identity;
    return content;
}

FolderContent FakeFolderReader::Read(const std::string& folder) {
    std::lock_guard lock(mutex_);
    FolderContent content = Stamp(folder);
    if (!content.readable) return content;
    // Counted after the check above, so failed reads and plain Stamp calls don't add to the count.
    ++reads[folder];
    const std::string resolved = Resolve(folder);
    for (const auto& [name, node] : nodes_) {
        // Below also accepts deeper entries; comparing the parent keeps the direct children.
        if (!Below(name, resolved) || Parent(name) != resolved) continue;
        FolderItem item;
        item.name = NameOf(name);
        item.kind = node.folder ? FolderItem::Kind::Folder : FolderItem::Kind::File;
        content.items.push_back(item);
    }
    return content;
}

int FakeFolderReader::TotalReads() const {
    std::lock_guard lock(mutex_);
    int total = 0;
    for (const auto& [folder, count] : reads) total += count;
    return total;
}

bool FakeFolderWatcher::Watch(const std::string& folder) {
    std::lock_guard lock(mutex_);
    // Tested before inserting: with a limit of 2, the third folder is refused and a limit of 0
    // refuses all.
    if (watched_.size() >= limit_) return false;
    watched_.insert(folder);
    return true;
}

void FakeFolderWatcher::Clear() {
    std::lock_guard lock(mutex_);
    watched_.clear();
}

std::size_t FakeFolderWatcher::Watched() const {
    std::lock_guard lock(mutex_);
    return watched_.size();
}

void FakeFolderWatcher::Wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
}

// Returns the watched folders that changed, or an empty list on a wake or a timeout. Changes to
// folders not watched at that moment are taken from the reader too and dropped, so a later Watch
// doesn't bring them back.
std::vector<std::string> FakeFolderWatcher::Wait(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard lock(mutex_);
            // A wake is used up by one Wait and may come before it starts. It goes ahead of
            // changes, which stay in the reader for the next call.
            if (woken_) {
                woken_ = false;
                return {};
            }
        }
        std::vector<std::string> changed;
        for (const std::string& folder : reader_.TakeChangedFolders()) {
            std::lock_guard lock(mutex_);
            if (watched_.count(folder) != 0) changed.push_back(folder);
        }
        if (!changed.empty()) return changed;
        // No lock is held while sleeping, so other threads can call Wake, Watch or change the
        // tree.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

} // namespace velmora::fakes
