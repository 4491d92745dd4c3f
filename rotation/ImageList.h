// The image list file: one bitmap path per line, CR LF line ends.
//
// Nothing here shows a message: an operation with something to tell the user
// (a taken-over list, an added entry, a refusal, a system error) returns it
// as notices beside its result, and the caller shows them (Outcome in
// common/Notice.h).
#pragma once

#include "common/Services.h"
#include "common/Notice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

inline constexpr char kListFileName[] = "Velmora.LST";
// Lines are read in pieces of at most this many characters.
inline constexpr int kListPieceChars = 259;
// Longest path that fits a line with its line end.
inline constexpr int kListMaxPathChars = kListPieceChars - 1;

// Message shown when the old list cannot be deleted, naming its path.
std::string OldListNotDeletedText(const std::string& oldListPath);

// Process-wide values of the list: its path (set once by PrepareListFile)
// and the entry count (set by every RunSchedule).
struct ListState {
    std::string listPath;
    std::int32_t entryCount = 0;
};

// Where the list file lives: kListFileName in the list directory.
std::string ListFilePath(Services& services);
// Sets the list path and takes over a list left at the old location
// (replacing the current list, then deleting the old file). The notices say
// that an old list was found, that it was taken over, and what failed.
Notices PrepareListFile(ListState& list, Services& services);
// Creates the list file empty when it does not exist; never empties an
// existing one (failure not reported).
void CreateListFileIfMissing(const ListState& list);
// Number of pieces in the file; 0, with the system error as notice, when it
// cannot be opened or read.
Outcome<std::int32_t> CountListEntries(const std::string& path, Services& services);
// The n-th piece as read (with its line end when it had one); a position
// above list.entryCount means 1, one never reached (0, negative, past the
// file's end) gives the last piece, an empty file an empty text. nullopt,
// with the system error as notice, when the file cannot be opened or read.
Outcome<std::optional<std::string>> ReadListEntry(const ListState& list, std::int32_t n, Services& services);
// What AppendListEntry came to; each comes with its notice.
enum class AppendResult {
    Added,      // the notice confirms it
    NoPicture,  // no current picture: nothing to add (string kStrNoImage)
    Refused,    // the path cannot be one line (longer than kListMaxPathChars, or holding a line break)
    NotWritten, // the file could not be read or written (the system error)
};

// Adds `picturePath` as a new last line. The file is replaced whole, so
// anything but Added leaves it as it was.
Outcome<AppendResult> AppendListEntry(const ListState& list, const std::string& picturePath,
                                      Services& services);
// The non-blank entries, each without its last character, in file order;
// empty when the file cannot be opened or read.
std::vector<std::string> LoadListFile(const ListState& list);
// Replaces the file's content with `items`, one per line (each cut to
// kListPieceChars). True when written; otherwise false with the system error
// as notice (the Image List dialog shows nothing of it) and the former
// content kept whole.
Outcome<bool> SaveListFile(const ListState& list, const std::vector<std::string>& items, Services& services);

} // namespace velmora
