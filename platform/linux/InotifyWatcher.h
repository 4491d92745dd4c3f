// Follows folders with inotify: one watch per folder (inotify does not look
// below a folder), an eventfd to wake a wait from another thread.
#pragma once

#include "common/Platform.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::linux_desktop {

class InotifyWatcher final : public FolderWatcher {
public:
    InotifyWatcher();
    ~InotifyWatcher() override;
    InotifyWatcher(const InotifyWatcher&) = delete;
    InotifyWatcher& operator=(const InotifyWatcher&) = delete;

    // False only when the system has no watch left (the user's limit,
    // fs.inotify.max_user_watches, is reached); a folder that is gone
    // meanwhile needs no watch.
    bool Watch(const std::string& folder) override;
    void Clear() override;
    std::vector<std::string> Wait(int timeoutMs) override;
    void Wake() override;

private:
    void Open();
    void Close();

    int inotify_ = -1;
    int wake_ = -1;
    std::map<int, std::string> folders_; // by watch descriptor
};

} // namespace velmora::linux_desktop
