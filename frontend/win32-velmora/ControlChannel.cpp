#include "frontend/win32-velmora/ControlChannel.h"

#include "platform/win32/SameUser.h"

#include <sddl.h>

#include <vector>

namespace velmora::win32 {

namespace {

// How long the server waits for a caller's request, and for the caller to
// take its reply and hang up.
constexpr DWORD kRequestTimeoutMs = 2000;
constexpr DWORD kReplyTimeoutMs = 5000;

BOOL CALLBACK FindMarked(HWND window, LPARAM found) {
    if (GetPropA(window, kControlWindowProperty) == nullptr || !WindowOfThisUser(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Ends an overlapped operation on `file` begun with `started` (the call's
// result): true with the bytes moved once it completes within `timeoutMs`;
// cancelled and false when it fails, times out or `stop` is set first.
// `error` is the failure's code (ERROR_MORE_DATA for a message larger than
// the buffer, ERROR_BROKEN_PIPE when the other end hung up).
bool Finish(HANDLE file, OVERLAPPED& overlapped, BOOL started, DWORD timeoutMs, HANDLE stop, DWORD& bytes,
            DWORD& error) {
    error = started ? ERROR_SUCCESS : GetLastError();
    if (!started && error != ERROR_IO_PENDING) return false;
    if (!started) {
        const HANDLE events[2] = {overlapped.hEvent, stop};
        const DWORD woke = WaitForMultipleObjects(stop != nullptr ? 2 : 1, events, FALSE, timeoutMs);
        if (woke != WAIT_OBJECT_0) {
            CancelIo(file);
            GetOverlappedResult(file, &overlapped, &bytes, TRUE);
            error = ERROR_OPERATION_ABORTED;
            return false;
        }
    }
    if (GetOverlappedResult(file, &overlapped, &bytes, FALSE)) return true;
    error = GetLastError();
    return false;
}

// One message from `file` of at most `limit` bytes; nullopt when it is
// longer, does not come in time or the other end hangs up.
std::optional<std::string> ReadMessage(HANDLE file, HANDLE event, std::size_t limit, DWORD timeoutMs,
                                       HANDLE stop) {
    std::vector<char> buffer(limit + 1);
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    DWORD bytes = 0;
    DWORD error = 0;
    const BOOL started =
        ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &overlapped);
    if (!Finish(file, overlapped, started, timeoutMs, stop, bytes, error) || bytes > limit)
        return std::nullopt;
    return std::string(buffer.data(), bytes);
}

bool WriteMessage(HANDLE file, HANDLE event, const std::string& text, DWORD timeoutMs, HANDLE stop) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    DWORD bytes = 0;
    DWORD error = 0;
    const BOOL started = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), nullptr, &overlapped);
    return Finish(file, overlapped, started, timeoutMs, stop, bytes, error) && bytes == text.size();
}

// Waits until the caller has hung up (having read its reply), at most
// `timeoutMs`: disconnecting first would throw away an unread reply.
void WaitForHangUp(HANDLE pipe, HANDLE event, DWORD timeoutMs, HANDLE stop) {
    char byte = 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    DWORD bytes = 0;
    DWORD error = 0;
    const BOOL started = ReadFile(pipe, &byte, 1, nullptr, &overlapped);
    Finish(pipe, overlapped, started, timeoutMs, stop, bytes, error);
}

// The caller's token, as the pipe lets the server see it once the caller
// has written: it must be this user's too.
bool ClientTokenIsThisUsers(HANDLE pipe) {
    if (!ImpersonateNamedPipeClient(pipe)) return false;
    HANDLE token = nullptr;
    const bool opened = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) != FALSE;
    RevertToSelf();
    if (!opened) return false;
    const bool ours = TokenOfThisUser(token);
    CloseHandle(token);
    return ours;
}

bool ClientIsThisUser(HANDLE pipe) {
    ULONG processId = 0;
    return GetNamedPipeClientProcessId(pipe, &processId) && ProcessOfThisUser(processId) &&
           ClientTokenIsThisUsers(pipe);
}

// Full access for this user alone; nobody else may open, or make another
// instance of, the pipe. The descriptor is protected: nothing is inherited.
struct OwnerOnlyDescriptor {
    OwnerOnlyDescriptor() {
        const std::wstring sid = ThisUserSidText();
        if (sid.empty()) return;
        const std::wstring text = L"D:P(A;;GA;;;" + sid + L")";
        ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor,
                                                             nullptr);
    }
    ~OwnerOnlyDescriptor() {
        if (descriptor != nullptr) LocalFree(descriptor);
    }
    OwnerOnlyDescriptor(const OwnerOnlyDescriptor&) = delete;
    OwnerOnlyDescriptor& operator=(const OwnerOnlyDescriptor&) = delete;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
};

} // namespace

// A request on its way to the window's thread and its reply on the way
// back; shared, so that a server that stops before the window gets to it
// leaves nothing dangling.
struct ControlServer::Pending {
    ControlRequest request;
    std::optional<std::string> reply;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Pending() { CloseHandle(done); }
};

HWND FindRunningVelmora() {
    HWND found = nullptr;
    EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool BringRunningVelmoraForward() {
    HWND running = FindRunningVelmora();
    if (running == nullptr) return false;
    SetForegroundWindow(running);
    return true;
}

std::wstring ControlPipeName() {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return L"\\\\.\\pipe\\Velmora.Control." + std::to_wstring(session) + L"." + ThisUserSidText();
}

// ------------------------------------------------------------------ server

ControlServer::ControlServer(HWND window, ControlHandler handle, std::function<void()> quit,
                             std::wstring pipeName)
    : window_(window), handle_(std::move(handle)), quit_(std::move(quit)) {
    const OwnerOnlyDescriptor owner;
    if (owner.descriptor == nullptr) return;
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = owner.descriptor;
    // The first and only instance: a process that made the name first
    // (another velmora, or a squatter) keeps this one from serving.
    pipe_ = CreateNamedPipeW(
        pipeName.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
        static_cast<DWORD>(kMaxReplyBytes), static_cast<DWORD>(kMaxRequestBytes), 0, &attributes);
    if (pipe_ == INVALID_HANDLE_VALUE) return;
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    io_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    worker_ = std::thread([this] { Serve(); });
}

ControlServer::~ControlServer() {
    if (stop_ != nullptr) SetEvent(stop_);
    if (worker_.joinable()) worker_.join();
    if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
    if (io_ != nullptr) CloseHandle(io_);
    if (stop_ != nullptr) CloseHandle(stop_);
}

void ControlServer::Serve() {
    while (WaitForSingleObject(stop_, 0) == WAIT_TIMEOUT) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = io_;
        DWORD bytes = 0;
        DWORD error = 0;
        const BOOL started = ConnectNamedPipe(pipe_, &overlapped);
        const bool connected = Finish(pipe_, overlapped, started, INFINITE, stop_, bytes, error) ||
                               error == ERROR_PIPE_CONNECTED;
        if (connected)
            ServeOne();
        else if (error == ERROR_OPERATION_ABORTED)
            break;
        else if (error != ERROR_NO_DATA) // a caller that came and went at once
            WaitForSingleObject(stop_, 100);
        DisconnectNamedPipe(pipe_);
    }
}

void ControlServer::ServeOne() {
    const std::optional<std::string> line =
        ReadMessage(pipe_, io_, kMaxRequestBytes, kRequestTimeoutMs, stop_);
    if (!line || !ClientIsThisUser(pipe_)) return;
    const std::optional<ControlRequest> request = ParseRequestLine(*line);
    if (!request) return;
    if (request->verb == ControlVerb::Quit) {
        if (WriteMessage(pipe_, io_, ReplyFor(std::string()), kReplyTimeoutMs, stop_))
            WaitForHangUp(pipe_, io_, kReplyTimeoutMs, stop_);
        if (quit_) quit_();
        return;
    }
    const std::optional<std::string> reply = CarryOut(*request);
    if (reply && WriteMessage(pipe_, io_, ReplyFor(*reply), kReplyTimeoutMs, stop_))
        WaitForHangUp(pipe_, io_, kReplyTimeoutMs, stop_);
}

std::optional<std::string> ControlServer::CarryOut(const ControlRequest& request) {
    auto pending = std::make_shared<Pending>();
    pending->request = request;
    // The message owns one reference until the window takes it.
    auto* carried = new std::shared_ptr<Pending>(pending);
    if (!PostMessageW(window_, kControlRequestMessage, 0, reinterpret_cast<LPARAM>(carried))) {
        delete carried;
        return std::nullopt;
    }
    const HANDLE events[2] = {pending->done, stop_};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) return std::nullopt;
    return pending->reply;
}

void ControlServer::Deliver(LPARAM message) {
    const std::unique_ptr<std::shared_ptr<Pending>> carried(
        reinterpret_cast<std::shared_ptr<Pending>*>(message));
    if (!carried || !*carried) return;
    Pending& pending = **carried;
    if (handle_) pending.reply = handle_(pending.request);
    SetEvent(pending.done);
}

// -------------------------------------------------------------- connection

ControlConnection::~ControlConnection() {
    Close();
    if (server_ != nullptr) CloseHandle(server_);
}

ControlConnection::Outcome ControlConnection::Connect(int timeoutMs) {
    Close();
    if (server_ != nullptr) {
        CloseHandle(server_);
        server_ = nullptr;
    }
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        // Identification only: the server may read this process's token but
        // not act as it.
        pipe_ = CreateFileW(pipeName_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe_ != INVALID_HANDLE_VALUE) break;
        if (GetLastError() != ERROR_PIPE_BUSY) return Outcome::None;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return Outcome::Busy;
        WaitNamedPipeW(pipeName_.c_str(), static_cast<DWORD>(deadline - now));
    }
    ULONG processId = 0;
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!GetNamedPipeServerProcessId(pipe_, &processId) || !ProcessOfThisUser(processId) ||
        !SetNamedPipeHandleState(pipe_, &mode, nullptr, nullptr)) {
        Close();
        return Outcome::None;
    }
    server_ = OpenProcess(SYNCHRONIZE, FALSE, processId);
    return Outcome::Connected;
}

std::optional<std::string> ControlConnection::Ask(const ControlRequest& request, int timeoutMs) {
    if (pipe_ == INVALID_HANDLE_VALUE) return std::nullopt;
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::optional<std::string> reply;
    const DWORD timeout = static_cast<DWORD>(timeoutMs);
    if (WriteMessage(pipe_, event, RequestLine(request), timeout, nullptr))
        reply = ReadMessage(pipe_, event, kMaxReplyBytes + 3, timeout, nullptr);
    CloseHandle(event);
    Close();
    if (!reply) return std::nullopt;
    return ParseReply(*reply);
}

void ControlConnection::Close() {
    if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
    pipe_ = INVALID_HANDLE_VALUE;
}

} // namespace velmora::win32
