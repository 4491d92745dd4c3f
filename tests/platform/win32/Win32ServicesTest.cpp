// The services Win32Services bundles, one by one: the clock, the window
// timers, the message boxes' styles and the system errors.
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/WindowTimers.h"
#include "tests/platform/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace velmora::win32 {
namespace {

TEST(Win32ClockTest, TheDateIsTodaysLocalDateAsMonthDayYear) {
    Win32Clock clock;
    const std::time_t now = clock.Now();
    // The two clocks are read one after the other, so a difference of up to two seconds is allowed
    // for a second that turns in between.
    EXPECT_LE(std::abs(now - std::time(nullptr)), 2);
    const std::string date = clock.DateText();
    std::tm local = *std::localtime(&now);
    // A date such as 03/09/24 takes eight characters and a terminator, so 16 bytes are enough.
    char expected[16];
    std::strftime(expected, sizeof expected, "%m/%d/%y", &local);
    EXPECT_EQ(date, expected);
}

// A message-only window that records the timer ids it receives.
class TimerWindow {
public:
    TimerWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "VelmoraTimerTestWindow";
        // The result is ignored on purpose of order: the class is not unregistered, so a second
        // TimerWindow in the same process fails to register it again and CreateWindowA finds the
        // earlier registration by name.
        RegisterClassA(&windowClass);
        window = CreateWindowA("VelmoraTimerTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               windowClass.hInstance, nullptr);
        // Messages sent during CreateWindowA reach Procedure before this pointer is stored, which
        // is why Procedure checks it for null. The window keeps the object's address, so the
        // object must stay where it is while the window lives.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TimerWindow() { DestroyWindow(window); }

    HWND window = nullptr;
    std::vector<unsigned> fired;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_TIMER) {
            auto* self = reinterpret_cast<TimerWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            if (self != nullptr) self->fired.push_back(static_cast<unsigned>(wParam));
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

TEST(WindowTimersTest, TimersFireByIdOnTheirWindowUntilKilled) {
    TimerWindow target;
    ASSERT_NE(target.window, nullptr);
    WindowTimers timers(target.window);
    timers.Start(1, 20);
    // A 20 ms timer needs one tick here; the 5000 ms are just the limit after which a silent timer
    // fails the test.
    ASSERT_TRUE(testing::PumpMessagesUntil([&] { return !target.fired.empty(); }, 5000));
    EXPECT_EQ(target.fired.front(), 1u);
    timers.Kill(1);
    // Ticks that came in before Kill are forgotten, so whatever is found below arrived after it.
    target.fired.clear();
    // The condition is never true, so this pumps for the whole 150 ms, room for seven periods of
    // 20 ms. The false it returns is expected.
    testing::PumpMessagesUntil([] { return false; }, 150);
    EXPECT_TRUE(target.fired.empty());
}

TEST(WindowTimersTest, StartingARunningTimerRestartsItWithTheNewPeriod) {
    TimerWindow target;
    WindowTimers timers;
    timers.Start(2, 10); // no window yet: nothing to start
    timers.Attach(target.window);
    // Ten minutes is far beyond the 5000 ms wait below, so a tick in time proves that the second
    // Start replaced the period.
    timers.Start(2, 600000);
    timers.Start(2, 20);
    ASSERT_TRUE(testing::PumpMessagesUntil([&] { return !target.fired.empty(); }, 5000));
    EXPECT_EQ(target.fired.front(), 2u);
    timers.Kill(2);
}

TEST(MessageBoxStyleTest, ButtonsAndIconsMapToTheirStyles) {
    struct Case {
        MessageButtons buttons;
        MessageIcon icon;
        UINT style;
    };
    // MB_OK is zero, so the first case expects no style bits at all, and the others add an icon, a
    // button set or both.
    const Case cases[] = {
        {MessageButtons::Ok, MessageIcon::None, MB_OK},
        {MessageButtons::Ok, MessageIcon::Exclamation, MB_OK | MB_ICONEXCLAMATION},
        {MessageButtons::OkCancel, MessageIcon::Information, MB_OKCANCEL | MB_ICONINFORMATION},
        {MessageButtons::YesNo, MessageIcon::Question, MB_YESNO | MB_ICONQUESTION},
        {MessageButtons::Ok, MessageIcon::Error, MB_OK | MB_ICONERROR},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageBoxStyle(c.buttons, c.icon), c.style);
}

TEST(Win32ErrorsTest, TheLastErrorAndTheSystemsTextForIt) {
    Win32Errors errors;
    // The code is set directly before it is read, because other system calls in between could
    // replace the thread's last error.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(errors.LastErrorCode(), ERROR_ACCESS_DENIED);
    const std::string text = errors.ErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(text.empty());
    // The last error was set to access denied above, so two different texts show that ErrorText
    // goes by its argument.
    EXPECT_NE(text, errors.ErrorText(ERROR_ACCESS_DENIED));
    // A code the system has no text for (the application bit set) gives none.
    EXPECT_EQ(errors.ErrorText(0x20001234), "");
}

} // namespace
} // namespace velmora::win32
