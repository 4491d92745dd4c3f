#include "setup/InstallRecord.h"

#include "common/FileOps.h"

namespace velmora {

void InstallRecord::NoteFolder(const std::string& folder, bool existedBefore) {
    folder_ = folder;
    madeFolder_ = !existedBefore;
}

void InstallRecord::NoteFile(const std::string& path, bool replaced) { files_.push_back({path, replaced}); }

UndoReport InstallRecord::Undo() {
    UndoReport report;
    for (const File& file : files_) {
        if (file.replaced)
            report.kept.push_back(file.path);
        else if (RemoveFile(file.path))
            report.removed.push_back(file.path);
        else
            report.notRemoved.push_back(file.path);
    }
    if (madeFolder_ && KindOfFile(folder_) == FileKind::Directory) {
        // A folder the user filled meanwhile stays; it is not reported,
        // since nothing of ours is left in it.
        if (FolderEntries(folder_).empty()) {
            if (RemoveEmptyFolder(folder_))
                report.removed.push_back(folder_);
            else
                report.notRemoved.push_back(folder_);
        }
    }
    files_.clear();
    madeFolder_ = false;
    return report;
}

} // namespace velmora
