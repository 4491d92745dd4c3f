#include "platform/win32/ShellDesktopWallpaper.h"

#include "common/WideName_win32.h"

#include <objbase.h>

namespace velmora::win32 {
namespace {

class ShellDesktopWallpaper final : public PerMonitorWallpaper {
public:
    // `comStarted`: this object started COM on the thread and ends it again.
    ShellDesktopWallpaper(IDesktopWallpaper* shell, bool comStarted)
        : shell_(shell), comStarted_(comStarted) {}
    ~ShellDesktopWallpaper() override {
        shell_->Release();
        if (comStarted_) CoUninitialize();
    }
    ShellDesktopWallpaper(const ShellDesktopWallpaper&) = delete;
    ShellDesktopWallpaper& operator=(const ShellDesktopWallpaper&) = delete;

    std::vector<Monitor> Monitors() override {
        std::vector<Monitor> monitors;
        UINT count = 0;
        if (FAILED(shell_->GetMonitorDevicePathCount(&count))) return monitors;
        for (UINT index = 0; index < count; ++index) {
            LPWSTR id = nullptr;
            if (FAILED(shell_->GetMonitorDevicePathAt(index, &id)) || id == nullptr) continue;
            RECT rect = {};
            const HRESULT attached = shell_->GetMonitorRECT(id, &rect);
            if (SUCCEEDED(attached) && rect.right > rect.left && rect.bottom > rect.top)
                monitors.push_back(
                    {NarrowName(id), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
            CoTaskMemFree(id);
        }
        return monitors;
    }

    bool SetPosition(DESKTOP_WALLPAPER_POSITION position) override {
        return SUCCEEDED(shell_->SetPosition(position));
    }

    bool SetPicture(const std::string& monitorId, const std::string& path) override {
        return SUCCEEDED(shell_->SetWallpaper(WideName(monitorId).c_str(), WideName(path).c_str()));
    }

private:
    IDesktopWallpaper* shell_;
    bool comStarted_;
};

} // namespace

std::unique_ptr<PerMonitorWallpaper> OpenShellDesktopWallpaper() {
    // S_FALSE: COM already runs in this apartment and counts one more start;
    // RPC_E_CHANGED_MODE: it runs in the other model, which serves as well.
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool comStarted = SUCCEEDED(started);
    IDesktopWallpaper* shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DesktopWallpaper, nullptr, CLSCTX_ALL, IID_IDesktopWallpaper,
                                reinterpret_cast<void**>(&shell))) ||
        shell == nullptr) {
        if (comStarted) CoUninitialize();
        return nullptr;
    }
    return std::make_unique<ShellDesktopWallpaper>(shell, comStarted);
}

} // namespace velmora::win32
