// The folders the user added as sources of pictures, in the order they
// were added, each with its flags (words a later feature may set on one
// folder, e.g. "dark"). Kept in "Velmora.folders" beside the image list,
// one folder a line: its flags separated by commas ("-" for none), a tab,
// the folder.
#pragma once

#include "common/Platform.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr char kFolderListFileName[] = "Velmora.folders";
// The flag of a folder whose pictures are for the system's dark look.
inline constexpr char kDarkFlag[] = "dark";

struct SourceFolder {
    // Absolute, without a trailing separator (see NormalFolderPath).
    std::string path;
    // Lower-case words, each once, in the order they were set.
    std::vector<std::string> flags;

    bool HasFlag(std::string_view flag) const;
    bool IsDark() const { return HasFlag(kDarkFlag); }
    // Sets or clears `flag` (lower-case letters only; others are ignored).
    void SetFlag(std::string_view flag, bool on);
    bool operator==(const SourceFolder&) const = default;
};

struct FolderListFile {
    std::vector<SourceFolder> folders;
    // What was wrong with the file (it then starts afresh).
    std::optional<std::string> problem;
};

// kFolderListFileName in the list directory.
std::string FolderListPath(SystemPaths& paths);
FolderListFile LoadFolderList(const std::string& path);
// False when the file could not be written (it keeps its former content).
bool SaveFolderList(const std::string& path, const std::vector<SourceFolder>& folders);

// `path` as the folder list keeps it: absolute against the current folder,
// "." and ".." and doubled or trailing separators taken out.
std::string NormalFolderPath(const std::string& path);
// True when `inner` is `outer` or lies below it (both normal paths; the
// letters' case counts only where the system's names are case-sensitive).
bool IsSameOrInside(const std::string& inner, const std::string& outer);

enum class FolderAddResult {
    Added,
    AlreadyAdded, // the folder is on the list, marked as asked
    Remarked,     // the folder is on the list; its dark mark was changed
    InsideAdded,  // it lies below a folder on the list
    Missing,      // nothing by that name
    NotAFolder,   // a file or a device
    Unreadable,   // a folder that cannot be read
    Unstorable,   // a name with a line break cannot be kept
    NotSaved,     // the folder list could not be written
};

struct FolderAdd {
    FolderAddResult result = FolderAddResult::Added;
    // The folder as normalised.
    std::string folder;
    // Whether the folder was asked for as a dark one.
    bool dark = false;
    // For InsideAdded: the folder on the list that holds it.
    std::string covering;
    // For Added: folders on the list that lie below the new one; they are
    // taken off, since the new one holds their pictures.
    std::vector<std::string> replaced;
    // For Unreadable: the system's error code.
    int errorCode = 0;
};

// True for the results that refuse the folder (it is not a readable
// folder, or it cannot be kept): the user named a wrong one. The others
// (added, or nothing new to add) are answers, not refusals.
bool IsFolderRefusal(FolderAddResult result);

// Adds `path` to `folders` when it is a readable folder that is neither on
// the list nor below a folder on it, marked dark when `dark` is set. A
// folder already on the list gets the mark as asked (Remarked when that
// changed it, AlreadyAdded when it had it). `folders` is unchanged
// otherwise.
FolderAdd AddFolder(std::vector<SourceFolder>& folders, const std::string& path, FolderReader& reader,
                    bool dark = false);
// True when a folder of `folders` is marked dark.
bool AnyDarkFolder(const std::vector<SourceFolder>& folders);
// Takes `path` off the list (it need not exist on the disk any more). False
// when it is not on the list.
bool RemoveFolder(std::vector<SourceFolder>& folders, const std::string& path);

// What the user is told of an add, naming the folder; `errorText` is the
// system's text for an Unreadable folder's error.
std::string FolderAddText(const FolderAdd& add, const std::string& errorText);
std::string FolderNotOnListText(const std::string& folder);
std::string FolderRemovedText(const std::string& folder);
// Why a removal of `folder` did nothing, given the list as it is now: the
// folder is not on it, or (when it still is) the list could not be written.
std::string FolderNotRemovedText(const std::vector<SourceFolder>& folders, const std::string& folder);

} // namespace velmora
