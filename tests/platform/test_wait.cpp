// The shared wait: ends as soon as its condition holds, whether an event or another thread
// made it so, and never later than its deadline by more than a turn of the loop.
#include "platform/Clock.h"
#include "platform/Wait.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(Wait, EndsWhenAnEventMakesTheConditionTrue) {
    QObject context;
    bool flag = false;
    QMetaObject::invokeMethod(
        &context, [&] { flag = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(Wait::until([&] { return flag; }, 5000));
    // Deleted inside the wait: a deferred delete posted there is carried out there.
    auto* doomed = new QObject;
    bool destroyed = false;
    QObject::connect(doomed, &QObject::destroyed, [&] { destroyed = true; });
    QTimer::singleShot(0, doomed, &QObject::deleteLater);
    EXPECT_TRUE(Wait::until([&] { return destroyed; }, 5000));
}

TEST(Wait, NoticesAConditionChangedWithoutAnyEvent) {
    // The other thread sets the flag only once the wait has looked at it, so the wait must
    // find out by looking again, with no event to wake it.
    std::atomic<int> looks{0};
    std::atomic<bool> flag{false};
    std::thread other([&] {
        while (looks.load() < 1)
            std::this_thread::yield();
        flag = true;
    });
    EXPECT_TRUE(Wait::until(
        [&] {
            ++looks;
            return flag.load();
        },
        5000));
    other.join();
}

TEST(Wait, GivesUpAtTheDeadline) {
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(Wait::until([] { return false; }, 50));
    EXPECT_GE(t.elapsed(), 50);
    // A condition that holds at once is not waited for at all.
    EXPECT_TRUE(Wait::until([] { return true; }, 0));
}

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

// The clock in microseconds: the manual clock moves by them, and its milliseconds are the whole
// ones passed; the steady clock's two readings agree.
TEST(ClockMicroseconds, MillisecondsAreTheWholeOnesPassed) {
    {
        Clock::Manual clock;
        clock.set(7);
        EXPECT_EQ(Clock::nowUs(), 7000);
        const struct {
            int64_t advanceUs, nowUs, nowMs;
        } steps[] = {{1, 7001, 7}, {998, 7999, 7}, {1, 8000, 8}, {2500, 10500, 10}};
        for (const auto& s : steps) {
            clock.advanceUs(s.advanceUs);
            EXPECT_EQ(Clock::nowUs(), s.nowUs);
            EXPECT_EQ(Clock::nowMs(), s.nowMs);
        }
        clock.setUs(-1);
        EXPECT_EQ(Clock::nowMs(), -1);
        clock.advance(3);
        EXPECT_EQ(Clock::nowUs(), 2999);
    }
    const int64_t ms = Clock::nowMs();
    const int64_t us = Clock::nowUs();
    EXPECT_GE(us / 1000, ms);
    EXPECT_LE(us / 1000, ms + 1000);
}

} // namespace
