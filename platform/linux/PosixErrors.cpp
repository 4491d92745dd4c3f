#include "platform/linux/PosixErrors.h"

#include <cerrno>
#include <cstring>

namespace velmora::linux_desktop {

int PosixErrors::LastErrorCode() { return errno; }

std::string PosixErrors::ErrorText(int code) {
    // strerror invents "Unknown error N" for numbers it has no text for;
    // those have no description.
    if (::strerrordesc_np(code) == nullptr) return std::string();
    char buffer[256];
    const char* text = ::strerror_r(code, buffer, sizeof buffer); // GNU form
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace velmora::linux_desktop
