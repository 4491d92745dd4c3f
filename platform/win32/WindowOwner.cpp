/*
 * Tells whether a window belongs to a process of the same user in the same session.
 * WindowOfThisUser goes from the window to its process, compares sessions, and then compares the
 * user SIDs that TokenUserOf reads from both tokens. A step that fails gives false, so an owner
 * that cannot be determined counts as another user.
 */
#include "platform/win32/WindowOwner.h"

#include <memory>
#include <vector>

namespace velmora::win32 {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The TokenUser information of `process`; empty when it cannot be read.
std::vector<BYTE> TokenUserOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    const OwnedHandle owned(token);
    DWORD size = 0;
    // Expected to fail: with no buffer it just reports the size needed.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size < sizeof(TOKEN_USER)) return {};
    // Larger than TOKEN_USER, because the SID lies behind it in the same buffer and User.Sid
    // points there. The buffer must therefore live as long as the SID is used.
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    return buffer;
}

} // namespace

bool WindowOfThisUser(HWND window) {
    DWORD processId = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &processId) == 0 || processId == 0)
        return false;
    DWORD ourSession = 0;
    DWORD theirSession = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &ourSession) ||
        !ProcessIdToSessionId(processId, &theirSession) || ourSession != theirSession)
        return false;
    const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return false;
    const std::vector<BYTE> ours = TokenUserOf(GetCurrentProcess());
    const std::vector<BYTE> theirs = TokenUserOf(process.get());
    if (ours.empty() || theirs.empty()) return false;
    const auto* ourUser = reinterpret_cast<const TOKEN_USER*>(ours.data());
    const auto* theirUser = reinterpret_cast<const TOKEN_USER*>(theirs.data());
    return EqualSid(ourUser->User.Sid, theirUser->User.Sid) != FALSE;
}

} // namespace velmora::win32
