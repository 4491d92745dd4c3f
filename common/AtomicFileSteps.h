// The pieces of a file replacement: the naming of the files written beside
// the target, shared by every system (AtomicFile.cpp), and the steps whose
// calls differ between systems, defined once per system
// (AtomicFile_posix.cpp, AtomicFile_win32.cpp).
#pragma once

#include "common/AtomicFile.h"

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace velmora::atomic_file {

// Marks the files written beside a file being replaced:
// "<name>.tmp-<process id>-<counter>".
inline constexpr std::string_view kReplacementMarker = ".tmp-";

// Tries a number of fresh names until one can be created exclusively.
inline constexpr int kNameAttempts = 100;

// The last component of `path`.
std::string BaseName(const std::string& path);

// The process id a replacement name was written by; 0 when the name is not
// one of `target`'s.
unsigned long WriterOf(std::string_view name, std::string_view target);

// A fresh replacement name for `target` written by `processId`.
std::string NewReplacementName(const std::string& target, unsigned long processId);

// Stores `cause` in `error` (when given) and as the last system error, and
// returns `outcome`.
ReplaceOutcome Fail(ReplaceOutcome outcome, const std::error_code& cause, std::error_code* error);

// ---- defined once per system

// Removes the replacements that a writer of `target` which no longer runs
// left beside it.
void RemoveStaleReplacements(const std::string& target);

// Writes what `produce` gives straight into the existing non-file `path`
// (a device, a pipe).
ReplaceOutcome WriteInPlace(const std::string& path, const std::function<bool(FileSink&)>& produce,
                            std::error_code* error);

// Writes a new file beside `target` and renames it over `target`.
ReplaceOutcome WriteAndRename(const std::string& target, const std::function<bool(FileSink&)>& produce,
                              const ReplaceOptions& options, std::error_code* error);

// The file a path finally names.
std::string FollowLinks(std::string path);

} // namespace velmora::atomic_file
