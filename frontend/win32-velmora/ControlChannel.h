// How a command line reaches the running velmora.exe: its main window
// carries a property that marks it, and takes each request as WM_COPYDATA
// from a window of the same user's session; the reply comes back to the
// caller's window as WM_COPYDATA of the reply type, before the request's
// SendMessage returns.
#pragma once

#include "control/ControlProtocol.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace velmora::win32 {

// Set on the running velmora's main window.
inline constexpr char kControlWindowProperty[] = "Velmora.ControlWindow";

// The main window of a velmora that runs as this user in this session;
// nullptr when none does.
HWND FindRunningVelmora();

// Sends `request` to `target` and waits up to `timeoutMs` for the reply;
// the reply text once acknowledged.
std::optional<std::string> AskRunningVelmora(HWND target, const ControlRequest& request, int timeoutMs);

// The running velmora's side: `data` arrived as WM_COPYDATA on `self` from
// `sender`. A request of this user's session is handed to `handle`, whose
// text goes back to the sender; anything else is dropped unanswered. A
// request to quit is acknowledged first and handed to `handle` afterwards
// (through `later`), since quitting ends the process. True when the
// request was taken.
using ControlHandler = std::function<std::optional<std::string>(const ControlRequest&)>;
bool AnswerControlRequest(HWND self, HWND sender, const COPYDATASTRUCT* data, const ControlHandler& handle,
                          const std::function<void(const ControlRequest&)>& later);

} // namespace velmora::win32
