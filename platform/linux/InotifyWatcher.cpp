/*
 * Gathers change events for a set of folders and hands them out as folder paths. Watch files each
 * path under its inotify descriptor, and Wait uses that map to turn the events it drains back into
 * paths. Wait sleeps on the inotify descriptor and an eventfd together, so that Wake can end it
 * early.
 */
#include "platform/linux/InotifyWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <set>

namespace velmora::linux_desktop {

namespace {

// Names added, removed or renamed in the folder, its permissions, and the
// folder itself removed, renamed or unmounted.
constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_ONLYDIR;

} // namespace

InotifyWatcher::InotifyWatcher() {
    Open();
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

InotifyWatcher::~InotifyWatcher() {
    Close();
    if (wake_ >= 0) ::close(wake_);
}

void InotifyWatcher::Open() { inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

void InotifyWatcher::Close() {
    if (inotify_ >= 0) ::close(inotify_);
    inotify_ = -1;
    folders_.clear();
}

bool InotifyWatcher::Watch(const std::string& folder) {
    if (inotify_ < 0) return false;
    const int descriptor = ::inotify_add_watch(inotify_, folder.c_str(), kEvents);
    // Of the errors here only a lack of watches or kernel memory counts; for a missing folder the
    // answer is true, with no entry made.
    if (descriptor < 0) return errno != ENOSPC && errno != ENOMEM;
    folders_[descriptor] = folder;
    return true;
}

void InotifyWatcher::Clear() {
    // A new instance drops every watch at once, however many there were.
    Close();
    Open();
}

std::vector<std::string> InotifyWatcher::Wait(int timeoutMs) {
    // poll skips an entry whose descriptor is negative, so either one may be missing.
    pollfd waits[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(waits, 2, timeoutMs) <= 0) return {};
    if (waits[1].revents & POLLIN) {
        // Reading sets the eventfd's counter back to zero; otherwise the next poll would return at
        // once.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(wake_, &count, sizeof count);
    }
    // A set, so a folder with many events is named once.
    std::set<std::string> changed;
    alignas(inotify_event) char buffer[16384];
    // The descriptor is non-blocking, so the read fails once the queue is empty and ends the loop.
    for (;;) {
        const ssize_t got = inotify_ >= 0 ? ::read(inotify_, buffer, sizeof buffer) : -1;
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in size: `len` bytes of name follow the fixed part.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto found = folders_.find(event->wd);
            if (found != folders_.end()) changed.insert(found->second);
            // The kernel has already dropped this watch, so its descriptor no longer stands for
            // the folder.
            if (event->mask & IN_IGNORED) folders_.erase(event->wd);
        }
    }
    return {changed.begin(), changed.end()};
}

void InotifyWatcher::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = ::write(wake_, &one, sizeof one);
}

} // namespace velmora::linux_desktop
