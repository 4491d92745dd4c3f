// Windows only (included by the _win32 files and platform/win32): a name in
// the program's ANSI code page (UTF-8 where Windows honours the programs'
// manifest, see resources/win32/utf8.manifest) as the UTF-16 text the wide
// file functions take, and a UTF-16 text the system hands out as such a name;
// WidePath gives a whole path the form that may exceed MAX_PATH.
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

// A full path (a drive's, C:\Pictures, or a share's, \\server\share) of
// nearly MAX_PATH characters or more in the form the wide calls take beyond
// that length: with the prefix \\?\ (\\?\UNC for a share), which also
// turns off the system's own clean-up of the path, so the path must already
// be normal (backslashes, no "." or ".." parts). Shorter paths and relative
// ones are left as they are.
inline std::wstring WithLongPathPrefix(std::wstring wide) {
    // A folder's own path must leave room for a file name of 8.3 below it.
    constexpr std::size_t kLongFrom = MAX_PATH - 12;
    if (wide.size() < kLongFrom) return wide;
    if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') return L"\\\\?\\" + wide;
    if (wide.size() >= 3 && wide[0] == L'\\' && wide[1] == L'\\' && wide[2] != L'?' && wide[2] != L'.')
        return L"\\\\?\\UNC" + wide.substr(1);
    return wide;
}

inline std::wstring WidePath(const std::string& path) { return WithLongPathPrefix(WideName(path)); }

} // namespace velmora
#endif
