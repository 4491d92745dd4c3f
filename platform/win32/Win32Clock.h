// The clock on Windows.
#pragma once

#include "common/Platform.h"

namespace velmora::win32 {

// time() and the C run-time's _strdate (MM/DD/YY in local time).
class Win32Clock final : public Clock {
public:
    std::time_t Now() override;
    std::string DateText() override;
};

} // namespace velmora::win32
