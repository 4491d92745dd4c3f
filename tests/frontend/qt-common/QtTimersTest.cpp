/*
 * Runs timers with numeric ids against the real clock. The handler records expired ids in a list,
 * and it is called only while QTest::qWait or qWaitFor runs the event loop, so the tests start
 * timers, wait, and then read the list.
 */
#include "frontend/qt-common/QtTimers.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

struct TimersFixture : ::testing::Test {
    QtTimers timers;
    std::vector<unsigned> fired;
    void SetUp() override {
        timers.SetHandler([this](unsigned id) { fired.push_back(id); });
    }
};

TEST_F(TimersFixture, EachIdFiresWithItsOwnPeriodUntilKilled) {
    timers.Start(1, 30);
    timers.Start(2, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.size() >= 3; }, 2000));
    EXPECT_EQ(fired[0], 1u);
    EXPECT_EQ(fired[1], 1u);
    timers.Kill(1);
    timers.Kill(2);
    fired.clear();
    // Longer than both periods, so a timer that survived Kill would show up.
    QTest::qWait(500);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(timers.IsRunning(1));
    EXPECT_FALSE(timers.IsRunning(2));
}

TEST_F(TimersFixture, StartingARunningIdRestartsItWithTheNewPeriod) {
    // 100 seconds lies far beyond the wait of 2 seconds, so an expiry within it must come from the
    // new period.
    timers.Start(1, 100000);
    timers.Start(1, 20);
    EXPECT_EQ(timers.Interval(1), 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fired.empty(); }, 2000));
    timers.Kill(1);
}

TEST_F(TimersFixture, AHandlerMayKillItsOwnTimer) {
    // The one-shot pattern of the hide timer: kill from inside the expiry.
    timers.SetHandler([this](unsigned id) {
        fired.push_back(id);
        timers.Kill(id);
    });
    timers.Start(2, 20);
    // Room for about fifteen periods of 20 ms; a single entry shows that the kill took effect.
    QTest::qWait(300);
    EXPECT_EQ(fired, std::vector<unsigned>{2u});
    // And it can be started again later.
    timers.Start(2, 20);
    QTest::qWait(300);
    EXPECT_EQ(fired, (std::vector<unsigned>{2u, 2u}));
}

TEST_F(TimersFixture, PeriodsAreKeptWithinTheSystemsLimits) {
    // 0 and 1 are raised to 10. The interval is a signed int, so 0xFFFFFFFF, which does not fit,
    // is held at 0x7FFFFFFF.
    struct Case {
        std::uint32_t asked;
        int expected;
    } cases[] = {
        {0, 10}, {1, 10}, {500, 500}, {0x7FFFFFFFu, 0x7FFFFFFF}, {0xFFFFFFFFu, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        timers.Start(1, c.asked);
        EXPECT_EQ(timers.Interval(1), c.expected) << c.asked;
    }
    timers.Kill(1);
}

TEST_F(TimersFixture, KillingAnUnknownIdDoesNothing) {
    timers.Kill(42);
    EXPECT_FALSE(timers.IsRunning(42));
    EXPECT_EQ(timers.Interval(42), -1);
}

} // namespace
} // namespace velmora
