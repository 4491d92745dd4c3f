#include "rotation/ImageList.h"

#include "common/AtomicFile.h"
#include "common/FileOps.h"
#include "common/LastError.h"
#include "common/ListText.h"
#include "uidata/ListTexts.h"
#include "uidata/Resources.h"

#include <cstdio>
#include <limits>
#include <system_error>

namespace velmora {

namespace {

constexpr char kLineEnd[] = "\r\n";

// Reads a list file the way the C run-time's text mode and fgets into a
// 260-byte buffer do: CR LF becomes LF, and each piece ends after its first
// LF or after 259 characters, whichever comes first.
class PieceReader {
public:
    explicit PieceReader(std::FILE* file) : file_(file) {}

    // The next piece; false at the end of the file or on a read error.
    bool Next(std::string& piece) {
        piece.clear();
        while (piece.size() < static_cast<std::size_t>(kListPieceChars)) {
            const int c = GetChar();
            if (c == EOF) break;
            piece.push_back(static_cast<char>(c));
            if (c == '\n') break;
        }
        return !piece.empty();
    }

    bool Failed() const { return std::ferror(file_) != 0; }

private:
    int GetChar() {
        const int c = std::getc(file_);
        if (c != '\r') return c;
        const int next = std::getc(file_);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, file_);
        return '\r';
    }

    std::FILE* file_;
};

// A piece as the program's C texts see it: up to its first zero byte.
std::string AsText(std::string piece) {
    const std::size_t zero = piece.find('\0');
    if (zero != std::string::npos) piece.resize(zero);
    return piece;
}

Notice ListNotice(const std::string& text, MessageIcon icon = MessageIcon::None) {
    return {text, kMessageCaption, icon};
}

} // namespace

std::string OldListNotDeletedText(const std::string& oldListPath) {
    return "Attempt to delete old list failed. This may be due to access problems.\r\n"
           "Please delete the older version " +
           oldListPath + " manually to prevent overwriting the new list.";
}

std::string ListFilePath(Services& services) {
    return services.paths->ListDirectory() + kDirSeparator + kListFileName;
}

Notices PrepareListFile(ListState& list, Services& services) {
    list.listPath = ListFilePath(services);

    const std::string oldList = services.paths->OldListPath();
    if (!FileExists(oldList) || SameFile(oldList, list.listPath)) return {};

    Notices notices{ListNotice(kOldListFoundText)};

    // The old list takes the place of the current one; the copy is written
    // beside the list and renamed over it, so a failure keeps the current one.
    std::string content;
    if (!ReadWholeFile(oldList, content) || !ReplaceFileAtomically(list.listPath, content)) {
        notices.push_back(LastErrorNotice(services));
        return notices;
    }
    notices.push_back(ListNotice(kListConvertedText));

    if (!RemoveFile(oldList)) notices.push_back(ListNotice(OldListNotDeletedText(oldList)));
    return notices;
}

void CreateListFileIfMissing(const ListState& list) {
    if (FileExists(list.listPath)) return;
    // Append mode creates the file but never empties one that exists and
    // merely cannot be read.
    if (std::FILE* file = std::fopen(list.listPath.c_str(), "ab")) std::fclose(file);
}

Outcome<std::int32_t> CountListEntries(const std::string& path, Services& services) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {0, {LastErrorNotice(services)}};
    PieceReader reader(file);
    std::string piece;
    Outcome<std::int32_t> count;
    while (reader.Next(piece))
        if (count.value < std::numeric_limits<std::int32_t>::max()) ++count.value;
    if (reader.Failed()) count = {0, {LastErrorNotice(services)}};
    std::fclose(file);
    return count;
}

Outcome<std::optional<std::string>> ReadListEntry(const ListState& list, std::int32_t n, Services& services) {
    if (list.entryCount < n) n = 1; // past the known end: back to the first entry

    std::FILE* file = std::fopen(list.listPath.c_str(), "rb");
    if (!file) return {std::nullopt, {LastErrorNotice(services)}};
    // Keeps the last piece read: a position that is never reached (0, a
    // negative one, or one past the file's actual end) gives the last entry.
    PieceReader reader(file);
    std::string entry;
    std::string piece;
    std::int32_t count = 0;
    while (reader.Next(piece)) {
        entry = piece;
        if (count < std::numeric_limits<std::int32_t>::max()) ++count;
        if (count == n) break;
    }
    if (reader.Failed()) {
        Notice failure = LastErrorNotice(services);
        std::fclose(file);
        return {std::nullopt, {std::move(failure)}};
    }
    std::fclose(file);
    return {ListLineAsName(AsText(entry)), {}};
}

Outcome<AppendResult> AppendListEntry(const ListState& list, const std::string& picturePath,
                                      Services& services) {
    const std::string path = AsText(picturePath);
    if (path.empty()) return {AppendResult::NoPicture, {ListNotice(std::string(LoadResString(kStrNoImage)))}};
    if (path.find('\n') != std::string::npos)
        return {AppendResult::Refused,
                {ListNotice("The image path contains a line break, so it cannot be kept in the "
                            "Image List:\r\n" +
                                path,
                            MessageIcon::Exclamation)}};
    if (path.size() > static_cast<std::size_t>(kListMaxPathChars))
        return {AppendResult::Refused,
                {ListNotice("The image path is longer than 258 characters, so it cannot be kept in "
                            "the Image List:\r\n" +
                                path,
                            MessageIcon::Exclamation)}};

    // The list is rewritten whole with the new line at its end and renamed
    // into place, so a failed or interrupted write never leaves half a line.
    std::string content;
    std::error_code error;
    if (!ReadWholeFile(list.listPath, content, &error)) {
        if (error != std::errc::no_such_file_or_directory)
            return {AppendResult::NotWritten, {LastErrorNotice(services)}};
        content.clear(); // a missing list is created
    }
    // A last line that lacks its line end (an edited file) gets one, so the
    // new entry does not run into it.
    if (!content.empty() && content.back() == '\r')
        content += '\n';
    else if (!content.empty() && content.back() != '\n')
        content += kLineEnd;
    content += path;
    content += kLineEnd;

    if (!ReplaceFileAtomically(list.listPath, content))
        return {AppendResult::NotWritten, {LastErrorNotice(services)}};
    return {AppendResult::Added, {ListNotice(kImageAddedText)}};
}

std::vector<std::string> LoadListFile(const ListState& list) {
    std::vector<std::string> items;
    std::FILE* file = std::fopen(list.listPath.c_str(), "rb");
    if (!file) return items;
    PieceReader reader(file);
    std::string piece;
    while (reader.Next(piece)) {
        std::string item = ListLineAsName(AsText(piece));
        if (!item.empty()) item.pop_back(); // the line end, or the last character of a final line without one
        if (!item.empty()) items.push_back(std::move(item));
    }
    // A list read only in part must not be shown: saving it back would drop
    // the rest.
    if (reader.Failed()) items.clear();
    std::fclose(file);
    return items;
}

Outcome<bool> SaveListFile(const ListState& list, const std::vector<std::string>& items, Services& services) {
    std::string content;
    for (const std::string& item : items) {
        // Each item passes through a 260-byte line buffer.
        std::string text = AsText(item);
        if (text.size() > static_cast<std::size_t>(kListPieceChars)) text.resize(kListPieceChars);
        content += text;
        content += kLineEnd;
    }
    if (!ReplaceFileAtomically(list.listPath, content)) return {false, {LastErrorNotice(services)}};
    return {true, {}};
}

} // namespace velmora
