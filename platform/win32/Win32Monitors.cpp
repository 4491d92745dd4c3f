/*
 * Lists the attached monitors with their rectangles and swaps each device name for the shell's id
 * where one matches. Win32Monitors::Monitors reads the display list first, then asks the opener
 * for the shell object and gives both lists to NamedByShellIds, which makes no system call itself.
 * Both lists are read under a PhysicalPixels of their own, because the fallback match compares
 * rectangles for exact equality and needs them in the same units.
 */
#include "platform/win32/Win32Monitors.h"

#include "common/AsciiCase.h"
#include "common/WideName_win32.h"

#include <algorithm>

namespace velmora::win32 {
namespace {

// The screens a display device shows, by device interface name.
std::vector<std::string> InterfaceNames(const wchar_t* device) {
    std::vector<std::string> names;
    DISPLAY_DEVICEW screen = {};
    screen.cb = sizeof screen;
    for (DWORD index = 0; EnumDisplayDevicesW(device, index, &screen, EDD_GET_DEVICE_INTERFACE_NAME);
         ++index) {
        // An empty name is left out because it would compare equal to an empty shell id.
        if ((screen.StateFlags & DISPLAY_DEVICE_ACTIVE) != 0 && screen.DeviceID[0] != L'\0')
            names.push_back(NarrowName(screen.DeviceID));
        // The call has filled the structure, so it is cleared and its size set again before the
        // next index.
        screen = {};
        screen.cb = sizeof screen;
    }
    return names;
}

// Called by EnumDisplayMonitors for each monitor; `found` carries the address of the vector in
// DisplayMonitors. A monitor that cannot be read is skipped with TRUE, since FALSE would end the
// listing and lose those after it.
BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM found) {
    MONITORINFOEXW info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(handle, &info)) return TRUE;
    const RECT& rect = info.rcMonitor;
    reinterpret_cast<std::vector<DisplayMonitor>*>(found)->push_back(
        {{NarrowName(info.szDevice), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top},
         InterfaceNames(info.szDevice)});
    return TRUE;
}

// Makes this thread see physical pixels for as long as it lives, where the
// system has per-thread DPI awareness (Windows 10 1607 and later; looked up
// at run time, since the program also runs on older systems).
class PhysicalPixels {
public:
    PhysicalPixels() {
        if (HMODULE user = GetModuleHandleW(L"user32.dll"))
            set_ = reinterpret_cast<SetContext>(
                reinterpret_cast<void*>(GetProcAddress(user, "SetThreadDpiAwarenessContext")));
        // When the system refuses the context the result is null; previous_ then stays null and
        // the destructor leaves the thread as it is.
        if (set_ != nullptr) previous_ = set_(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }
    ~PhysicalPixels() {
        if (previous_ != nullptr) set_(previous_);
    }
    PhysicalPixels(const PhysicalPixels&) = delete;
    PhysicalPixels& operator=(const PhysicalPixels&) = delete;

private:
    using SetContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    SetContext set_ = nullptr;
    DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

bool SameRectangle(const Monitor& a, const Monitor& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

std::vector<DisplayMonitor> DisplayMonitors() {
    std::vector<DisplayMonitor> found;
    PhysicalPixels physical;
    // The callbacks run inside this call, so the local vector outlives them and the awareness set
    // just above holds for GetMonitorInfoW too.
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<Monitor> NamedByShellIds(const std::vector<DisplayMonitor>& display,
                                     const std::vector<Monitor>& shell) {
    std::vector<Monitor> named;
    std::vector<bool> taken(shell.size(), false);
    // Claims the first shell monitor that matches and is not taken. The result points into
    // `shell`, which stays unchanged until the names are copied. With two mirrored monitors of
    // equal rectangle, the first takes the first id and the second the next one.
    auto take = [&](auto matches) -> const Monitor* {
        for (std::size_t i = 0; i < shell.size(); ++i) {
            if (taken[i] || !matches(shell[i])) continue;
            taken[i] = true;
            return &shell[i];
        }
        return nullptr;
    };
    // Interface names first, for every monitor, so that a rectangle match
    // cannot take an id that names another monitor outright.
    std::vector<const Monitor*> ids(display.size(), nullptr);
    for (std::size_t m = 0; m < display.size(); ++m)
        ids[m] = take([&](const Monitor& s) {
            return std::any_of(display[m].interfaceNames.begin(), display[m].interfaceNames.end(),
                               [&](const std::string& name) { return EqualsIgnoringCase(name, s.name); });
        });
    for (std::size_t m = 0; m < display.size(); ++m)
        if (ids[m] == nullptr)
            ids[m] = take([&](const Monitor& s) { return SameRectangle(display[m].monitor, s); });
    for (std::size_t m = 0; m < display.size(); ++m) {
        // The rectangle stays the display's own; the shell gives the name alone.
        named.push_back(display[m].monitor);
        if (ids[m] != nullptr) named.back().name = ids[m]->name;
    }
    return named;
}

Win32Monitors::Win32Monitors() : open_(OpenShellDesktopWallpaper) {}

std::vector<Monitor> Win32Monitors::Monitors() {
    const std::vector<DisplayMonitor> display = DisplayMonitors();
    // Calling an empty std::function would throw, so a missing opener counts as having no shell
    // object.
    std::unique_ptr<PerMonitorWallpaper> shell = open_ ? open_() : nullptr;
    if (shell == nullptr) return NamedByShellIds(display, {});
    PhysicalPixels physical; // the shell's rectangles in the same pixels
    return NamedByShellIds(display, shell->Monitors());
}

} // namespace velmora::win32
