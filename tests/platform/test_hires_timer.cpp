#include "platform/Clock.h"
#include "platform/HiResTimer.h"
#include "platform/Wait.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct TickLog {
    explicit TickLog(HiResTimer& timer) {
        QObject::connect(&timer, &HiResTimer::Tick, [this](int ms) { ticks.push_back(ms); });
    }
    bool waitFor(size_t count) {
        return Wait::until([&] { return ticks.size() >= count; }, 20000);
    }
    std::vector<int> ticks;
};

// Each tick reports the clock's milliseconds since the previous tick, counted from enabling.
TEST(HiResTimer, TicksReportTheClocksElapsedTime) {
    Clock::Manual clock;
    clock.set(1000);
    HiResTimer timer(5, false);
    TickLog log(timer);
    clock.advance(500); // disabled time does not count
    timer.setEnabled(true);
    clock.advance(37);
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.ticks[0], 37);
    clock.advance(12);
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(log.ticks[1], 12);
    timer.setEnabled(false);
    const size_t seen = log.ticks.size();
    Wait::yieldFor(30);
    EXPECT_EQ(log.ticks.size(), seen);
}

// Under the guard only Fire ticks, and only while enabled.
TEST(HiResTimer, ManualTicksComeOnlyFromFire) {
    HiResTimer::ManualTicks manual;
    HiResTimer timer(1, true);
    TickLog log(timer);
    Wait::yieldFor(30);
    EXPECT_TRUE(log.ticks.empty());
    timer.Fire(60);
    timer.setEnabled(false);
    timer.Fire(10);
    EXPECT_EQ(log.ticks, std::vector<int>{60});
    EXPECT_EQ(timer.Interval(), 1);
    timer.setInterval(0);
    EXPECT_EQ(timer.Interval(), 1);
}

} // namespace
