// Helpers of the Win32 platform tests: names as the system holds them
// (UTF-16), and a private registry key removed after each test.
#pragma once

#include <optional>
#include <string>

#include <windows.h>

namespace velmora::win32::testing {

// `wide` in the ANSI code page; nullopt when the code page cannot hold it.
std::optional<std::string> AnsiName(const std::wstring& wide);

// `ansi` (ANSI code page) as UTF-16.
std::wstring Utf16(const std::string& ansi);

// A key under HKEY_LOCAL_MACHINE\Software\VelmoraTests that no other test
// uses, deleted with everything below it when the object goes away.
class ScratchKey {
public:
    ScratchKey();
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;
    // "Software\VelmoraTests\<unique>\<relative>".
    std::string Path(const std::string& relative) const { return path_ + "\\" + relative; }

private:
    std::string path_;
};

// Pumps this thread's messages until `done` says so or `milliseconds` have
// passed; false on time-out.
template <typename Done>
bool PumpMessagesUntil(Done done, DWORD milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    return true;
}

} // namespace velmora::win32::testing
