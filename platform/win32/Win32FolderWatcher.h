// Follows folders with ReadDirectoryChangesW: one overlapped request per
// watched folder, all finishing on one completion port, which Wait waits on
// and Wake posts to.
//
// Windows reports everything below a folder to one watch on it, so only the
// top folders (and folders reached through a junction or a symbolic link,
// which such a watch does not look into) get a watch; every other folder is
// covered by the one above it. A folder whose watch fails, or that is gone,
// renamed or replaced (looked at every kLookEveryMs, since a watch is not
// always told), loses its watch; a top folder is then looked for again as
// often and watched again when it is back, and reported, so that its
// pictures come back with it.
#pragma once

#include "common/Platform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

namespace velmora::win32 {

class Win32FolderWatcher final : public FolderWatcher {
public:
    // How far one watch reaches: a folder and everything below it, or the
    // folder alone.
    enum class Reach { Subtree, EachFolder };
    // Subtree, but under Wine, which reports below a watched folder only in
    // the sub folders made (or held open) after the watch began.
    static Reach SystemReach();

    static constexpr int kLookEveryMs = 1000;

    explicit Win32FolderWatcher(Reach reach = SystemReach());
    ~Win32FolderWatcher() override;
    Win32FolderWatcher(const Win32FolderWatcher&) = delete;
    Win32FolderWatcher& operator=(const Win32FolderWatcher&) = delete;

    // False only when the system has no watch to give (out of resources,
    // or a file system that tells no changes).
    bool Watch(const std::string& folder) override;
    void Clear() override;
    std::vector<std::string> Wait(int timeoutMs) override;
    void Wake() override;

    // The folders that hold a watch of their own now (for tests).
    std::vector<std::string> WatchedFolders() const;

private:
    struct Armed;
    enum class Arming { Armed, Away, NoWatchLeft };

    Arming Arm(const std::string& folder, bool top);
    bool Request(Armed& armed);
    // The watch above `folder`, or a top folder being looked for; null when
    // there is none.
    bool WatchedAbove(const std::string& folder) const;
    void Completed(Armed& armed, BOOL ok, DWORD bytes, DWORD error, std::set<std::string>& changed);
    void ReportBelow(const Armed& armed, std::set<std::string>& changed) const;
    // Drops the watch of `folder` (and those below it): gone, or its
    // request failed. A top folder is then looked for now and then.
    void Lose(const std::string& folder, std::set<std::string>& changed);
    void Retire(std::unique_ptr<Armed> armed);
    // The top folder whose watch `folder` is below; empty when none.
    std::string TopAbove(const std::string& folder) const;
    void Look(std::set<std::string>& changed);
    // Closes the watch of `folder` and watches it again when it is still
    // there; reports it when it went or changed meanwhile.
    void Renew(const std::string& folder, std::set<std::string>& changed);
    enum class Taken { Nothing, Wake, Completion };
    Taken TakeOne(DWORD waitMs, std::set<std::string>& changed);

    const Reach reach_;
    HANDLE port_ = nullptr;
    std::map<std::string, std::unique_ptr<Armed>> watches_;
    // Folders below a watch that reaches them.
    std::set<std::string> covered_;
    // Top folders that are away, looked for every kLookEveryMs.
    std::set<std::string> awaited_;
    // Closed watches whose request has not come back yet: their buffers
    // stay until it does.
    std::vector<std::unique_ptr<Armed>> retired_;
    std::string lookFrom_;
    ULONGLONG nextLook_ = 0;
};

} // namespace velmora::win32
