// The last system error on POSIX: errno and strerror.
#pragma once

#include "common/Platform.h"

namespace velmora::linux_desktop {

class PosixErrors final : public SystemErrors {
public:
    int LastErrorCode() override;
    // strerror's text; empty for a number the system does not know.
    std::string ErrorText(int code) override;
};

} // namespace velmora::linux_desktop
