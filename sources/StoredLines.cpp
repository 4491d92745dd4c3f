/*
 * Keeps small lists of records as text files, read and replaced whole. The reader loads the
 * content at once, checks how it ends, compares the first line and collects the rest; a rejected
 * file gives an empty list and a problem text instead of an error. The writer builds the same
 * shape but does not check the records, so a caller has to pass each through the one-line test
 * first: a record holding a line feed would come back as two.
 */
#include "sources/StoredLines.h"

#include "common/AtomicFile.h"
#include "common/FileOps.h"

#include <system_error>

namespace velmora {

namespace {

// The files hold a few thousand records at most; anything far larger is
// not one of them.
constexpr std::uint64_t kLargestStoredFile = 64u * 1024u * 1024u;

} // namespace

std::string DamagedFileText(const std::string& what, const std::string& path, const std::string& detail) {
    return "The " + what + " " + path + " is damaged and starts afresh (" + detail + ").";
}

bool FitsOneLine(const std::string& text) {
    // The length 3 keeps the NUL in the search set; built from the literal alone, the string would
    // stop before it.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

StoredLines ReadStoredLines(const std::string& path, const std::string& header, const std::string& what) {
    StoredLines stored;
    if (KindOfFile(path) == FileKind::Missing) return stored;
    std::string content;
    std::error_code error;
    if (!ReadWholeFile(path, content, &error, kLargestStoredFile)) {
        stored.problem =
            "The " + what + " " + path + " cannot be read (" + error.message() + "); it starts afresh.";
        return stored;
    }
    // The loop below relies on this check: with a line feed at the very end, each find succeeds
    // and `end` is never npos.
    if (content.empty() || !content.ends_with('\n')) {
        stored.problem = DamagedFileText(what, path, content.empty() ? "it is empty" : "it is cut off");
        return stored;
    }
    std::size_t start = 0;
    bool first = true;
    while (start < content.size()) {
        const std::size_t end = content.find('\n', start);
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (first) {
            if (line != header) {
                stored.problem = DamagedFileText(what, path, "its first line is not \"" + header + "\"");
                return stored;
            }
            first = false;
            continue;
        }
        if (line.find('\0') != std::string::npos) {
            // Records before the NUL were already collected; dropping them keeps a caller from
            // taking part of a list for the whole.
            stored.lines.clear();
            stored.problem = DamagedFileText(what, path, "it holds a NUL byte");
            return stored;
        }
        stored.lines.push_back(std::move(line));
    }
    return stored;
}

bool WriteStoredLines(const std::string& path, const std::string& header,
                      const std::vector<std::string>& lines) {
    std::string content = header + '\n';
    for (const std::string& line : lines) content += line + '\n';
    ReplaceOptions options;
    options.createFolders = true;
    return ReplaceFileAtomically(path, content, options);
}

} // namespace velmora
