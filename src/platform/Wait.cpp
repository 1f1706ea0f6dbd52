#include "platform/Wait.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace Wait {

namespace {
Clock::Manual* gVirtualClock = nullptr;
} // namespace

VirtualTime::VirtualTime(Clock::Manual& clock) {
    gVirtualClock = &clock;
}

VirtualTime::~VirtualTime() {
    gVirtualClock = nullptr;
}

namespace {

bool runUntil(const std::function<bool()>& done, int timeoutMs, int pollMs,
              QEventLoop::ProcessEventsFlags flags) {
    if (done())
        return true;
    QDeadlineTimer deadline(timeoutMs < 0 ? 0 : timeoutMs);
    // The timer wakes the loop at least every pollMs; `done` is checked after every batch of
    // events, so a device answer ends the wait at once. The loop is run batch by batch (as
    // exec would run it) rather than exec'd and quit: quitting costs the loop one more turn,
    // which at a fast link's pace was a sixth of every request.
    QTimer poll;
    poll.start(pollMs < 1 ? 1 : pollMs);
    QEventLoop loop;
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        loop.processEvents(flags | QEventLoop::WaitForMoreEvents | QEventLoop::EventLoopExec);
    }
    return true;
}

} // namespace

bool until(const std::function<bool()>& done, int timeoutMs, int pollMs) {
    return runUntil(done, timeoutMs, pollMs, QEventLoop::AllEvents);
}

bool untilWithoutInput(const std::function<bool()>& done, int timeoutMs, int pollMs) {
    return runUntil(done, timeoutMs, pollMs, QEventLoop::ExcludeUserInputEvents);
}

void yieldFor(int ms) {
    if (gVirtualClock) {
        doEvents();
        if (ms > 0)
            gVirtualClock->advance(ms);
        return;
    }
    if (ms <= 0) {
        doEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void doEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void sleepNoEvents(int ms) {
    if (gVirtualClock) {
        if (ms > 0)
            gVirtualClock->advance(ms);
        return;
    }
    QThread::msleep(ms > 0 ? static_cast<unsigned long>(ms) : 0);
}

} // namespace Wait
