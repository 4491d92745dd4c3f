/*
 * Runs jobs one at a time on a worker thread and passes what they return to post_. Submit and
 * Supersede each advance a shared generation number, and a posted result runs only while its own
 * number is still the newest. If jobs 1 and 2 are submitted in turn, the result of job 1 finds
 * newest at 2 and does nothing. mutex_ guards the waiting job and the flags, and the generation
 * has a mutex of its own.
 */
#include "common/BackgroundWork.h"

#include <utility>

namespace velmora {

BackgroundWork::BackgroundWork(Post post) : post_(std::move(post)), worker_([this] { Work(); }) {}

BackgroundWork::~BackgroundWork() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_ = nullptr;
    }
    wake_.notify_all();
    worker_.join();
}

void BackgroundWork::Submit(Job job) {
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(generation_->mutex);
        generation = ++generation_->newest;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_ = std::move(job);
        waitingGeneration_ = generation;
    }
    wake_.notify_all();
}

void BackgroundWork::Supersede() {
    {
        std::lock_guard<std::mutex> lock(generation_->mutex);
        ++generation_->newest;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_ = nullptr;
    // While a job runs, Work does this notify itself when the job ends.
    if (!running_) idle_.notify_all();
}

void BackgroundWork::WaitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !running_ && !waiting_; });
}

void BackgroundWork::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || waiting_; });
        if (stopping_) return;
        Job job = std::move(waiting_);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly for the
        // tests of waiting_.
        waiting_ = nullptr;
        const std::uint64_t generation = waitingGeneration_;
        running_ = true;
        // Unlocked during the job, so that Submit can replace the waiting one meanwhile.
        lock.unlock();
        Finish finish = job();
        if (finish) {
            // Whether it is still the newest is decided when it runs: a newer
            // job may be asked for until then.
            post_([shared = generation_, generation, finish = std::move(finish)] {
                {
                    std::lock_guard<std::mutex> current(shared->mutex);
                    if (shared->newest != generation) return;
                }
                // Runs after the generation lock is released, because finish may call Submit,
                // which takes the same mutex.
                finish();
            });
        }
        lock.lock();
        running_ = false;
        if (!waiting_) idle_.notify_all();
    }
}

} // namespace velmora
