/*
 * Carries out a command line by talking to a running velmora over one pipe connection, and builds
 * local services only when a command asks for them.
 */
#include "frontend/win32-velmora/Win32CommandPlatform.h"

#include "uidata/Resources.h"

namespace velmora::win32 {

bool Win32CommandPlatform::InstanceRuns() {
    // A running velmora that serves another command line is waited for as
    // long as for an answer.
    return connection_.Connect(kAnswerTimeoutMs) != ControlConnection::Outcome::None;
}

std::optional<std::string> Win32CommandPlatform::Ask(const ControlRequest& request, int timeoutMs) {
    return connection_.Ask(request, timeoutMs);
}

bool Win32CommandPlatform::WaitUntilEnded(int timeoutMs) {
    const HANDLE server = connection_.Server();
    // With no server handle to wait on, a single attempt to connect decides: finding no instance
    // counts as ended.
    if (server == nullptr) return connection_.Connect(0) == ControlConnection::Outcome::None;
    return WaitForSingleObject(server, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

Services& Win32CommandPlatform::LocalServices(MessageBoxes& console) {
    // Built on the first call and kept, so a later call gets the same services, still bound to the
    // first console.
    if (!services_) {
        services_ = MakeWin32Services(console, nullptr, kAppName, [this](const WallpaperFailure& failure) {
            PrintError("velmora: " + WallpaperFailureText(failure) + "\n");
        });
    }
    return services_->Get();
}

int RunWin32CommandLine(const ParsedCommandLine& parsed) {
    Win32CommandPlatform platform;
    const int code = RunCommandLine(parsed, platform);
    // Comes last, when the command has produced its output.
    platform.Output().ShowUnwritten(kMessageCaption);
    return code;
}

} // namespace velmora::win32
