// Reads folders with the POSIX directory calls: one open and one pass of
// readdir per folder, the kind of each name from the directory entry itself
// (a stat only for symbolic links and file systems that do not tell).
#pragma once

#include "common/Platform.h"

namespace velmora::linux_desktop {

class PosixFolderReader final : public FolderReader {
public:
    FolderContent Read(const std::string& folder) override;
    FolderContent Stamp(const std::string& folder) override;
};

} // namespace velmora::linux_desktop
