#include "platform/linux/LinuxMonitors.h"

namespace velmora::linux_desktop {

LinuxMonitors::LinuxMonitors(std::optional<SessionInfo> session, std::chrono::milliseconds timeLimit)
    : session_(std::move(session)), timeLimit_(timeLimit) {}

// Asked from the window's thread while a change may run on the queue's:
// a backend of its own for each question.
std::vector<Monitor> LinuxMonitors::Monitors() {
    const SessionInfo session = session_ ? *session_ : SessionInfo::FromEnvironment();
    const std::unique_ptr<DesktopBackend> backend =
        MakeDesktopBackend(ChooseDesktop(session), session, timeLimit_);
    return backend != nullptr ? backend->Monitors() : DisplayMonitors(session);
}

} // namespace velmora::linux_desktop
