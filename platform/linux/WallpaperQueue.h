// Wallpaper changes run on a worker thread of their own, so that a desktop
// tool that hangs or is slow never holds up the window that asked for the
// change.
#pragma once

#include "common/Platform.h"

#include "platform/linux/WallpaperProblem.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace velmora::linux_desktop {

class WallpaperQueue final : public WallpaperSetter {
public:
    // Makes one change; nothing when it worked, else what failed.
    using Change = std::function<std::optional<WallpaperProblem>(const std::string& path)>;
    // Shows one plan; outcome as for Change.
    using PlanChange = std::function<std::optional<WallpaperProblem>(const DisplayPlan& plan)>;
    // Told about the first problem of this queue's life, on the worker
    // thread; later problems are not told again. A problem with the picture
    // shown all the same (PictureShown) is told once apart from those.
    using ProblemHandler = std::function<void(const WallpaperProblem& problem)>;

    // Without `planChange` a plan is shown as the change to its picture.
    // The questions about the desktop (OutputsFor, FollowsMonitorChanges)
    // go to `answers` on the caller's thread (without it, the defaults).
    WallpaperQueue(Change change, ProblemHandler onFirstProblem, PlanChange planChange = nullptr,
                   WallpaperSetter* answers = nullptr);
    // Finishes the changes asked for so far (each is bounded in time), then
    // ends the worker.
    ~WallpaperQueue() override;
    WallpaperQueue(const WallpaperQueue&) = delete;
    WallpaperQueue& operator=(const WallpaperQueue&) = delete;

    // Queues the change and returns at once. Changes run one at a time in
    // the order asked; one asked for while another runs waits for it.
    void Set(const std::string& path) override;
    // Queues the plan as Set queues a change.
    void SetPlan(const DisplayPlan& plan) override;
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) override;
    bool FollowsMonitorChanges() override;
    bool KeepsPictureForEachLook() override;
    // The queue removes the rendered sets once nothing refers to them: a
    // set stays while the desktop shows it or a waiting plan names it.
    bool RemovesRenderedSets() override;

    // Returns once every change asked for so far has been made.
    void WaitUntilIdle();

private:
    void Work();
    // With the lock held: the folder of `applied`'s rendered set and the
    // oldest set to keep there (its own, or a waiting plan's).
    std::optional<std::pair<std::string, std::uint64_t>> SetsBefore(const DisplayPlan& applied) const;

    // One change asked for: a plan, or else the path.
    struct Request {
        std::string path;
        std::optional<DisplayPlan> plan;
    };

    Change change_;
    ProblemHandler onFirstProblem_;
    PlanChange planChange_;
    WallpaperSetter* answers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Request> waiting_;
    bool running_ = false; // a change is being made
    bool stopping_ = false;
    bool problemTold_ = false;
    bool shownProblemTold_ = false;
    std::thread worker_; // last: starts once everything above is ready
};

} // namespace velmora::linux_desktop
