// Replacing a file so that a crash, a kill or a full disk at any moment
// leaves either its former content or the new one, never a mix.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace velmora {

// Writes `content` to a file beside `path`, flushes it to the disk and
// renames it over `path` (which need not exist). A symbolic link at `path`
// is followed, so the file it names is the one replaced. The permissions of
// a file being replaced are kept.
//
// Returns true on success. On failure the file at `path` is untouched, the
// file beside it is removed, `error` (when given) holds the cause, and the
// last system error (errno) is left set to it so that ReportLastError can
// show it.
bool ReplaceFileAtomically(const std::string& path, std::string_view content,
                           std::error_code* error = nullptr);

// Name of the file written beside `path` while it is being replaced.
std::string ReplacementFileName(const std::string& path);

// The whole content of `path`, read as bytes. nullopt-like failure: returns
// false with errno set (`error` when given) when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content, std::error_code* error = nullptr);

} // namespace velmora
