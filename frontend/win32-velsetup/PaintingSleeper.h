// The pauses of the install sequence on Win32: the thread waits, but the
// dialog keeps repainting; clicks and keys wait in the queue until the pause
// and the handler that took it are over.
#pragma once

#include "setup/SetupView.h"

namespace velmora {

class PaintingSleeper final : public Sleeper {
public:
    void Sleep(std::uint32_t milliseconds) override;
};

} // namespace velmora
