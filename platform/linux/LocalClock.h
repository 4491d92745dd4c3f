// The wall clock and the local date.
#pragma once

#include "common/Platform.h"

namespace velmora::linux_desktop {

class LocalClock final : public Clock {
public:
    std::time_t Now() override;
    // Today's local date as MM/DD/YY.
    std::string DateText() override;
};

// `time` as a local date MM/DD/YY.
std::string FormatDateText(std::time_t time);

} // namespace velmora::linux_desktop
