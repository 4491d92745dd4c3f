/*
 * Keeps the changes in a queue, oldest first, with at_ as the cursor on the current one. Record
 * cuts off what follows the cursor and appends; Back and Forward only move the cursor, and Ahead
 * looks without moving it. While there are entries, at_ is below their number; without entries it
 * is 0. Lines and FromLines turn queue and cursor into text records and back, which LoadHistory
 * and SaveHistory pass through the stored-lines file.
 */
#include "sources/History.h"

#include "sources/StoredLines.h"

#include <algorithm>
#include <charconv>

namespace velmora {

namespace {

constexpr char kHeader[] = "velmora history 1";

// A picture as one field: "F" and the path for a folder picture, "L", the
// list position, a blank and the path for a list entry; pictures of one
// change are separated by tabs.
std::string Field(const ShownPicture& picture) {
    // List position 12 with path "/a b.png" gives "L12 /a b.png".
    std::string field(1, picture.fromFolder ? 'F' : 'L');
    if (!picture.fromFolder) field.append(std::to_string(picture.listPosition)).append(1, ' ');
    field.append(picture.path);
    return field;
}

std::optional<ShownPicture> ParseField(const std::string& field) {
    if (field.size() < 2) return std::nullopt;
    ShownPicture picture;
    if (field[0] == 'F') {
        picture.fromFolder = true;
        picture.path = field.substr(1);
        return picture;
    }
    if (field[0] != 'L') return std::nullopt;
    // The first blank ends the number, so blanks within the path survive.
    const std::size_t blank = field.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    const auto [end, error] = std::from_chars(field.data() + 1, field.data() + blank, picture.listPosition);
    // The number must fill the whole space up to the blank: "L1x /a" is refused.
    if (error != std::errc() || end != field.data() + blank) return std::nullopt;
    picture.path = field.substr(blank + 1);
    return picture;
}

} // namespace

void History::Record(ShownSet shown) {
    // A path with a tab or a line break cannot be a field of the file.
    std::erase_if(shown, [](const ShownPicture& picture) {
        // The explicit length 4 keeps the NUL in the set of refused characters; without it the
        // string would stop before it.
        return picture.path.empty() ||
               picture.path.find_first_of(std::string("\t\r\n\0", 4)) != std::string::npos;
    });
    // When no picture is left, the changes ahead stay as they are.
    if (shown.empty()) return;
    // With five entries and at_ 2, entries 0 to 2 stay and the new one becomes entry 3.
    if (!entries_.empty())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, entries_.end());
    entries_.push_back(std::move(shown));
    while (entries_.size() > kHistoryBack + 1) entries_.pop_front();
    // Set after the trimming, because taking entries off the front shifts the positions.
    at_ = entries_.size() - 1;
}

std::optional<ShownSet> History::Back() {
    if (entries_.empty() || at_ == 0) return std::nullopt;
    return entries_[--at_];
}

std::optional<ShownSet> History::Ahead() const {
    if (!CanGoForward()) return std::nullopt;
    return entries_[at_ + 1];
}

std::optional<ShownSet> History::Forward() {
    if (!CanGoForward()) return std::nullopt;
    return entries_[++at_];
}

void History::DropCurrent(const std::string& path) {
    if (entries_.empty() || entries_[at_].empty() || entries_[at_].front().path != path) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at_));
    // When the last entry was erased, at_ points past the end: of four entries with at_ 3, three
    // remain and at_ becomes 2.
    if (at_ > 0 && at_ >= entries_.size()) --at_;
    if (entries_.empty()) at_ = 0;
}

std::optional<ShownSet> History::Current() const {
    if (entries_.empty()) return std::nullopt;
    return entries_[at_];
}

std::vector<ShownSet> History::Earlier() const {
    std::vector<ShownSet> earlier;
    // The counter stays one above the entry it reads, so the unsigned value can end at 0; at_ 3
    // gives entries 2, 1, 0.
    for (std::size_t i = std::min(at_, entries_.size()); i > 0; --i) earlier.push_back(entries_[i - 1]);
    return earlier;
}

// The first record is "at N", the position of the current change; one
// record per change follows, oldest first.
std::vector<std::string> History::Lines() const {
    std::vector<std::string> lines{"at " + std::to_string(at_)};
    for (const ShownSet& shown : entries_) {
        std::string line;
        for (const ShownPicture& picture : shown) {
            if (!line.empty()) line.append(1, '\t');
            line.append(Field(picture));
        }
        lines.push_back(line);
    }
    return lines;
}

bool History::FromLines(const std::vector<std::string>& lines) {
    entries_.clear();
    at_ = 0;
    // No records at all means an empty history, not damage.
    if (lines.empty()) return true;
    if (!lines[0].starts_with("at ")) return false;
    std::size_t at = 0;
    const auto [end, error] = std::from_chars(lines[0].data() + 3, lines[0].data() + lines[0].size(), at);
    if (error != std::errc() || end != lines[0].data() + lines[0].size()) return false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        ShownSet shown;
        std::size_t start = 0;
        // The "<=" lets an empty line or a trailing tab yield an empty field, which ParseField
        // refuses.
        while (start <= lines[i].size()) {
            const std::size_t tab = std::min(lines[i].find('\t', start), lines[i].size());
            const std::optional<ShownPicture> picture = ParseField(lines[i].substr(start, tab - start));
            if (!picture) {
                entries_.clear();
                return false;
            }
            shown.push_back(*picture);
            start = tab + 1;
        }
        entries_.push_back(std::move(shown));
    }
    // The cursor must name an entry: three changes allow 0 to 2, an empty history only 0. at_ is
    // set after this check, so a refused text leaves an empty history with at_ 0.
    if (entries_.empty() ? at != 0 : at >= entries_.size()) {
        entries_.clear();
        return false;
    }
    at_ = at;
    return true;
}

History LoadHistory(const std::string& path, std::optional<std::string>* problem) {
    StoredLines stored = ReadStoredLines(path, kHeader, "history");
    History history;
    // A problem found while reading the file takes precedence over one found in its records.
    if (!history.FromLines(stored.lines) && !stored.problem)
        stored.problem = DamagedFileText("history", path, "a record is not a change");
    if (problem) *problem = stored.problem;
    return history;
}

bool SaveHistory(const std::string& path, const History& history) {
    return WriteStoredLines(path, kHeader, history.Lines());
}

} // namespace velmora
