// Windows only: a name in the ANSI code page as the UTF-16 text the wide
// file functions take.
#pragma once

#ifdef _WIN32
#include <string>
#include <windows.h>

namespace velmora {

inline std::wstring WideName(const std::string& name) {
    if (name.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
    return wide;
}

} // namespace velmora
#endif
