#include "platform/win32/RegistryStore.h"

#include <windows.h>

namespace velmora::win32 {

std::optional<std::string> RegistryStore::Read(const std::string& keyPath) {
    char buffer[kReadBufferBytes] = {};
    LONG size = sizeof buffer;
    const LONG result = RegQueryValueA(HKEY_LOCAL_MACHINE, keyPath.c_str(), buffer, &size);
    if (result != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(result));
        return std::nullopt;
    }
    // The size counts the terminating zero; the text ends at the first zero.
    std::size_t length = 0;
    while (length < sizeof buffer && buffer[length] != '\0') ++length;
    return std::string(buffer, length);
}

bool RegistryStore::Write(const std::string& keyPath, const std::string& text) {
    const LONG result = RegSetValueA(HKEY_LOCAL_MACHINE, keyPath.c_str(), REG_SZ, text.c_str(),
                                     static_cast<DWORD>(text.size()));
    if (result != ERROR_SUCCESS) SetLastError(static_cast<DWORD>(result));
    return result == ERROR_SUCCESS;
}

} // namespace velmora::win32
