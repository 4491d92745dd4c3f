#include "platform/win32/Win32FolderReader.h"

#include "common/WideName_win32.h"

#include <optional>
#include <string>

namespace velmora::win32 {

namespace {

// 1 January 1970 in the system's file times (100 ns steps since 1601).
constexpr std::uint64_t kUnixEpochTicks = 116444736000000000ULL;

std::int64_t UnixNanoseconds(const FILETIME& time) {
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    if (ticks <= kUnixEpochTicks) return 0;
    return static_cast<std::int64_t>(ticks - kUnixEpochTicks) * 100;
}

// The volume and the file's number on it; never 0, which means unknown.
std::uint64_t IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    const std::uint64_t index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    const std::uint64_t identity = (static_cast<std::uint64_t>(info.dwVolumeSerialNumber) << 40) ^ index;
    return identity == 0 ? 1 : identity;
}

std::wstring WideJoin(const std::string& folder, const std::wstring& name) {
    std::wstring path = WideName(folder);
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    return WithLongPathPrefix(path + name);
}

bool IsDotOrDotDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// `wide` as a name in the program's code page that leads back to the same
// file: the name itself when the code page holds it, else its short name
// (made of characters every code page holds) where the volume keeps one.
std::optional<std::string> NameInCodePage(const std::string& folder, const std::wstring& wide) {
    std::string narrow = NarrowName(wide);
    if (WideName(narrow) == wide) return narrow;
    const std::wstring path = WideJoin(folder, wide);
    const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::wstring shortName(needed, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), shortName.data(), needed);
    if (length == 0 || length >= needed) return std::nullopt;
    shortName.resize(length);
    shortName.erase(0, shortName.find_last_of(L'\\') + 1);
    if (shortName.empty() || shortName == wide) return std::nullopt;
    narrow = NarrowName(shortName);
    if (WideName(narrow) != shortName) return std::nullopt;
    return narrow;
}

FolderItem::Kind KindOf(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FolderItem::Kind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return FolderItem::Kind::Other;
    return FolderItem::Kind::File;
}

// What a symbolic link or a junction names: its target's kind; Other when
// the target is missing.
FolderItem::Kind KindThroughLink(const std::string& folder, const WIN32_FIND_DATAW& found) {
    const DWORD target = GetFileAttributesW(WideJoin(folder, found.cFileName).c_str());
    return target == INVALID_FILE_ATTRIBUTES ? FolderItem::Kind::Other : KindOf(target);
}

} // namespace

bool Win32FolderReader::KeepsFolderTimes(HANDLE folder, DWORD volumeSerial) {
    std::lock_guard lock(mutex_);
    const auto known = keepsTimes_.find(volumeSerial);
    if (known != keepsTimes_.end()) return known->second;
    // The FAT family leaves a folder's write time alone when names are
    // added or removed in it.
    wchar_t system[MAX_PATH + 1] = L"";
    bool keeps = true;
    if (GetVolumeInformationByHandleW(folder, nullptr, 0, nullptr, nullptr, nullptr, system, MAX_PATH + 1)) {
        const std::wstring name = system;
        keeps = !(name.starts_with(L"FAT") || name == L"exFAT");
    }
    keepsTimes_[volumeSerial] = keeps;
    return keeps;
}

FolderContent Win32FolderReader::Stamp(const std::string& folder) {
    FolderContent content;
    // Asking for the right to list the names fails where they may not be
    // listed, as reading would.
    const HANDLE handle = CreateFileW(WidePath(folder).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        content.errorCode = static_cast<int>(GetLastError());
        return content;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        content.errorCode = static_cast<int>(GetLastError());
    } else if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        content.errorCode = ERROR_DIRECTORY;
    } else {
        content.readable = true;
        content.identity = IdentityOf(info);
        if (KeepsFolderTimes(handle, info.dwVolumeSerialNumber))
            content.changeTime = UnixNanoseconds(info.ftLastWriteTime);
    }
    CloseHandle(handle);
    return content;
}

FolderContent Win32FolderReader::Read(const std::string& folder) {
    // The stamp is taken first: a name added while the folder is listed
    // moves its change time past the stamp, so the next check reads again.
    FolderContent content = Stamp(folder);
    if (!content.readable) return content;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(WideJoin(folder, L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A drive's empty root has not even "." and "..".
        if (error != ERROR_FILE_NOT_FOUND) {
            content.readable = false;
            content.errorCode = static_cast<int>(error);
        }
        return content;
    }
    do {
        if (IsDotOrDotDot(found.cFileName)) continue;
        std::optional<std::string> name = NameInCodePage(folder, found.cFileName);
        if (!name) continue;
        FolderItem item;
        item.name = std::move(*name);
        const bool link =
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        item.kind = link ? KindThroughLink(folder, found) : KindOf(found.dwFileAttributes);
        item.hidden = (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        content.items.push_back(std::move(item));
    } while (FindNextFileW(search, &found));
    const DWORD end = GetLastError();
    FindClose(search);
    if (end != ERROR_NO_MORE_FILES) {
        content.readable = false;
        content.errorCode = static_cast<int>(end);
        content.items.clear();
    }
    return content;
}

} // namespace velmora::win32
