// Replacing a file so that a crash, a kill or a full disk at any moment
// leaves either its former content or the new one, never a mix, and reading
// a file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace velmora {

struct ReplaceOptions {
    // Forces the new content and the rename to the disk before returning.
    // Files that can always be made again (a converted bitmap) skip it.
    bool flushToDisk = true;
    // Creates the missing folders above the file first.
    bool createFolders = false;
    // Something at the path that is neither a file nor a folder (a device,
    // a pipe) is written in place instead of being replaced by a file.
    bool writeInPlaceIfNotAFile = false;
    // When not empty, the new file takes the permission bits of this file
    // instead of those of the file it replaces (a copy keeps its source's).
    // Only POSIX files carry such bits; Windows ignores it.
    std::string permissionsFrom;
};

// Where the content goes while a replacement is written.
class FileSink {
public:
    virtual ~FileSink() = default;
    // False when the bytes could not be written (the cause is the last
    // system error).
    virtual bool Write(const void* data, std::size_t size) = 0;
};

enum class ReplaceOutcome {
    Replaced,
    // Nothing could be created beside the file (no folder, no permission,
    // a folder in the way).
    NotOpened,
    // Writing, flushing or renaming failed; nothing was left behind.
    NotWritten,
};

// Writes what `produce` gives (it returns false to give up) to a new file
// beside `path`, under a name of its own that no other writer can take, and
// renames it over `path` (which need not exist). Files beside it that a
// killed writer left behind are removed on the way. A symbolic link at
// `path` is followed, so the file it names is replaced and the link stays;
// an existing file keeps its permissions.
//
// On any failure the file at `path` is untouched, nothing new is left
// beside it, `error` (when given) holds the cause and the last system
// error is left set to it so that ReportLastError can show it.
ReplaceOutcome ReplaceFileWith(const std::string& path, const std::function<bool(FileSink&)>& produce,
                               const ReplaceOptions& options = {}, std::error_code* error = nullptr);

// ReplaceFileWith for content held in memory; true when replaced.
bool ReplaceFileAtomically(const std::string& path, std::string_view content,
                           const ReplaceOptions& options = {}, std::error_code* error = nullptr);

// True when `name` (a name without its folder) is one that a writer of the
// file named `target` uses beside it while replacing it.
bool IsReplacementName(std::string_view name, std::string_view target);

inline constexpr std::uint64_t kNoSizeCap = std::numeric_limits<std::uint64_t>::max();

// The whole content of the regular file `path`, read as bytes. False with
// the cause as the last system error (and in `error`) when it cannot be
// opened or read, is not a regular file (EISDIR for a folder) or holds more
// than `maxBytes` bytes (EFBIG); `content` is then empty.
bool ReadWholeFile(const std::string& path, std::string& content, std::error_code* error = nullptr,
                   std::uint64_t maxBytes = kNoSizeCap);

} // namespace velmora
