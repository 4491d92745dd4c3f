/*
 * Converts a list line that is not valid UTF-8 from the system's ANSI code page to UTF-8, by way
 * of UTF-16. This happens only when the process itself runs in UTF-8.
 */
#include "common/ListText.h"

#include "common/Utf8.h"

#include <windows.h>

namespace velmora {

namespace {

// The system's own ANSI code page, which GetACP no longer gives once the
// program runs in UTF-8.
UINT SystemAnsiCodePage() {
    DWORD codePage = 0;
    // LOCALE_RETURN_NUMBER writes a binary DWORD, yet the size is counted in WCHARs, here 4 / 2 =
    // 2. A failed query, 0 or UTF-8 itself leads to 1252.
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&codePage), sizeof(codePage) / sizeof(WCHAR)) == 0 ||
        codePage == 0 || codePage == CP_UTF8)
        return 1252;
    return codePage;
}

} // namespace

std::string ListLineAsName(std::string line) {
    if (GetACP() != CP_UTF8 || IsValidUtf8(line)) return line;
    const UINT ansi = SystemAnsiCodePage();
    const int wideLength =
        MultiByteToWideChar(ansi, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    // A line that cannot be converted is returned unchanged.
    if (wideLength <= 0) return line;
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(ansi, 0, line.data(), static_cast<int>(line.size()), wide.data(), wideLength);
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string name(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, name.data(), length, nullptr, nullptr);
    return name;
}

} // namespace velmora
