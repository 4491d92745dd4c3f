// The WM_COPYDATA channel between a command line and the running velmora,
// both ends in this process: what is answered, what is dropped, and whose
// windows count as the same user's.
#include "frontend/win32-velmora/ControlChannel.h"
#include "platform/win32/WindowOwner.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

// A stand-in for the running velmora's main window.
class RunningWindow {
public:
    RunningWindow() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "VelmoraControlChannelTest";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, windowClass.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~RunningWindow() { DestroyWindow(window); }

    // Sends raw bytes as WM_COPYDATA from a window of this process; true
    // when the window took them.
    bool SendRaw(ULONG_PTR type, const std::string& bytes) {
        HWND sender =
            CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        COPYDATASTRUCT data{};
        data.dwData = type;
        data.cbData = static_cast<DWORD>(bytes.size());
        data.lpData = const_cast<char*>(bytes.data());
        const LRESULT taken = SendMessageA(window, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                                           reinterpret_cast<LPARAM>(&data));
        DestroyWindow(sender);
        return taken != 0;
    }

    HWND window = nullptr;
    std::vector<ControlRequest> handled;
    std::vector<ControlRequest> later;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<RunningWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message != WM_COPYDATA || self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
        return AnswerControlRequest(
            window, reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam),
            [self](const ControlRequest& request) -> std::optional<std::string> {
                self->handled.push_back(request);
                if (request.verb == ControlVerb::Placement && request.word != "fit") return std::nullopt;
                if (request.verb == ControlVerb::Status) return std::string("velmora is running\n");
                return std::string();
            },
            [self](const ControlRequest& request) { self->later.push_back(request); });
    }
};

TEST(ControlChannel, EachRequestIsHandledOnceAndAnswered) {
    RunningWindow running;
    ASSERT_NE(running.window, nullptr) << "Wine makes windows only with an X server";
    EXPECT_EQ(AskRunningVelmora(running.window, {ControlVerb::Status, ""}, 2000), "velmora is running\n");
    EXPECT_EQ(AskRunningVelmora(running.window, {ControlVerb::Next, ""}, 2000), "");
    EXPECT_EQ(AskRunningVelmora(running.window, {ControlVerb::Placement, "fit"}, 2000), "");
    EXPECT_EQ(running.handled,
              (std::vector<ControlRequest>{
                  {ControlVerb::Status, ""}, {ControlVerb::Next, ""}, {ControlVerb::Placement, "fit"}}));
}

TEST(ControlChannel, ARefusedRequestGetsNoAnswer) {
    RunningWindow running;
    ASSERT_NE(running.window, nullptr) << "Wine makes windows only with an X server";
    EXPECT_EQ(AskRunningVelmora(running.window, {ControlVerb::Placement, "zoom"}, 2000), std::nullopt);
}

TEST(ControlChannel, QuitIsAcknowledgedBeforeItIsCarriedOut) {
    RunningWindow running;
    ASSERT_NE(running.window, nullptr) << "Wine makes windows only with an X server";
    EXPECT_EQ(AskRunningVelmora(running.window, {ControlVerb::Quit, ""}, 2000), "");
    EXPECT_TRUE(running.handled.empty());
    EXPECT_EQ(running.later, (std::vector<ControlRequest>{{ControlVerb::Quit, ""}}));
}

TEST(ControlChannel, PayloadsThatAreNoRequestAreDroppedUnhandled) {
    RunningWindow running;
    ASSERT_NE(running.window, nullptr) << "Wine makes windows only with an X server";
    const std::vector<std::pair<ULONG_PTR, std::string>> payloads{
        {kCopyDataRequestType, "next\n"},                            // not NUL-terminated
        {kCopyDataRequestType, std::string(200, 'n') + '\0'},        // too long
        {kCopyDataRequestType, std::string("next\n\0quit\n\0", 12)}, // a NUL inside
        {kCopyDataReplyType, CopyDataPayload("next\n")},             // another type
        {42, CopyDataPayload("next\n")},                             // another program's
        {kCopyDataRequestType, CopyDataPayload("reboot\n")},         // no verb of ours
        {kCopyDataRequestType, ""},                                  // nothing
    };
    for (const auto& [type, bytes] : payloads)
        EXPECT_FALSE(running.SendRaw(type, bytes)) << bytes.substr(0, 20);
    EXPECT_TRUE(running.handled.empty());
    // The window serves on.
    EXPECT_TRUE(running.SendRaw(kCopyDataRequestType, CopyDataPayload("pause\n")));
    EXPECT_EQ(running.handled, (std::vector<ControlRequest>{{ControlVerb::Pause, ""}}));
}

TEST(ControlChannel, OnlyAMarkedWindowIsFoundAsTheRunningVelmora) {
    RunningWindow running;
    ASSERT_NE(running.window, nullptr) << "Wine makes windows only with an X server";
    EXPECT_EQ(FindRunningVelmora(), nullptr);
    SetPropA(running.window, kControlWindowProperty, reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(FindRunningVelmora(), running.window);
    RemovePropA(running.window, kControlWindowProperty);
}

TEST(WindowOwner, ThisProcesssWindowIsTheSameUsersAndNoWindowIsNobodys) {
    RunningWindow running;
    ASSERT_NE(running.window, nullptr) << "Wine makes windows only with an X server";
    EXPECT_TRUE(WindowOfThisUser(running.window));
    EXPECT_FALSE(WindowOfThisUser(nullptr));
    HWND gone = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_FALSE(WindowOfThisUser(gone));
}

} // namespace
} // namespace velmora::win32
