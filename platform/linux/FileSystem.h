// Small POSIX file helpers shared by the stores and writers of this layer.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace velmora::posix {

// Creates `path` and every missing parent directory (like mkdir -p) with
// `mode` for the directories it creates. True when the directory exists
// afterwards; otherwise false with errno set.
bool MakeDirectories(const std::string& path, mode_t mode = 0700);

// The directory part of `path` ("/a/b/c" gives "/a/b", "c" gives ".", "/c"
// gives "/").
std::string ParentDirectory(const std::string& path);

// The whole content of a regular file, or nullopt with errno set when it
// cannot be read. Files larger than `maxBytes` are refused (EFBIG).
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes = 16u * 1024u * 1024u);

// Replaces the file at `path` with `content` so that a crash, a kill or a
// full disk at any moment leaves either the old or the new file complete:
// the text is written to a new file beside it, flushed and synced, and
// renamed over the old one; the directory is synced too. The parent
// directory is created when missing. A new file gets `mode` (less the
// umask); an existing file keeps its permission bits. False with errno set
// when anything fails; the old file is then untouched.
bool ReplaceFileAtomically(const std::string& path, const std::string& content, mode_t mode = 0666);

} // namespace velmora::posix
