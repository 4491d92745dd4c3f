#include "frontend/win32-velmora/DisplayChanges.h"

namespace velmora::win32 {

void DisplayChanges::Changed() {
    // Setting a timer that runs restarts its wait.
    if (window_ != nullptr) SetTimer(window_, kDisplaySettleTimerId, settleMs_, nullptr);
}

bool DisplayChanges::OnTimer(UINT_PTR id) {
    if (id != kDisplaySettleTimerId) return false;
    KillTimer(window_, kDisplaySettleTimerId);
    if (onSettled_) onSettled_();
    return true;
}

} // namespace velmora::win32
