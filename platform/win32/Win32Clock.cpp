/*
 * Asks the C run-time afresh on each call.
 */
#include "platform/win32/Win32Clock.h"

#include <ctime>
#include <time.h>

namespace velmora::win32 {

std::time_t Win32Clock::Now() { return std::time(nullptr); }

std::string Win32Clock::DateText() {
    // MM/DD/YY and its zero take 9 bytes.
    char text[16] = {};
    _strdate(text);
    return text;
}

} // namespace velmora::win32
