#include "frontend/win32-velsetup/PaintingSleeper.h"

#include <windows.h>

namespace velmora {

void PaintingSleeper::Sleep(std::uint32_t milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        MSG message;
        // Only paint requests and messages sent by other threads or by the
        // system are handled; input stays queued.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) {
            DispatchMessageA(&message);
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                  QS_PAINT | QS_SENDMESSAGE);
    }
}

} // namespace velmora
