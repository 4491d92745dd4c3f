// What one run of the installer put on the disk, so that an installation
// that did not finish can take back what it added.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// What taking an installation back did.
struct UndoReport {
    // Files and folders deleted, in the order they were made.
    std::vector<std::string> removed;
    // Files that replaced one that was there before: the earlier file is
    // gone, so they stay.
    std::vector<std::string> kept;
    // Files and folders that could not be deleted.
    std::vector<std::string> notRemoved;
};

class InstallRecord {
public:
    // Call before the folder is created: the folder is taken back only
    // when this run made it.
    void NoteFolder(const std::string& folder, bool existedBefore);
    // A file copied by this run; `replaced` when a file of that name was
    // there before.
    void NoteFile(const std::string& path, bool replaced);

    // Deletes the files this run added and its folder when it made it and
    // nothing else is in it. The record is empty afterwards.
    UndoReport Undo();

private:
    struct File {
        std::string path;
        bool replaced;
    };
    std::string folder_;
    bool madeFolder_ = false;
    std::vector<File> files_;
};

} // namespace velmora
