// Follows the system's look: the monitor of linux_desktop::LookWatch is
// read whenever it prints, and a new look is handed on.
#pragma once

#include "platform/linux/SystemLook.h"

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace velmora {

class LookFollower {
public:
    explicit LookFollower(std::function<void(Look)> onChanged);

    Look Initial() const { return watch_.Initial(); }

private:
    void Read();

    std::function<void(Look)> onChanged_;
    linux_desktop::LookWatch watch_;
    Look told_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace velmora
