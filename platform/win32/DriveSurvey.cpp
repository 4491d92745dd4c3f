#include "platform/win32/DriveSurvey.h"

#include <shlobj.h>

namespace velmora::win32 {

DriveKind KindOfDriveType(UINT driveType) {
    switch (driveType) {
    case DRIVE_REMOVABLE:
        return DriveKind::Removable;
    case DRIVE_FIXED:
        return DriveKind::Fixed;
    case DRIVE_REMOTE:
        return DriveKind::Remote;
    case DRIVE_CDROM:
        return DriveKind::CdRom;
    case DRIVE_RAMDISK:
        return DriveKind::RamDisk;
    default:
        return DriveKind::Unknown;
    }
}

std::vector<SurveyedDrive> SurveyDrives() {
    const UINT formerMode = SetErrorMode(0);
    SetErrorMode(formerMode | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    std::vector<SurveyedDrive> drives;
    char roots[26 * 4 + 2] = {};
    const DWORD length = GetLogicalDriveStringsA(sizeof roots, roots);
    if (length > 0 && length < sizeof roots) {
        for (const char* root = roots; *root != '\0'; root += lstrlenA(root) + 1) {
            // A drive that cannot be entered (no medium, no access) gets no
            // line.
            if (GetFileAttributesA(root) == INVALID_FILE_ATTRIBUTES) continue;
            SurveyedDrive drive;
            drive.location = std::string(root, 2);
            drive.kind = KindOfDriveType(GetDriveTypeA(root));
            DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
            if (GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
                drive.freeBytes = std::uint64_t{sectorsPerCluster} * bytesPerSector * freeClusters;
            drives.push_back(drive);
        }
    }
    SetErrorMode(formerMode);
    return drives;
}

std::optional<std::string> BrowseForFolder(HWND owner, const std::string& title) {
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator))) return std::nullopt;
    LPITEMIDLIST root = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, CSIDL_DRIVES, &root))) {
        allocator->Release();
        return std::nullopt;
    }
    char name[MAX_PATH] = {};
    BROWSEINFOA browse = {};
    browse.hwndOwner = owner;
    browse.pidlRoot = root;
    browse.pszDisplayName = name;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = 0;

    std::optional<std::string> picked;
    if (LPITEMIDLIST item = SHBrowseForFolderA(&browse)) {
        char path[MAX_PATH] = {};
        if (SHGetPathFromIDListA(item, path) && path[0] != '\0') picked = std::string(path);
        allocator->Free(item);
    }
    allocator->Free(root);
    allocator->Release();
    return picked;
}

} // namespace velmora::win32
