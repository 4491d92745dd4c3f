/*
 * Keeps a map from relative folder path to what that folder held when last read, and a flat list,
 * order_, that numbers the pictures across all folders. A full read fills a fresh map and moves it
 * in; a check compares stamps folder by folder and reads again where they differ; saved lines fill
 * the map without reading folders. When records change, BuildOrder has to follow, because order_
 * holds pointers into the map. TakeLine calls therefore need FinishLoading before positions are
 * asked for.
 */
#include "sources/FolderIndex.h"

#include "sources/PictureRules.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>

namespace velmora {

namespace {

// A folder whose names changed this recently may change again within the
// same tick of its file system's clock, which its change time would not
// show: it is read again at the next check.
constexpr std::int64_t kSettledNs = 2'000'000'000;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The root's relative path is empty and adds no '/': its sub folder a has the key "a", and b below
// that has "a/b". A leading '/' would make lookups in dirs_ miss.
std::string Join(const std::string& relative, const std::string& name) {
    return relative.empty() ? name : relative + '/' + name;
}

// The rotation's order of the entries of one folder: a sub folder sorts as
// its name followed by '/', which puts every path in byte order.
bool SubfolderBefore(const std::string& subfolder, const std::string& picture) {
    const std::size_t common = std::min(subfolder.size(), picture.size());
    const int compared = subfolder.compare(0, common, picture, 0, common);
    if (compared != 0) return compared < 0;
    if (subfolder.size() > picture.size()) return false; // picture is a prefix
    return picture.size() > subfolder.size() ? '/' < picture[subfolder.size()] : true;
}

std::string Slashes(std::string path) {
    if (kDirSeparator != '/') std::replace(path.begin(), path.end(), kDirSeparator, '/');
    return path;
}

template <typename Number>
std::optional<Number> ParseNumber(const std::string& text) {
    // The whole text has to be the number: "12" gives 12, while "12x", an empty text or a value
    // too large for the type gives nullopt.
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

} // namespace

FolderIndex::FolderIndex(const FolderIndex& other)
    : root_(other.root_), available_(other.available_), dirs_(other.dirs_) {
    BuildOrder();
}

FolderIndex& FolderIndex::operator=(const FolderIndex& other) {
    if (this == &other) return *this;
    root_ = other.root_;
    available_ = other.available_;
    dirs_ = other.dirs_;
    // The old pointer led into the records just replaced. Lines taken after this need a new D line
    // first.
    loading_ = nullptr;
    BuildOrder();
    return *this;
}

FolderIndex::Dir FolderIndex::DirOf(const FolderContent& content) {
    Dir dir;
    // A time less than two seconds old is stored as 0, which CheckTree never takes for unchanged:
    // changed 1.5 seconds ago gives 0, changed 3 seconds ago keeps its time. A time ahead of the
    // clock gives a negative difference and so 0 as well.
    dir.changeTime = NowNs() - content.changeTime < kSettledNs ? 0 : content.changeTime;
    dir.identity = content.identity;
    std::vector<std::string> files;
    for (const FolderItem& item : content.items) {
        if (item.hidden || IsDotName(item.name)) continue;
        if (item.kind == FolderItem::Kind::Folder)
            dir.subfolders.push_back(item.name);
        else if (item.kind == FolderItem::Kind::File)
            files.push_back(item.name);
    }
    // CheckTree searches these names with binary_search and AppendOrder merges them, so both need
    // them sorted.
    std::sort(dir.subfolders.begin(), dir.subfolders.end());
    dir.pictures = PictureNames(std::move(files));
    return dir;
}

std::string FolderIndex::FullPath(const std::string& relative) const {
    if (relative.empty()) return root_;
    std::string path = root_;
    if (!path.ends_with(kDirSeparator)) path += kDirSeparator;
    for (const char c : relative) path += c == '/' ? kDirSeparator : c;
    return path;
}

std::string FolderIndex::PathAt(std::size_t n) const {
    if (n >= order_.size()) return {};
    const auto& [dir, picture] = order_[n];
    return FullPath(Join(dir->first, dir->second.pictures[picture]));
}

std::size_t FolderIndex::Find(const std::string& path) const {
    std::string prefix = root_;
    // The separator is part of the prefix, so that with the root /pics the path /pics2/a.png is
    // refused.
    if (!prefix.ends_with(kDirSeparator)) prefix += kDirSeparator;
    if (!path.starts_with(prefix)) return npos;
    const std::string wanted = Slashes(path.substr(prefix.size()));
    // Binary search between low and high, high not included. It needs order_ in the order that
    // compare gives the joined paths. Of 5 pictures it looks at position 2 first, then at 1 or 4.
    std::size_t low = 0, high = order_.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const auto& [dir, picture] = order_[mid];
        const std::string relative = Join(dir->first, dir->second.pictures[picture]);
        const int compared = relative.compare(wanted);
        if (compared == 0) return mid;
        if (compared < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return npos;
}

// Depth first: a folder's record and its share of the total are in place before its sub folders
// are read. Once `progress` returns false, `stopped` ends every pending call and `dirs` is left
// incomplete, so the caller has to discard it.
void FolderIndex::ReadTree(FolderReader& reader, const std::string& relative,
                           std::vector<std::uint64_t>& seen, Dirs& dirs,
                           const std::function<bool(std::size_t)>& progress, std::size_t& found,
                           bool& stopped) {
    if (stopped) return;
    const FolderContent content = reader.Read(FullPath(relative));
    if (!content.readable) {
        // A sub folder that cannot be read holds no pictures; the root's
        // caller looks at readability itself.
        if (!relative.empty()) dirs[relative] = Dir{};
        return;
    }
    // An identity of 0 takes no part in the loop test. Others are removed again on the way out, so
    // a folder reached through two separate branches is read in both, and only a way back to a
    // folder above is cut.
    if (content.identity != 0) {
        if (std::find(seen.begin(), seen.end(), content.identity) != seen.end()) return; // a loop
        seen.push_back(content.identity);
    }
    Dir dir = DirOf(content);
    found += dir.pictures.size();
    const std::vector<std::string> subfolders = dir.subfolders;
    dirs[relative] = std::move(dir);
    if (progress && !progress(found)) {
        stopped = true;
        return;
    }
    for (const std::string& name : subfolders)
        ReadTree(reader, Join(relative, name), seen, dirs, progress, found, stopped);
    if (content.identity != 0) seen.pop_back();
}

bool FolderIndex::ReadAll(FolderReader& reader, const std::function<bool(std::size_t)>& progress) {
    Dirs dirs;
    std::vector<std::uint64_t> seen;
    std::size_t found = 0;
    bool stopped = false;
    ReadTree(reader, "", seen, dirs, progress, found, stopped);
    if (stopped) return false;
    // Asked before the map is moved away. An unreadable root left no record: the index becomes
    // empty and unavailable, yet the read counts as finished and gives true.
    available_ = dirs.count("") != 0;
    dirs_ = std::move(dirs);
    BuildOrder();
    return true;
}

void FolderIndex::DropTree(const std::string& relative) {
    if (relative.empty()) {
        dirs_.clear();
        return;
    }
    const std::string below = relative + '/';
    for (auto it = dirs_.lower_bound(relative); it != dirs_.end();) {
        if (it->first != relative && !it->first.starts_with(below)) break;
        it = dirs_.erase(it);
    }
}

// Reads a folder's items only when its stamps do not match. With a and b known and a and c on the
// disk, b is dropped, a is checked against its own record and c is read by ReadTree.
bool FolderIndex::CheckTree(FolderReader& reader, const std::string& relative,
                            std::vector<std::uint64_t>& seen) {
    const auto known = dirs_.find(relative);
    // A sub folder listed by name but without a record is one ReadTree did not follow, because it
    // led back to a folder above.
    if (known == dirs_.end()) return false;
    const FolderContent stamp = reader.Stamp(FullPath(relative));
    // A change time of 0 never counts as equal, not even to a stored 0. A different identity means
    // that another folder is taken to stand at this path, whatever its time says.
    if (!stamp.readable || stamp.changeTime == 0 || stamp.changeTime != known->second.changeTime ||
        stamp.identity != known->second.identity) {
        // Read it again with everything below it that is new; known sub
        // folders keep their own records and are checked below.
        Dirs fresh;
        std::size_t found = 0;
        bool stopped = false;
        const FolderContent content = reader.Read(FullPath(relative));
        if (!content.readable) {
            // Worked out before DropTree erases the record that `known` points to.
            const bool held = !known->second.pictures.empty() || !known->second.subfolders.empty();
            DropTree(relative);
            // The empty record has change time 0, so later checks try to read the folder again.
            if (!relative.empty()) dirs_[relative] = Dir{};
            return held || relative.empty();
        }
        Dir dir = DirOf(content);
        // A folder read again only because its change time was not settled
        // may hold what it held: that is no change.
        bool changed = known->second.pictures != dir.pictures || known->second.subfolders != dir.subfolders;
        const std::vector<std::string> before = known->second.subfolders;
        for (const std::string& name : before)
            if (!std::binary_search(dir.subfolders.begin(), dir.subfolders.end(), name))
                DropTree(Join(relative, name));
        const std::vector<std::string> subfolders = dir.subfolders;
        dirs_[relative] = std::move(dir);
        if (content.identity != 0) seen.push_back(content.identity);
        for (const std::string& name : subfolders) {
            const std::string child = Join(relative, name);
            if (dirs_.count(child) != 0) {
                // The call stands left of ||, so the sub folder is checked even when a change is
                // already known.
                changed = CheckTree(reader, child, seen) || changed;
                continue;
            }
            ReadTree(reader, child, seen, fresh, {}, found, stopped);
            changed = true;
        }
        if (content.identity != 0) seen.pop_back();
        for (auto& [path, record] : fresh) dirs_[path] = std::move(record);
        return changed;
    }
    bool changed = false;
    // Pushed for an unchanged folder too, since a new folder found further down may be a link back
    // to this one.
    if (stamp.identity != 0) seen.push_back(stamp.identity);
    const std::vector<std::string> subfolders = known->second.subfolders;
    for (const std::string& name : subfolders)
        changed = CheckTree(reader, Join(relative, name), seen) || changed;
    if (stamp.identity != 0) seen.pop_back();
    return changed;
}

bool FolderIndex::Check(FolderReader& reader) {
    if (!available_ || dirs_.empty()) {
        // Gone at the last look (or never read): it may be back.
        const bool wasAvailable = available_;
        const std::size_t before = order_.size();
        ReadAll(reader);
        return available_ != wasAvailable || order_.size() != before;
    }
    std::vector<std::uint64_t> seen;
    const bool changed = CheckTree(reader, "", seen);
    // order_ still fits here: a folder read again with the same names was rewritten in its own map
    // entry, so pointers and picture positions hold.
    if (!changed) return false;
    available_ = dirs_.count("") != 0 && reader.Stamp(root_).readable;
    if (!available_) dirs_.clear();
    BuildOrder();
    return true;
}

void FolderIndex::MarkChanged(const std::string& folder) {
    std::string prefix = root_;
    if (folder == root_) {
        if (auto it = dirs_.find(""); it != dirs_.end()) it->second.changeTime = 0;
        return;
    }
    if (!prefix.ends_with(kDirSeparator)) prefix += kDirSeparator;
    if (!folder.starts_with(prefix)) return;
    if (auto it = dirs_.find(Slashes(folder.substr(prefix.size()))); it != dirs_.end())
        it->second.changeTime = 0;
}

std::vector<std::string> FolderIndex::Folders() const {
    std::vector<std::string> folders;
    folders.reserve(dirs_.size());
    for (const auto& [relative, dir] : dirs_) folders.push_back(FullPath(relative));
    return folders;
}

void FolderIndex::AppendOrder(const std::string& relative, const Dir& dir) {
    // The address of the whole entry is kept, since paths need its key as well as its names.
    // Entries of a std::map stay in place while others are added or erased.
    const auto* self = &*dirs_.find(relative);
    std::size_t s = 0, p = 0;
    // Merges two sorted lists: pictures a.png and c.png with the sub folder b give a.png, then
    // everything below b, then c.png.
    while (s < dir.subfolders.size() || p < dir.pictures.size()) {
        if (s < dir.subfolders.size() &&
            (p == dir.pictures.size() || SubfolderBefore(dir.subfolders[s], dir.pictures[p]))) {
            const std::string child = Join(relative, dir.subfolders[s++]);
            if (const auto found = dirs_.find(child); found != dirs_.end()) AppendOrder(child, found->second);
        } else {
            order_.emplace_back(self, static_cast<std::uint32_t>(p++));
        }
    }
}

void FolderIndex::BuildOrder() {
    order_.clear();
    const auto top = dirs_.find("");
    if (top == dirs_.end()) return;
    std::size_t total = 0;
    for (const auto& [relative, dir] : dirs_) total += dir.pictures.size();
    order_.reserve(total);
    AppendOrder("", top->second);
    order_.shrink_to_fit();
}

// Lines: "D <change time> <identity> <relative path>" for a folder, then
// "S <name>" for each sub folder and "P <name>" for each picture; fields
// are separated by tabs.
void FolderIndex::AppendLines(std::vector<std::string>& lines) const {
    for (const auto& [relative, dir] : dirs_) {
        // The path comes last because TakeLine splits at the first two tabs only, so it may hold
        // tabs itself. For the root it is empty and the line ends in a tab.
        lines.push_back("D\t" + std::to_string(dir.changeTime) + '\t' + std::to_string(dir.identity) + '\t' +
                        relative);
        for (const std::string& name : dir.subfolders) lines.push_back("S\t" + name);
        for (const std::string& name : dir.pictures) lines.push_back("P\t" + name);
    }
}

bool FolderIndex::TakeLine(const std::string& line) {
    if (line.size() < 2 || line[1] != '\t') return false;
    const std::string rest = line.substr(2);
    switch (line[0]) {
    case 'D': {
        const std::size_t first = rest.find('\t');
        // Without a first tab npos is passed on; npos + 1 would wrap to 0 and search from the
        // start again.
        const std::size_t second = first == std::string::npos ? first : rest.find('\t', first + 1);
        if (second == std::string::npos) return false;
        // For the rest "500", tab, "7", tab, "a/b" the tabs are at 3 and 5: the time is 500, the
        // identity is the one character at 4, and the path starts at 6.
        const std::optional<std::int64_t> changeTime = ParseNumber<std::int64_t>(rest.substr(0, first));
        const std::optional<std::uint64_t> identity =
            ParseNumber<std::uint64_t>(rest.substr(first + 1, second - first - 1));
        if (!changeTime || !identity) return false;
        Dir& dir = dirs_[rest.substr(second + 1)];
        dir.changeTime = *changeTime;
        dir.identity = *identity;
        loading_ = &dir;
        return true;
    }
    case 'S':
        // A name before the first D line has no folder to belong to.
        if (!loading_ || rest.empty()) return false;
        loading_->subfolders.push_back(rest);
        return true;
    case 'P':
        if (!loading_ || rest.empty()) return false;
        loading_->pictures.push_back(rest);
        return true;
    default:
        return false;
    }
}

void FolderIndex::FinishLoading() {
    loading_ = nullptr;
    // Without a record for the root the index stays unavailable, and the next Check reads the
    // whole tree.
    available_ = dirs_.count("") != 0;
    for (auto& [relative, dir] : dirs_) {
        std::sort(dir.subfolders.begin(), dir.subfolders.end());
        std::sort(dir.pictures.begin(), dir.pictures.end());
    }
    BuildOrder();
}

} // namespace velmora
