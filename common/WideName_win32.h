// Windows only (included by the _win32 files and platform/win32): a name in
// the program's ANSI code page (UTF-8 where Windows honours the programs'
// manifest, see resources/win32/utf8.manifest) as the UTF-16 text the wide
// file functions take, and a UTF-16 text the system hands out as such a name.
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

// Characters the code page cannot hold become its default character.
inline std::string NarrowName(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

} // namespace velmora
#endif
