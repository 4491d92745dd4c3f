// The install sequence's pauses keep the dialog painted but leave clicks and
// keys queued until the pause is over.
#include "frontend/win32-velsetup/PaintingSleeper.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace velmora {
namespace {

struct SeenMessages {
    int paints = 0;
    int inputs = 0;
};

// The user data is null until SetUp stores its pointer, so messages that arrive while the window
// is being created go uncounted.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* seen = reinterpret_cast<SeenMessages*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (seen) {
        if (message == WM_PAINT) ++seen->paints;
        if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN) ++seen->inputs;
    }
    if (message == WM_PAINT) {
        // BeginPaint validates the window; without it Windows would keep producing WM_PAINT for
        // the same dirty area.
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class PaintingSleeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "PaintingSleeperTestWindow";
        // The class stays registered after a test, so a later test in the same process fails to
        // register it and uses the one already there.
        RegisterClassA(&windowClass);
        window_ = CreateWindowA("PaintingSleeperTestWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                100, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen_));
        // UpdateWindow sends the first WM_PAINT at once, and the reset after it leaves just the
        // later paints to be counted.
        UpdateWindow(window_);
        seen_ = {};
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
    }

    HWND window_ = nullptr;
    SeenMessages seen_;
};

TEST_F(PaintingSleeperTest, RepaintsDuringThePauseAndLeavesInputQueued) {
    // Posted, not sent: a sent message would reach RecordingProc directly without waiting in the
    // queue.
    PostMessageA(window_, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    InvalidateRect(window_, nullptr, TRUE);

    PaintingSleeper sleeper;
    sleeper.Sleep(50);

    EXPECT_GE(seen_.paints, 1);
    EXPECT_EQ(seen_.inputs, 0);
    MSG message;
    int queued = 0;
    // The range also takes in messages between the key and mouse groups, hence the check inside.
    // Nothing is dispatched here, so seen_.inputs does not change.
    while (PeekMessageA(&message, window_, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
        if (message.message == WM_KEYDOWN || message.message == WM_LBUTTONDOWN) ++queued;
    }
    EXPECT_EQ(queued, 2);
}

TEST_F(PaintingSleeperTest, WaitsTheWholePauseEvenWhenPaintsArrive) {
    PaintingSleeper sleeper;
    // The unsigned difference taken below stays right even if the tick count wraps to 0 during the
    // pause.
    const DWORD start = GetTickCount();
    InvalidateRect(window_, nullptr, TRUE);
    sleeper.Sleep(200);
    // GetTickCount may step by up to a scheduler tick.
    EXPECT_GE(GetTickCount() - start, 190u);
}

} // namespace
} // namespace velmora
