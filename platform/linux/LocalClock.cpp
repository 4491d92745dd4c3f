/*
 * Gives the current time and formats a time as a local date.
 */
#include "platform/linux/LocalClock.h"

#include <ctime>

namespace velmora::linux_desktop {

std::time_t LocalClock::Now() { return std::time(nullptr); }

std::string LocalClock::DateText() { return FormatDateText(Now()); }

std::string FormatDateText(std::time_t time) {
    std::tm local{};
    // A time that cannot be broken down gives a placeholder of the same eight-character shape as a
    // real date.
    if (::localtime_r(&time, &local) == nullptr) return "00/00/00";
    char text[16];
    std::size_t length = std::strftime(text, sizeof text, "%m/%d/%y", &local);
    return std::string(text, length);
}

} // namespace velmora::linux_desktop
