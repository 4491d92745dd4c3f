/*
 * Builds the Linux services and gathers their addresses in one Services table, which callers use
 * instead of the concrete classes. Wallpaper changes go through wallpaper_, whose callbacks pass
 * the work on to desktop_.
 */
#include "platform/linux/LinuxServices.h"

#include <utility>

namespace velmora::linux_desktop {

// The callbacks capture `this` and the table points at members, so the object must stay where it
// was built. `messages` and `timers` are not owned and must outlive its use.
LinuxServices::LinuxServices(MessageBoxes& messages, Timers* timers,
                             WallpaperQueue::ProblemHandler onFirstProblem, std::string appName)
    : wallpaper_([this](const std::string& path) { return desktop_.Change(path); }, std::move(onFirstProblem),
                 [this](const DisplayPlan& plan) { return desktop_.ChangePlan(plan); }, &desktop_) {
    services_.messages = &messages;
    services_.errors = &errors_;
    services_.store = &store_;
    services_.paths = &paths_;
    services_.clock = &clock_;
    services_.timers = timers;
    services_.wallpaper = &wallpaper_;
    services_.shell = &shell_;
    services_.links = &links_;
    services_.monitors = &monitors_;
    services_.look = &look_;
    services_.folders = &folders_;
    services_.folderWatcher = &folderWatcher_;
    services_.appName = std::move(appName);
    // A program without an event loop makes its change and ends; the
    // programs that draw the picture must outlive it.
    if (timers == nullptr) desktop_.KeepProgramsAtExit();
}

// The copy still points at this object's services, so it must not be used after this object is
// gone.
Services LinuxServices::With(MessageBoxes& messages) const {
    Services services = services_;
    services.messages = &messages;
    return services;
}

std::unique_ptr<LinuxServices> MakeLinuxServices(MessageBoxes& messages, Timers* timers,
                                                 WallpaperQueue::ProblemHandler onFirstProblem,
                                                 std::string appName) {
    return std::make_unique<LinuxServices>(messages, timers, std::move(onFirstProblem), std::move(appName));
}

} // namespace velmora::linux_desktop
