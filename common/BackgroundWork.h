// Work taken off the thread that draws the windows, so that the window, the
// tray and the command line answer at once while it runs: one job at a time
// on a thread of its own. Only the newest job matters (a wallpaper change
// supersedes one not yet made): a job asked for while another waits takes
// its place, and what a job hands back runs on the owner's thread only
// when no newer job was asked for, nor Supersede called, in the meantime.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace velmora {

class BackgroundWork {
public:
    // What a finished job hands back, run on the owner's thread.
    using Finish = std::function<void()>;
    // Runs on the worker thread; may return an empty Finish.
    using Job = std::function<Finish()>;
    // Hands `finish` to the owner's thread (its event loop), which runs it
    // later; called on the worker thread.
    using Post = std::function<void(Finish finish)>;

    explicit BackgroundWork(Post post);
    // Lets the running job end (its Finish may still be posted), then starts
    // nothing more.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Queues `job` behind the running one; a job still waiting is dropped.
    // Called on the owner's thread.
    void Submit(Job job);
    // What the jobs asked for so far hand back is dropped: something newer
    // was done at once on the owner's thread. Called on the owner's thread.
    void Supersede();
    // Returns once no job runs or waits (what they posted may still be on
    // its way to the owner's thread).
    void WaitUntilIdle();

private:
    void Work();

    // Shared with what is posted, which may outlive this object.
    struct Generation {
        std::mutex mutex;
        std::uint64_t newest = 0;
    };

    Post post_;
    std::shared_ptr<Generation> generation_ = std::make_shared<Generation>();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    Job waiting_;
    std::uint64_t waitingGeneration_ = 0;
    bool running_ = false;
    bool stopping_ = false;
    std::thread worker_; // last: starts once everything above is ready
};

} // namespace velmora
