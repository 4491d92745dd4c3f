#include "frontend/win32-velmora/Win32CommandPlatform.h"

#include "uidata/Resources.h"

namespace velmora::win32 {

namespace {

// How long a command line waits for a running velmora that serves another
// caller to become free.
constexpr int kBusyTimeoutMs = 5000;

} // namespace

bool Win32CommandPlatform::InstanceRuns() {
    return connection_.Connect(kBusyTimeoutMs) != ControlConnection::Outcome::None;
}

std::optional<std::string> Win32CommandPlatform::Ask(const ControlRequest& request, int timeoutMs) {
    return connection_.Ask(request, timeoutMs);
}

bool Win32CommandPlatform::WaitUntilEnded(int timeoutMs) {
    const HANDLE server = connection_.Server();
    if (server == nullptr) return connection_.Connect(0) == ControlConnection::Outcome::None;
    return WaitForSingleObject(server, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

Services& Win32CommandPlatform::LocalServices(MessageBoxes& console) {
    if (!services_) {
        services_ = MakeWin32Services(console, nullptr, kAppName, [this](const WallpaperFailure& failure) {
            PrintError("velmora: " + WallpaperFailureText(failure) + "\n");
        });
    }
    return services_->Get();
}

} // namespace velmora::win32
