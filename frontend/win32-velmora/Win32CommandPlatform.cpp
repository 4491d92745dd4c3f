#include "frontend/win32-velmora/Win32CommandPlatform.h"

#include "frontend/win32-velmora/ControlChannel.h"
#include "uidata/Resources.h"

namespace velmora::win32 {

Win32CommandPlatform::~Win32CommandPlatform() {
    if (process_ != nullptr) CloseHandle(process_);
}

bool Win32CommandPlatform::InstanceRuns() {
    running_ = FindRunningVelmora();
    if (process_ != nullptr) {
        CloseHandle(process_);
        process_ = nullptr;
    }
    if (running_ == nullptr) return false;
    DWORD processId = 0;
    GetWindowThreadProcessId(running_, &processId);
    process_ = OpenProcess(SYNCHRONIZE, FALSE, processId);
    return true;
}

std::optional<std::string> Win32CommandPlatform::Ask(const ControlRequest& request, int timeoutMs) {
    if (running_ == nullptr) return std::nullopt;
    return AskRunningVelmora(running_, request, timeoutMs);
}

bool Win32CommandPlatform::WaitUntilEnded(int timeoutMs) {
    if (process_ == nullptr) return !IsWindow(running_);
    return WaitForSingleObject(process_, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

Services& Win32CommandPlatform::LocalServices(MessageBoxes& console) {
    if (!services_) services_ = MakeWin32Services(console, nullptr, kAppName);
    return services_->Get();
}

} // namespace velmora::win32
