#include "setup/FileCopy.h"

#include "common/FileOps.h"

namespace velmora {

bool CopyFileReplacing(const std::string& source, const std::string& target) {
    if (KindOfFile(source) != FileKind::Regular) return false;
    const std::string partial = target + ".part";
    if (!CopyFileTo(source, partial)) {
        RemoveFile(partial);
        return false;
    }
    if (!RenameReplacing(partial, target)) {
        RemoveFile(partial);
        return false;
    }
    return true;
}

} // namespace velmora
