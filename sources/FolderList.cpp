/*
 * Keeps the user's list of picture folders and its stored form, one line a folder: flag words, a
 * tab, then the path. A folder to be added is first brought to a normal spelling and compared with
 * the list as text; the disk is asked only when the list gives no answer. AddFolder and
 * RemoveFolder change just the vector they are given, and saving it is left to the caller.
 * AddFolder does not let a new folder lie inside a listed one or the other way round. The outcome
 * travels in a FolderAdd, which FolderAddText turns into a message.
 */
#include "sources/FolderList.h"

#include "common/AsciiCase.h"
#include "common/FileOps.h"
#include "sources/StoredLines.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr char kHeader[] = "velmora folders 1";
constexpr char kWhat[] = "folder list";

// Only a to z, so a flag can contain neither the comma and tab that separate fields nor the "-"
// that stands for no flags.
bool IsFlagWord(std::string_view word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string FlagsField(const std::vector<std::string>& flags) {
    // ParseRecord refuses an empty field, so having no flags needs a sign of its own.
    if (flags.empty()) return "-";
    std::string field;
    for (const std::string& flag : flags) field += (field.empty() ? "" : ",") + flag;
    return field;
}

std::optional<SourceFolder> ParseRecord(const std::string& line) {
    // Only the first tab splits the line, so a path may hold tabs itself. A line without a tab, or
    // with nothing after it, is refused.
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab + 1 == line.size()) return std::nullopt;
    SourceFolder folder;
    folder.path = line.substr(tab + 1);
    const std::string field = line.substr(0, tab);
    if (field == "-") return folder;
    std::size_t start = 0;
    // For "a,b" start goes 0, 2, 4 and the loop ends. It still runs when start equals the size, so
    // "a," yields an empty last word and is refused.
    while (start <= field.size()) {
        const std::size_t comma = std::min(field.find(',', start), field.size());
        const std::string word = field.substr(start, comma - start);
        if (!IsFlagWord(word)) return std::nullopt;
        folder.SetFlag(word, true);
        start = comma + 1;
    }
    return folder;
}

bool SameName(std::string_view a, std::string_view b) {
#ifdef _WIN32
    // Spellings that differ only in case are taken as one folder here, or its pictures could be
    // listed twice.
    return EqualsIgnoringCase(std::string(a), std::string(b));
#else
    return a == b;
#endif
}

// Where the root of `path` ends: "/" on POSIX; "C:\" or "\\server\share\"
// on Windows.
std::size_t RootLength(const std::string& path) {
#ifdef _WIN32
    // C:\x has a root of 3 characters, C:x one of 2.
    if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && IsDirSeparator(path[2]) ? 3 : 2;
    if (path.size() >= 2 && IsDirSeparator(path[0]) && IsDirSeparator(path[1])) {
        // Looks for the second separator after the leading pair: in \\server\share\x it is at
        // index 14, so the root is the first 15 characters. Without it the whole path is root.
        std::size_t parts = 0, i = 2;
        for (; i < path.size(); ++i)
            if (IsDirSeparator(path[i]) && ++parts == 2) return i + 1;
        return path.size();
    }
#endif
    return !path.empty() && IsDirSeparator(path[0]) ? 1 : 0;
}

} // namespace

bool SourceFolder::HasFlag(std::string_view flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

void SourceFolder::SetFlag(std::string_view flag, bool on) {
    // A word that could not be read back from the file is ignored without notice.
    if (!IsFlagWord(flag)) return;
    const auto found = std::find(flags.begin(), flags.end(), flag);
    if (on && found == flags.end()) flags.emplace_back(flag);
    if (!on && found != flags.end()) flags.erase(found);
}

std::string FolderListPath(SystemPaths& paths) {
    return paths.ListDirectory() + kDirSeparator + kFolderListFileName;
}

FolderListFile LoadFolderList(const std::string& path) {
    FolderListFile file;
    StoredLines stored = ReadStoredLines(path, kHeader, kWhat);
    file.problem = std::move(stored.problem);
    for (std::size_t i = 0; i < stored.lines.size(); ++i) {
        std::optional<SourceFolder> folder = ParseRecord(stored.lines[i]);
        if (!folder) {
            file.folders.clear();
            file.problem = DamagedFileText(kWhat, path, "line " + std::to_string(i + 2) + " is not a folder");
            return file;
        }
        file.folders.push_back(std::move(*folder));
    }
    return file;
}

bool SaveFolderList(const std::string& path, const std::vector<SourceFolder>& folders) {
    std::vector<std::string> lines;
    // A line break in a path would split its record; AddFolder refuses such a path before it gets
    // here.
    for (const SourceFolder& folder : folders) lines.push_back(FlagsField(folder.flags) + '\t' + folder.path);
    return WriteStoredLines(path, kHeader, lines);
}

// After AbsolutePath the work is done on the text alone: in /a/./b//../c/ the dot and the empty
// parts fall away, the two dots remove b, and /a/c is left. Two dots with nothing before them are
// dropped, so the result does not climb above the root.
std::string NormalFolderPath(const std::string& path) {
    const std::string absolute = AbsolutePath(path);
    const std::size_t rootLength = RootLength(absolute);
    std::string root = absolute.substr(0, rootLength);
#ifdef _WIN32
    std::replace(root.begin(), root.end(), '/', '\\');
#endif
    std::vector<std::string> parts;
    std::size_t start = rootLength;
    while (start <= absolute.size()) {
        std::size_t end = start;
        while (end < absolute.size() && !IsDirSeparator(absolute[end])) ++end;
        const std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normal = root;
    for (std::size_t i = 0; i < parts.size(); ++i)
        normal += (i == 0 ? "" : std::string(1, kDirSeparator)) + parts[i];
    // Never empty, which IsSameOrInside needs of its outer path, as it reads the last character.
    return normal.empty() ? std::string(1, kDirSeparator) : normal;
}

// Both paths have to be in normal form. Within /pics, /pics/a counts as inside because a separator
// follows the shared start, while /pics2 does not.
bool IsSameOrInside(const std::string& inner, const std::string& outer) {
    if (inner.size() < outer.size() || !SameName(std::string_view(inner).substr(0, outer.size()), outer))
        return false;
    if (inner.size() == outer.size()) return true;
    // A root ("/", "C:\") already ends in its separator.
    return IsDirSeparator(outer.back()) || IsDirSeparator(inner[outer.size()]);
}

bool AnyDarkFolder(const std::vector<SourceFolder>& folders) {
    return std::any_of(folders.begin(), folders.end(), [](const SourceFolder& f) { return f.IsDark(); });
}

// What the list alone can answer comes before the questions to the disk, so a listed folder can
// get a new mark even while it cannot be read. Apart from such a mark, `folders` is changed only
// after the last possible refusal.
FolderAdd AddFolder(std::vector<SourceFolder>& folders, const std::string& path, FolderReader& reader,
                    bool dark) {
    FolderAdd add;
    add.folder = NormalFolderPath(path);
    add.dark = dark;
    if (!FitsOneLine(add.folder)) {
        add.result = FolderAddResult::Unstorable;
        return add;
    }
    for (SourceFolder& known : folders) {
        if (SameName(known.path, add.folder) && known.path.size() == add.folder.size()) {
            // Added again, with or without the dark mark: the mark follows
            // the latest word, so a folder can be moved between the looks.
            add.folder = known.path;
            // Compared before SetFlag, which makes the two equal.
            add.result = known.IsDark() == dark ? FolderAddResult::AlreadyAdded : FolderAddResult::Remarked;
            known.SetFlag(kDarkFlag, dark);
            return add;
        }
        // The mark asked for is not passed on to the listed folder that covers this one.
        if (IsSameOrInside(add.folder, known.path)) {
            add.result = FolderAddResult::InsideAdded;
            add.covering = known.path;
            return add;
        }
    }
    switch (KindOfFile(add.folder)) {
    case FileKind::Missing:
        add.result = FolderAddResult::Missing;
        return add;
    case FileKind::Regular:
    case FileKind::Other:
        add.result = FolderAddResult::NotAFolder;
        return add;
    case FileKind::Directory:
        break;
    }
    const FolderContent content = reader.Read(add.folder);
    if (!content.readable) {
        add.result = FolderAddResult::Unreadable;
        add.errorCode = content.errorCode;
        return add;
    }
    // Listed folders inside the new one are taken off, since their pictures are found through it
    // and would otherwise count twice. Their flags go with them. erase gives the next entry, so
    // only the other branch steps forward.
    for (auto known = folders.begin(); known != folders.end();) {
        if (IsSameOrInside(known->path, add.folder)) {
            add.replaced.push_back(known->path);
            known = folders.erase(known);
        } else {
            ++known;
        }
    }
    SourceFolder added{add.folder, {}};
    added.SetFlag(kDarkFlag, dark);
    folders.push_back(std::move(added));
    return add;
}

bool RemoveFolder(std::vector<SourceFolder>& folders, const std::string& path) {
    // Brought to the same form as in AddFolder, so that /pics/ or /pics/a/.. finds the entry
    // /pics.
    const std::string normal = NormalFolderPath(path);
    const auto found = std::find_if(folders.begin(), folders.end(), [&](const SourceFolder& folder) {
        return folder.path.size() == normal.size() && SameName(folder.path, normal);
    });
    if (found == folders.end()) return false;
    folders.erase(found);
    return true;
}

// AlreadyAdded, InsideAdded and Remarked are no refusals: the list covers the folder in each case.
bool IsFolderRefusal(FolderAddResult result) {
    return result == FolderAddResult::Missing || result == FolderAddResult::NotAFolder ||
           result == FolderAddResult::Unreadable || result == FolderAddResult::Unstorable ||
           result == FolderAddResult::NotSaved;
}

std::string FolderAddText(const FolderAdd& add, const std::string& errorText) {
    switch (add.result) {
    case FolderAddResult::Added: {
        std::string text = "Added the folder " + add.folder + (add.dark ? " for dark mode." : ".");
        for (const std::string& replaced : add.replaced)
            text += "\nThe folder " + replaced + " is inside it and was taken off the list.";
        return text;
    }
    case FolderAddResult::AlreadyAdded:
        if (add.dark)
            return "The folder " + add.folder + " is already on the list for dark mode; nothing was changed.";
        return "The folder " + add.folder + " is already on the list; nothing was added.";
    case FolderAddResult::Remarked:
        if (add.dark) return "The folder " + add.folder + " is now marked for dark mode.";
        return "The folder " + add.folder + " is no longer marked for dark mode.";
    case FolderAddResult::InsideAdded:
        return "The folder " + add.folder + " is inside " + add.covering +
               ", which is already on the list; nothing was added.";
    case FolderAddResult::Missing:
        return "The folder " + add.folder + " does not exist; nothing was added.";
    case FolderAddResult::NotAFolder:
        return add.folder + " is not a folder; nothing was added.";
    case FolderAddResult::Unreadable:
        return "The folder " + add.folder + " cannot be read" +
               (errorText.empty() ? "" : " (" + errorText + ")") + "; nothing was added.";
    case FolderAddResult::NotSaved:
        return "The folder list could not be written" + (errorText.empty() ? "" : " (" + errorText + ")") +
               "; the folder " + add.folder + " was not added.";
    case FolderAddResult::Unstorable:
        return "The folder " + add.folder +
               " has a line break in its name and cannot be kept; nothing was added.";
    }
    return {};
}

std::string FolderNotOnListText(const std::string& folder) {
    return "The folder " + NormalFolderPath(folder) + " is not on the list; nothing was removed.";
}

std::string FolderRemovedText(const std::string& folder) {
    return "Removed the folder " + NormalFolderPath(folder) + ".";
}

} // namespace velmora

namespace velmora {

std::string FolderNotRemovedText(const std::vector<SourceFolder>& folders, const std::string& folder) {
    // Tries the removal on a copy to learn why it failed: if the folder can be taken off, it was
    // on the list, and the save is what went wrong.
    std::vector<SourceFolder> remaining = folders;
    if (!RemoveFolder(remaining, folder)) return FolderNotOnListText(folder);
    return "The folder list could not be written; the folder " + NormalFolderPath(folder) +
           " was not removed.";
}

} // namespace velmora
