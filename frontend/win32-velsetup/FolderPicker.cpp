/*
 * Shows the shell's folder browser and turns the picked item into a path, with both item lists
 * freed through the shell's allocator.
 */
#include "frontend/win32-velsetup/FolderPicker.h"

#include <shlobj.h>

namespace velmora {

std::optional<std::string> PickFileSystemFolder(HWND owner, const std::string& title) {
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)) || !allocator) return std::nullopt;
    LPITEMIDLIST root = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, CSIDL_DRIVES, &root)) || !root) {
        allocator->Release();
        return std::nullopt;
    }

    // Serves twice: the browser puts the item's display name here, then the path overwrites it.
    char buffer[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pidlRoot = root;
    info.pszDisplayName = buffer;
    info.lpszTitle = title.c_str();
    info.ulFlags = 0;
    std::optional<std::string> path;
    LPITEMIDLIST picked = SHBrowseForFolderA(&info);
    if (picked) {
        if (SHGetPathFromIDListA(picked, buffer)) path = std::string(buffer);
        allocator->Free(picked);
    }
    // The root list goes back before the allocator that frees it is released.
    allocator->Free(root);
    allocator->Release();
    return path;
}

} // namespace velmora
