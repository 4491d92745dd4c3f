#pragma once

#include <string>

namespace velmora {

// Copies the regular file `source` to `target`, replacing a file that is
// there, with the source's permission bits. The copy is written beside the
// target and renamed over it (ReplaceFileWith), so a failed copy leaves the
// old file whole and nothing beside it, and a running program file can be
// replaced. False when the source cannot be read or the target written.
bool CopyFileReplacing(const std::string& source, const std::string& target);

} // namespace velmora
