// A BackgroundWork for tests: what the jobs hand back waits in a queue
// until the test runs it (as the window's event loop would), and the
// worker can be held at a gate so that a test sees what happens while a
// job runs.
#pragma once

#include "common/BackgroundWork.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace velmora::fakes {

class HeldWork {
public:
    HeldWork() : work([this](BackgroundWork::Finish finish) { Post(std::move(finish)); }) {}
    ~HeldWork() { Open(); }

    // Occupies the worker until Open; returns once it is held.
    void Hold() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = false;
            open_ = false;
        }
        work.Submit([this]() -> BackgroundWork::Finish {
            std::unique_lock<std::mutex> lock(mutex_);
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
            return {};
        });
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Opens the gate, waits for every job, then runs what they handed back
    // on this thread, in order. Returns how many were run.
    int Finish() {
        Open();
        work.WaitUntilIdle();
        std::deque<BackgroundWork::Finish> posted;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            posted.swap(posted_);
        }
        for (auto& finish : posted) finish();
        return static_cast<int>(posted.size());
    }

private:
    void Post(BackgroundWork::Finish finish) {
        std::lock_guard<std::mutex> lock(mutex_);
        posted_.push_back(std::move(finish));
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool open_ = true;
    std::deque<BackgroundWork::Finish> posted_;

public:
    BackgroundWork work; // last: its worker starts once the rest is ready
};

} // namespace velmora::fakes
