// Display changes: a burst sent by another thread, as the system sends
// WM_DISPLAYCHANGE, is handled once, after the burst, outside the senders'
// calls.
#include "frontend/win32-velmora/DisplayChanges.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>
#include <vector>

namespace velmora::win32 {
namespace {

// A window that takes WM_DISPLAYCHANGE and WM_TIMER as the main window does.
class WatchingWindow {
public:
    WatchingWindow()
        : changes(
              [this] {
                  inSend.push_back(InSendMessageEx(nullptr));
                  settledAt.push_back(GetTickCount64());
              },
              kSettleMs) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"VelmoraDisplayChangesTest";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        changes.Attach(window);
    }
    ~WatchingWindow() { DestroyWindow(window); }

    // Another thread sends `count` changes, `apartMs` apart, while this one
    // serves its messages until `untilMs` after the first.
    void Burst(int count, DWORD apartMs, ULONGLONG untilMs) {
        const ULONGLONG start = GetTickCount64();
        std::thread system([&] {
            for (int i = 0; i < count; ++i) {
                if (i > 0) Sleep(apartMs);
                SendMessageW(window, WM_DISPLAYCHANGE, 24, MAKELPARAM(800, 600));
            }
        });
        while (GetTickCount64() - start < untilMs) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
        system.join();
    }

    static constexpr UINT kSettleMs = 300;
    DisplayChanges changes;
    HWND window = nullptr;
    std::vector<DWORD> inSend;
    std::vector<ULONGLONG> settledAt;
    ULONGLONG lastChangeAt = 0; // when the window took the last change

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<WatchingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && message == WM_DISPLAYCHANGE) {
            self->lastChangeAt = GetTickCount64();
            self->changes.Changed();
            return 0;
        }
        if (self != nullptr && message == WM_TIMER) {
            self->changes.OnTimer(wParam);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

TEST(DisplayChanges, ABurstIsHandledOnceAfterItOutsideTheSendersCalls) {
    WatchingWindow watching;
    ASSERT_NE(watching.window, nullptr);
    watching.Burst(4, 20, 1000);
    ASSERT_EQ(watching.inSend, (std::vector<DWORD>{ISMEX_NOSEND}));
    EXPECT_GE(watching.settledAt[0] + 20, watching.lastChangeAt + WatchingWindow::kSettleMs);
    // Changes far enough apart are each handled.
    watching.Burst(2, 700, 1300);
    EXPECT_EQ(watching.inSend, (std::vector<DWORD>{ISMEX_NOSEND, ISMEX_NOSEND, ISMEX_NOSEND}));
}

TEST(DisplayChanges, OtherTimersAreLeftToTheLogic) {
    WatchingWindow watching;
    ASSERT_NE(watching.window, nullptr);
    EXPECT_FALSE(watching.changes.OnTimer(1));
    EXPECT_FALSE(watching.changes.OnTimer(2));
    EXPECT_TRUE(watching.inSend.empty());
}

} // namespace
} // namespace velmora::win32
