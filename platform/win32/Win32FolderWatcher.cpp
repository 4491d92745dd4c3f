#include "platform/win32/Win32FolderWatcher.h"

#include "common/WideName_win32.h"

#include <algorithm>

namespace velmora::win32 {

namespace {

// Names added, removed or renamed, and attributes changed (a picture made
// hidden leaves the rotation).
constexpr DWORD kChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES;

// The completion key of Wake's packets; a watch's key is its address.
constexpr ULONG_PTR kWakeKey = 0;

// How much a watch's request holds: a whole tree's changes need more room
// than one folder's. When it overflows, everything it covers is read again.
constexpr std::size_t kSubtreeBufferBytes = 64 * 1024;
constexpr std::size_t kFolderBufferBytes = 4 * 1024;

// Watches renewed in one look when each folder has a watch of its own; the
// others wait for the next looks.
constexpr std::size_t kRenewalsPerLook = 16;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool NoWatchLeft(DWORD error) {
    switch (error) {
    case ERROR_INVALID_FUNCTION: // a file system that tells no changes
    case ERROR_NOT_SUPPORTED:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_TOO_MANY_OPEN_FILES:
        return true;
    default:
        return false;
    }
}

std::uint64_t IdentityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    const std::uint64_t index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return ((static_cast<std::uint64_t>(info.dwVolumeSerialNumber) << 40) ^ index) | 1;
}

// When the folder held by `handle` last changed; 0 when unknown.
std::uint64_t WriteTimeOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return 0;
    return (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
           info.ftLastWriteTime.dwLowDateTime;
}

// Which folder is at `folder` now; 0 when none is.
std::uint64_t IdentityAt(const std::string& folder) {
    const HANDLE handle = CreateFileW(WidePath(folder).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    const std::uint64_t identity = IdentityOf(handle);
    CloseHandle(handle);
    return identity;
}

// A junction or a directory's symbolic link: a watch on the folder above
// does not look through it.
bool LeadsElsewhere(const std::string& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(WidePath(folder).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT || found.dwReserved0 == IO_REPARSE_TAG_SYMLINK);
}

std::string Joined(const std::string& folder, const std::string& relative) {
    if (relative.empty()) return folder;
    return folder.ends_with('\\') ? folder + relative : folder + '\\' + relative;
}

// The folder of `path` inside `folder`; "" for `folder` itself.
std::string FolderPart(const std::string& relative) {
    const std::size_t slash = relative.find_last_of('\\');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

bool IsBelow(const std::string& path, const std::string& folder) {
    if (path.size() <= folder.size() || !path.starts_with(folder)) return false;
    return folder.ends_with('\\') || path[folder.size()] == '\\';
}

} // namespace

struct Win32FolderWatcher::Armed {
    std::string folder;
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::uint64_t identity = 0;
    // No watched folder above it: looked for again when it is gone.
    bool top = false;
    bool pending = false;
    bool retired = false;
    OVERLAPPED overlapped{};
    std::vector<DWORD> buffer;
};

Win32FolderWatcher::Reach Win32FolderWatcher::SystemReach() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    return wine ? Reach::EachFolder : Reach::Subtree;
}

Win32FolderWatcher::Win32FolderWatcher(Reach reach)
    : reach_(reach), port_(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {}

Win32FolderWatcher::~Win32FolderWatcher() {
    Clear();
    // A request still out may write into its buffer until it comes back.
    const ULONGLONG giveUp = GetTickCount64() + 2000;
    std::set<std::string> ignored;
    while (!retired_.empty() && port_ != nullptr && GetTickCount64() < giveUp) TakeOne(100, ignored);
    for (auto& armed : retired_) (void)armed.release(); // never freed under the system's hands
    if (port_ != nullptr) CloseHandle(port_);
}

bool Win32FolderWatcher::WatchedAbove(const std::string& folder) const {
    for (std::size_t cut = folder.find_last_of('\\'); cut != std::string::npos && cut > 0;
         cut = folder.find_last_of('\\', cut - 1)) {
        // "C:\" keeps its backslash.
        const std::string above = folder.substr(0, folder[cut - 1] == ':' ? cut + 1 : cut);
        if (above == folder) continue;
        if (watches_.count(above) != 0 || awaited_.count(above) != 0) return true;
    }
    return false;
}

bool Win32FolderWatcher::Watch(const std::string& folder) {
    if (port_ == nullptr) return false;
    if (watches_.count(folder) != 0 || covered_.count(folder) != 0 || awaited_.count(folder) != 0)
        return true;
    const bool above = WatchedAbove(folder);
    if (reach_ == Reach::Subtree && above && !LeadsElsewhere(folder)) {
        covered_.insert(folder);
        return true;
    }
    return Arm(folder, !above) != Arming::NoWatchLeft;
}

Win32FolderWatcher::Arming Win32FolderWatcher::Arm(const std::string& folder, bool top) {
    const auto away = [&](DWORD error) {
        if (NoWatchLeft(error)) return Arming::NoWatchLeft;
        // A folder that is not there needs no watch; a top one is looked
        // for until it is.
        if (top) awaited_.insert(folder);
        return Arming::Away;
    };
    const HANDLE handle =
        CreateFileW(WidePath(folder).c_str(), FILE_LIST_DIRECTORY, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return away(GetLastError());
    auto armed = std::make_unique<Armed>();
    armed->folder = folder;
    armed->handle = handle;
    armed->identity = IdentityOf(handle);
    armed->top = top;
    armed->buffer.resize((reach_ == Reach::Subtree ? kSubtreeBufferBytes : kFolderBufferBytes) /
                         sizeof(DWORD));
    if (armed->identity == 0 ||
        CreateIoCompletionPort(handle, port_, reinterpret_cast<ULONG_PTR>(armed.get()), 0) == nullptr ||
        !Request(*armed)) {
        const DWORD error = armed->identity == 0 ? ERROR_DIRECTORY : GetLastError();
        CloseHandle(handle);
        return away(error);
    }
    watches_[folder] = std::move(armed);
    return Arming::Armed;
}

bool Win32FolderWatcher::Request(Armed& armed) {
    armed.overlapped = OVERLAPPED{};
    armed.pending =
        ReadDirectoryChangesW(armed.handle, armed.buffer.data(),
                              static_cast<DWORD>(armed.buffer.size() * sizeof(DWORD)),
                              reach_ == Reach::Subtree, kChanges, nullptr, &armed.overlapped, nullptr) != 0;
    return armed.pending;
}

void Win32FolderWatcher::Retire(std::unique_ptr<Armed> armed) {
    CancelIoEx(armed->handle, nullptr);
    CloseHandle(armed->handle);
    armed->handle = INVALID_HANDLE_VALUE;
    if (!armed->pending) return;
    armed->retired = true;
    retired_.push_back(std::move(armed));
}

void Win32FolderWatcher::Lose(const std::string& folder, std::set<std::string>& changed) {
    for (auto it = watches_.lower_bound(folder); it != watches_.end();) {
        if (it->first != folder && !IsBelow(it->first, folder)) break;
        changed.insert(it->first);
        if (it->second->top) awaited_.insert(it->first);
        Retire(std::move(it->second));
        it = watches_.erase(it);
    }
    changed.insert(folder);
}

void Win32FolderWatcher::Clear() {
    for (auto& [folder, armed] : watches_) Retire(std::move(armed));
    watches_.clear();
    covered_.clear();
    awaited_.clear();
    lookFrom_.clear();
}

void Win32FolderWatcher::ReportBelow(const Armed& armed, std::set<std::string>& changed) const {
    changed.insert(armed.folder);
    for (auto it = covered_.lower_bound(armed.folder); it != covered_.end() && IsBelow(*it, armed.folder);
         ++it)
        changed.insert(*it);
}

void Win32FolderWatcher::Completed(Armed& armed, BOOL ok, DWORD bytes, DWORD error,
                                   std::set<std::string>& changed) {
    armed.pending = false;
    if (armed.retired) {
        std::erase_if(retired_, [&](const std::unique_ptr<Armed>& held) { return held.get() == &armed; });
        return;
    }
    if (!ok && error != ERROR_NOTIFY_ENUM_DIR) {
        // The folder went (deleted, its disk or share gone), perhaps with
        // the top folder above it, which is then looked for from now on:
        // it may be back before the next look.
        const std::string folder = armed.folder;
        Lose(folder, changed);
        const std::string top = TopAbove(folder);
        const auto watch = watches_.find(top);
        if (watch != watches_.end() && IdentityAt(top) != watch->second->identity) Lose(top, changed);
        return;
    }
    if (!ok || bytes == 0) {
        // More changed than the buffer held.
        ReportBelow(armed, changed);
    } else {
        const auto* at = reinterpret_cast<const char*>(armed.buffer.data());
        const char* const end = at + std::min<std::size_t>(bytes, armed.buffer.size() * sizeof(DWORD));
        while (at + sizeof(FILE_NOTIFY_INFORMATION) <= end) {
            const auto* note = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
            const std::size_t length = std::min<std::size_t>(
                note->FileNameLength / sizeof(WCHAR),
                static_cast<std::size_t>(end - reinterpret_cast<const char*>(note->FileName)) /
                    sizeof(WCHAR));
            const std::string relative = NarrowName(std::wstring(note->FileName, length));
            changed.insert(Joined(armed.folder, FolderPart(relative)));
            if (note->NextEntryOffset == 0) break;
            at += note->NextEntryOffset;
        }
    }
    if (!Request(armed)) Lose(armed.folder, changed);
}

std::string Win32FolderWatcher::TopAbove(const std::string& folder) const {
    for (auto it = watches_.upper_bound(folder); it != watches_.begin();) {
        --it;
        if (it->second->top && IsBelow(folder, it->first)) return it->first;
    }
    return std::string();
}

void Win32FolderWatcher::Look(std::set<std::string>& changed) {
    // Top folders that are back.
    const std::set<std::string> awaited = awaited_;
    for (const std::string& folder : awaited) {
        if (IdentityAt(folder) == 0) continue;
        awaited_.erase(folder);
        if (Arm(folder, true) == Arming::Armed) changed.insert(folder);
    }
    // Watched folders that are gone, renamed or replaced; a watch is not
    // always told (a folder renamed away keeps its watch on Windows, and
    // Wine tells nothing when a watched folder goes). Every top folder
    // each time. With a watch for each folder (Wine), the others' watches
    // are renewed a few at a time: there a folder that a program removes
    // stays, and can still be opened, until the last handle on it closes.
    std::vector<std::string> lost;
    for (const auto& [folder, armed] : watches_)
        if ((armed->top || reach_ == Reach::Subtree) && IdentityAt(folder) != armed->identity)
            lost.push_back(folder);
    std::vector<std::string> renewed;
    if (reach_ == Reach::EachFolder) {
        auto it = watches_.upper_bound(lookFrom_);
        for (; it != watches_.end() && renewed.size() < kRenewalsPerLook; ++it)
            if (!it->second->top) renewed.push_back(it->first);
        lookFrom_ = it == watches_.end() ? std::string() : std::prev(it)->first;
    }
    for (const std::string& folder : lost)
        if (watches_.count(folder) != 0) Lose(folder, changed);
    for (const std::string& folder : renewed)
        if (watches_.count(folder) != 0) Renew(folder, changed);
}

void Win32FolderWatcher::Renew(const std::string& folder, std::set<std::string>& changed) {
    const auto watch = watches_.find(folder);
    const std::uint64_t identity = watch->second->identity;
    const std::uint64_t written = WriteTimeOf(watch->second->handle);
    Retire(std::move(watch->second));
    watches_.erase(watch);
    if (Arm(folder, false) != Arming::Armed) {
        // It went with the watch that held it.
        changed.insert(folder);
        changed.insert(folder.substr(0, folder.find_last_of('\\')));
        return;
    }
    const Armed& again = *watches_.at(folder);
    if (again.identity != identity || WriteTimeOf(again.handle) != written) changed.insert(folder);
}

Win32FolderWatcher::Taken Win32FolderWatcher::TakeOne(DWORD waitMs, std::set<std::string>& changed) {
    DWORD bytes = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* overlapped = nullptr;
    const BOOL ok = GetQueuedCompletionStatus(port_, &bytes, &key, &overlapped, waitMs);
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (overlapped == nullptr) return ok && key == kWakeKey ? Taken::Wake : Taken::Nothing;
    Completed(*reinterpret_cast<Armed*>(key), ok, bytes, error, changed);
    return Taken::Completion;
}

std::vector<std::string> Win32FolderWatcher::Wait(int timeoutMs) {
    std::set<std::string> changed;
    if (port_ == nullptr) return {};
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(timeoutMs, 0));
    if (nextLook_ == 0) nextLook_ = GetTickCount64() + kLookEveryMs;
    bool woken = false;
    for (;;) {
        ULONGLONG now = GetTickCount64();
        if (now >= nextLook_) {
            Look(changed);
            nextLook_ = now + kLookEveryMs;
        }
        if (!changed.empty() || now >= deadline) break;
        const Taken taken = TakeOne(static_cast<DWORD>(std::min(deadline, nextLook_) - now), changed);
        if (taken == Taken::Wake) break;
        if (taken != Taken::Completion) continue;
        // Whatever else came with it, without waiting.
        for (Taken more = Taken::Completion; more == Taken::Completion;) {
            more = TakeOne(0, changed);
            woken = woken || more == Taken::Wake;
        }
        if (woken) break;
    }
    return {changed.begin(), changed.end()};
}

void Win32FolderWatcher::Wake() {
    if (port_ != nullptr) PostQueuedCompletionStatus(port_, 0, kWakeKey, nullptr);
}

std::vector<std::string> Win32FolderWatcher::WatchedFolders() const {
    std::vector<std::string> folders;
    for (const auto& [folder, armed] : watches_) folders.push_back(folder);
    return folders;
}

} // namespace velmora::win32
