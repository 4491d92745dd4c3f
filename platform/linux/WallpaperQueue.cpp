#include "platform/linux/WallpaperQueue.h"

namespace velmora::linux_desktop {

WallpaperQueue::WallpaperQueue(Change change, ProblemHandler onFirstProblem, PlanChange planChange,
                               WallpaperSetter* answers)
    : change_(std::move(change)),
      onFirstProblem_(std::move(onFirstProblem)),
      planChange_(std::move(planChange)),
      answers_(answers),
      worker_([this] { Work(); }) {}

WallpaperQueue::~WallpaperQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void WallpaperQueue::Set(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back({path, std::nullopt});
    }
    wake_.notify_one();
}

void WallpaperQueue::SetPlan(const DisplayPlan& plan) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back({plan.picture, plan});
    }
    wake_.notify_one();
}

RenderedOutputs WallpaperQueue::OutputsFor(Placement placement, MonitorMode mode) {
    return answers_ != nullptr ? answers_->OutputsFor(placement, mode)
                               : WallpaperSetter::OutputsFor(placement, mode);
}

bool WallpaperQueue::FollowsMonitorChanges() {
    return answers_ == nullptr || answers_->FollowsMonitorChanges();
}

void WallpaperQueue::WaitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && !running_; });
}

void WallpaperQueue::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return; // stopping, and nothing left to do
        const Request request = std::move(waiting_.front());
        waiting_.pop_front();
        running_ = true;
        lock.unlock();

        const std::optional<WallpaperProblem> problem =
            request.plan && planChange_ ? planChange_(*request.plan) : change_(request.path);

        lock.lock();
        const bool tell = problem && !problemTold_;
        if (tell) problemTold_ = true;
        lock.unlock();
        if (tell && onFirstProblem_) onFirstProblem_(*problem);
        lock.lock();
        running_ = false;
        if (waiting_.empty()) idle_.notify_all();
    }
}

} // namespace velmora::linux_desktop
