// What the monitors showed at each of the last changes, to go back to
// (up to kHistoryBack changes) and forward again, kept across restarts in
// "Velmora.history" beside the image list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

inline constexpr char kHistoryFileName[] = "Velmora.history";
inline constexpr std::size_t kHistoryBack = 100;

// One picture as the rotation chose it.
struct ShownPicture {
    // A picture of a folder (rendered for the monitors) rather than an
    // entry of the image list.
    bool fromFolder = false;
    // For a list entry: its position in the list when it was shown.
    std::int32_t listPosition = 0;
    // The original picture, not the rendered file.
    std::string path;
    bool operator==(const ShownPicture&) const = default;
};

// The pictures of one change: the first monitor's first, then the others'
// in monitor order (one in the same and span modes).
using ShownSet = std::vector<ShownPicture>;

class History {
public:
    // A new change: what lay ahead of the current one is dropped, and the
    // oldest beyond kHistoryBack.
    void Record(ShownSet shown);
    // One change back or forward; nullopt at either end (nothing moves).
    std::optional<ShownSet> Back();
    std::optional<ShownSet> Forward();
    // The change Forward would give, without moving.
    std::optional<ShownSet> Ahead() const;
    bool CanGoForward() const { return !entries_.empty() && at_ + 1 < entries_.size(); }
    // What is shown now; nullopt before the first change.
    std::optional<ShownSet> Current() const;
    // Takes the current change out again when its first picture is
    // `path` (it could not be shown); the one before becomes current.
    void DropCurrent(const std::string& path);
    std::size_t Size() const { return entries_.size(); }
    // The changes before the current one, the latest first.
    std::vector<ShownSet> Earlier() const;

    // The file's records, and back (false for a damaged one).
    std::vector<std::string> Lines() const;
    bool FromLines(const std::vector<std::string>& lines);

private:
    std::deque<ShownSet> entries_;
    std::size_t at_ = 0;
};

// The history at `path`; a damaged file starts afresh with `problem` set.
History LoadHistory(const std::string& path, std::optional<std::string>* problem = nullptr);
bool SaveHistory(const std::string& path, const History& history);

} // namespace velmora
