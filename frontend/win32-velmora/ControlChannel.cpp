#include "frontend/win32-velmora/ControlChannel.h"

#include "platform/win32/WindowOwner.h"

namespace velmora::win32 {

namespace {

constexpr char kCallerClass[] = "VelmoraControlCaller";
// How long the running velmora waits for a caller to take its reply.
constexpr UINT kReplyTimeoutMs = 5000;

BOOL CALLBACK FindMarked(HWND window, LPARAM found) {
    if (GetPropA(window, kControlWindowProperty) == nullptr || !WindowOfThisUser(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

bool SendLine(HWND from, HWND to, std::uintptr_t type, const std::string& line, UINT timeoutMs) {
    const std::string payload = CopyDataPayload(line);
    COPYDATASTRUCT data{};
    data.dwData = type;
    data.cbData = static_cast<DWORD>(payload.size());
    data.lpData = const_cast<char*>(payload.data());
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from),
                               reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, timeoutMs, &result) != 0 &&
           result != 0;
}

// The caller's window: takes one reply, from the window it asked.
struct Caller {
    HWND target = nullptr;
    std::optional<std::string> reply;
};

LRESULT CALLBACK CallerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcA(window, message, wParam, lParam);
    auto* caller = reinterpret_cast<Caller*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (caller == nullptr || data == nullptr || reinterpret_cast<HWND>(wParam) != caller->target)
        return FALSE;
    const std::optional<std::string_view> line =
        CopyDataLine(data->dwData, data->lpData, data->cbData, kCopyDataReplyType, kMaxReplyBytes + 1);
    if (!line) return FALSE;
    caller->reply = std::string(*line);
    return TRUE;
}

} // namespace

HWND FindRunningVelmora() {
    HWND found = nullptr;
    EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::optional<std::string> AskRunningVelmora(HWND target, const ControlRequest& request, int timeoutMs) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CallerProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kCallerClass;
    RegisterClassA(&windowClass);
    // A message-only window: it receives the reply and is never shown.
    HWND window =
        CreateWindowExA(0, kCallerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (window == nullptr) return std::nullopt;
    Caller caller;
    caller.target = target;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&caller));
    const bool taken =
        SendLine(window, target, kCopyDataRequestType, RequestLine(request), static_cast<UINT>(timeoutMs));
    DestroyWindow(window);
    if (!taken || !caller.reply) return std::nullopt;
    return ParseReply(*caller.reply);
}

bool AnswerControlRequest(HWND self, HWND sender, const COPYDATASTRUCT* data, const ControlHandler& handle,
                          const std::function<void(const ControlRequest&)>& later) {
    if (data == nullptr || !handle || !WindowOfThisUser(sender)) return false;
    const std::optional<ControlRequest> request =
        ParseCopyDataRequest(data->dwData, data->lpData, data->cbData);
    if (!request) return false;
    if (request->verb == ControlVerb::Quit) {
        SendLine(self, sender, kCopyDataReplyType, ReplyFor(std::string()), kReplyTimeoutMs);
        later(*request);
        return true;
    }
    const std::optional<std::string> reply = handle(*request);
    if (!reply) return false;
    SendLine(self, sender, kCopyDataReplyType, ReplyFor(*reply), kReplyTimeoutMs);
    return true;
}

} // namespace velmora::win32
