/*
 * Converts names between UTF-16 and the ANSI code page and gives a test its own registry path.
 * Both conversions call the system twice, first for the length and then to fill a string of that
 * length. The registry path is made up in the constructor, and the destructor deletes whatever was
 * created under it.
 */
#include "tests/platform/win32/Win32TestSupport.h"

#include <atomic>

namespace velmora::win32::testing {

std::optional<std::string> AnsiName(const std::wstring& wide) {
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, &lossy);
    // An empty name also ends here, since the system reports length 0 for it.
    if (length <= 0 || lossy) return std::nullopt;
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), length, nullptr,
                        &lossy);
    return lossy ? std::nullopt : std::optional<std::string>(ansi);
}

std::wstring Utf16(const std::string& ansi) {
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), length);
    return wide;
}

ScratchKey::ScratchKey() {
    static std::atomic<unsigned> counter{0};
    // The process id separates test programs running side by side, the counter the objects within
    // one.
    path_ = "Software\\VelmoraTests\\" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(counter.fetch_add(1));
}

ScratchKey::~ScratchKey() { RegDeleteTreeA(HKEY_LOCAL_MACHINE, path_.c_str()); }

} // namespace velmora::win32::testing
