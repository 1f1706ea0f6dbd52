#include "platform/Clock.h"
#include "platform/Wait.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Under the virtual-time hook the fixed waits move the manual clock instead of the thread;
// yieldFor still delivers what is pending, sleepNoEvents does not.
TEST(WaitVirtualTime, FixedWaitsAdvanceTheManualClock) {
    Clock::Manual clock;
    int delivered = 0;
    {
        Wait::VirtualTime hook(clock);
        QTimer::singleShot(0, [&] { ++delivered; });

        Wait::sleepNoEvents(250);
        EXPECT_EQ(Clock::nowMs(), 250);
        EXPECT_EQ(delivered, 0);

        Wait::yieldFor(2000);
        EXPECT_EQ(Clock::nowMs(), 2250);
        EXPECT_EQ(delivered, 1);

        Wait::sleepNoEvents(0);
        Wait::yieldFor(-5);
        EXPECT_EQ(Clock::nowMs(), 2250);
    }
    // Without the hook the manual clock stands still again.
    Wait::sleepNoEvents(1);
    Wait::yieldFor(1);
    EXPECT_EQ(Clock::nowMs(), 2250);
}

} // namespace
