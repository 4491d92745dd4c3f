/*
 * Runs wallpaper changes one after another on a single worker thread. Set and SetPlan append a
 * request under mutex_ and wake Work, which takes the oldest, makes the change with the lock
 * released, then settles under the lock which rendered sets are out of use and whether a problem
 * is still to be told. The queue and its flags are guarded by mutex_; questions about the desktop
 * bypass the queue and run on the caller's thread.
 */
#include "platform/linux/WallpaperQueue.h"

#include "common/FileOps.h"
#include "layout/RenderedSets.h"

#include <algorithm>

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
    // Work ends on an empty queue, not on stopping_ alone, so the requests still waiting are made
    // before join returns.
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
        // The plan's picture goes along as the path, which Work falls back on when there is no
        // planChange_.
        waiting_.push_back({plan.picture, plan});
    }
    wake_.notify_one();
}

RenderedOutputs WallpaperQueue::OutputsFor(Placement placement, MonitorMode mode) {
    return answers_ != nullptr ? answers_->OutputsFor(placement, mode)
                               : WallpaperSetter::OutputsFor(placement, mode);
}

bool WallpaperQueue::KeepsPictureForEachLook() {
    return answers_ != nullptr && answers_->KeepsPictureForEachLook();
}

bool WallpaperQueue::FollowsMonitorChanges() {
    return answers_ == nullptr || answers_->FollowsMonitorChanges();
}

bool WallpaperQueue::RemovesRenderedSets() { return true; }

namespace {

// The rendered set `plan` shows: its folder and number.
// The other look's plan is a set of its own; the older of the two counts.
std::optional<std::pair<std::string, std::uint64_t>> SetOf(const DisplayPlan& plan) {
    // The canvas is tried first, then the monitors' files; the first one with a set number
    // decides.
    std::vector<std::string> files = {plan.canvas};
    for (const MonitorPicture& monitor : plan.monitors) files.push_back(monitor.rendered);
    std::optional<std::pair<std::string, std::uint64_t>> set;
    for (const std::string& file : files) {
        if (const std::optional<std::uint64_t> number = RenderedSets::NumberOf(file)) {
            set = std::pair{ParentFolder(file), *number};
            break;
        }
    }
    // Numbers are compared only within one folder. With 12 here and 11 for the other look the
    // result is 11, so both sets are kept.
    if (set && plan.otherLook)
        if (const auto other = SetOf(*plan.otherLook); other && other->first == set->first)
            set->second = std::min(set->second, other->second);
    return set;
}

} // namespace

// Once the desktop shows `applied`, the sets before it are unseen; those of
// the plans still waiting stay however old they are.
std::optional<std::pair<std::string, std::uint64_t>> WallpaperQueue::SetsBefore(
    const DisplayPlan& applied) const {
    const auto shown = SetOf(applied);
    if (!shown) return std::nullopt;
    // If set 12 is shown and a waiting plan names 9 in the same folder, 9 is returned as the
    // oldest to keep.
    std::uint64_t oldestKept = shown->second;
    for (const Request& waiting : waiting_) {
        if (!waiting.plan) continue;
        const auto set = SetOf(*waiting.plan);
        if (set && set->first == shown->first) oldestKept = std::min(oldestKept, set->second);
    }
    return std::pair{shown->first, oldestKept};
}

void WallpaperQueue::WaitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: Work takes a request out before it makes the change.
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
        const bool shown = !problem || PictureShown(*problem);
        const std::optional<std::pair<std::string, std::uint64_t>> unseen =
            !shown || !request.plan ? std::nullopt : SetsBefore(*request.plan);
        // A reference, so that setting `told` below marks the flag of the right kind of problem.
        bool& told = problem && PictureShown(*problem) ? shownProblemTold_ : problemTold_;
        const bool tell = problem && !told;
        if (tell) told = true;
        // The handler runs without the lock, so it can queue a change itself. running_ is still
        // true here, so a handler that called WaitUntilIdle would wait for itself.
        lock.unlock();
        if (unseen) RenderedSets::RemoveBefore(unseen->first, unseen->second);
        if (tell && onFirstProblem_) onFirstProblem_(*problem);
        lock.lock();
        running_ = false;
        if (waiting_.empty()) idle_.notify_all();
    }
}

} // namespace velmora::linux_desktop
