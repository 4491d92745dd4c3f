#include "platform/win32/SameUser.h"

#include <sddl.h>

#include <memory>
#include <vector>

namespace velmora::win32 {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The TokenUser information of `token`; empty when it cannot be read.
std::vector<BYTE> TokenUserOf(HANDLE token) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size < sizeof(TOKEN_USER)) return {};
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    return buffer;
}

std::vector<BYTE> TokenUserOfProcess(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    const OwnedHandle owned(token);
    return TokenUserOf(token);
}

PSID SidOf(const std::vector<BYTE>& tokenUser) {
    return reinterpret_cast<const TOKEN_USER*>(tokenUser.data())->User.Sid;
}

bool SameUser(const std::vector<BYTE>& theirs) {
    const std::vector<BYTE> ours = TokenUserOfProcess(GetCurrentProcess());
    if (ours.empty() || theirs.empty()) return false;
    return EqualSid(SidOf(ours), SidOf(theirs)) != FALSE;
}

} // namespace

std::wstring ThisUserSidText() {
    const std::vector<BYTE> ours = TokenUserOfProcess(GetCurrentProcess());
    if (ours.empty()) return {};
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(SidOf(ours), &text) || text == nullptr) return {};
    std::wstring result(text);
    LocalFree(text);
    return result;
}

bool TokenOfThisUser(HANDLE token) { return token != nullptr && SameUser(TokenUserOf(token)); }

bool ProcessOfThisUser(DWORD processId) {
    if (processId == 0) return false;
    DWORD ourSession = 0;
    DWORD theirSession = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &ourSession) ||
        !ProcessIdToSessionId(processId, &theirSession) || ourSession != theirSession)
        return false;
    const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return false;
    return SameUser(TokenUserOfProcess(process.get()));
}

bool WindowOfThisUser(HWND window) {
    DWORD processId = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &processId) == 0) return false;
    return ProcessOfThisUser(processId);
}

} // namespace velmora::win32
