/*
 * Lists a folder's entries with their kinds, or takes only its stamp of change time and identity.
 * Both methods fill the stamp through the same helper, so a stamp from Stamp can be compared with
 * one from an earlier Read. Failures are reported in the result: readable is set only on success,
 * and errorCode holds the errno value otherwise.
 */
#include "platform/linux/PosixFolderReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora::linux_desktop {

namespace {

void FillStamp(const struct stat& info, FolderContent& content) {
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2'000'000'005. The cast comes
    // before the product so that it is computed in 64 bits.
    content.changeTime =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    // The device is mixed in because inode numbers are unique only within one file system. The
    // shift keeps it clear of the low 40 bits of the inode number.
    content.identity =
        (static_cast<std::uint64_t>(info.st_dev) << 40) ^ static_cast<std::uint64_t>(info.st_ino);
}

FolderItem::Kind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FolderItem::Kind::File;
    if (S_ISDIR(mode)) return FolderItem::Kind::Folder;
    return FolderItem::Kind::Other;
}

} // namespace

FolderContent PosixFolderReader::Stamp(const std::string& folder) {
    FolderContent content;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        content.errorCode = errno;
        return content;
    }
    if (!S_ISDIR(info.st_mode)) {
        content.errorCode = ENOTDIR;
        return content;
    }
    // A folder whose permissions were taken away keeps its change time.
    if (::access(folder.c_str(), R_OK | X_OK) != 0) {
        content.errorCode = errno;
        return content;
    }
    content.readable = true;
    FillStamp(info, content);
    return content;
}

FolderContent PosixFolderReader::Read(const std::string& folder) {
    FolderContent content;
    // Stamp and names are both taken through this descriptor, so they belong to the same folder
    // even if the path is renamed or replaced meanwhile.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        content.errorCode = errno;
        return content;
    }
    struct stat info {};
    DIR* stream = ::fstat(descriptor, &info) == 0 ? ::fdopendir(descriptor) : nullptr;
    if (stream == nullptr) {
        // Saved before close, which may change errno. The descriptor is still ours to close here,
        // since no stream has taken it over.
        content.errorCode = errno;
        ::close(descriptor);
        return content;
    }
    // From here on the stream owns the descriptor and closedir releases both. The stamp was taken
    // before the names are read, so it is never newer than the listing.
    FillStamp(info, content);
    for (;;) {
        // readdir tells an error from the end only through errno.
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (entry == nullptr) break;
        const char* name = entry->d_name;
        // Skips only "." and ".."; other names with a leading dot are kept.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        FolderItem item;
        item.name = name;
        switch (entry->d_type) {
        case DT_REG:
            item.kind = FolderItem::Kind::File;
            break;
        case DT_DIR:
            item.kind = FolderItem::Kind::Folder;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            // What the link names, or what the file system did not say.
            struct stat target {};
            // The flag 0 follows links, so a link to a folder counts as a Folder, and a dangling
            // link fails and becomes Other.
            item.kind = ::fstatat(descriptor, name, &target, 0) == 0 ? KindOf(target.st_mode)
                                                                     : FolderItem::Kind::Other;
            break;
        }
        default:
            item.kind = FolderItem::Kind::Other;
            break;
        }
        content.items.push_back(std::move(item));
    }
    // errno still comes from the readdir that returned null, so it must be read before closedir.
    // After an error, the items gathered so far stay in the result.
    content.readable = errno == 0;
    if (!content.readable) content.errorCode = errno;
    ::closedir(stream);
    return content;
}

} // namespace velmora::linux_desktop
