// A stand-in for the shell's per-monitor wallpaper object: it lists the
// monitors it is given and records what it is asked to do.
#pragma once

#include "platform/win32/ShellDesktopWallpaper.h"
#include "platform/win32/Win32Monitors.h"

#include <memory>
#include <string>
#include <vector>

namespace velmora::win32::testing {

struct ShellRecord {
    // What the fake lists as the shell's monitors.
    std::vector<Monitor> monitors;
    // "position N" and "picture ID PATH", in the order asked.
    std::vector<std::string> calls;
};

class FakePerMonitorWallpaper final : public PerMonitorWallpaper {
public:
    explicit FakePerMonitorWallpaper(ShellRecord& record) : record_(record) {}
    std::vector<Monitor> Monitors() override { return record_.monitors; }
    bool SetPosition(DESKTOP_WALLPAPER_POSITION position) override {
        record_.calls.push_back("position " + std::to_string(static_cast<int>(position)));
        return true;
    }
    bool SetPicture(const std::string& monitorId, const std::string& path) override {
        record_.calls.push_back("picture " + monitorId + " " + path);
        return true;
    }

private:
    ShellRecord& record_;
};

inline PerMonitorWallpaperOpener FakeOpener(ShellRecord& record) {
    return [&record] { return std::make_unique<FakePerMonitorWallpaper>(record); };
}

// A system without the shell's object (Windows 7, Wine).
inline std::unique_ptr<PerMonitorWallpaper> NoShell() { return nullptr; }

} // namespace velmora::win32::testing
