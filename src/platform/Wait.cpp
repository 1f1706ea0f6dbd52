#include "platform/Wait.h"

#include "platform/Clock.h"

#include <QAbstractEventDispatcher>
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

bool until(const std::function<bool()>& done, int timeoutMs, int pollMs) {
    if (done())
        return true;
    QDeadlineTimer deadline(timeoutMs < 0 ? 0 : timeoutMs);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(pollMs < 1 ? 1 : pollMs);
    bool finished = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            finished = true;
            loop.quit();
        } else if (deadline.hasExpired()) {
            loop.quit();
        }
    });
    poll.start();
    // Also check after every batch of events, so a device answer ends the wait at once rather
    // than at the next poll tick.
    QMetaObject::Connection batch;
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        batch = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (!finished && done()) {
                finished = true;
                loop.quit();
            }
        });
    }
    loop.exec();
    QObject::disconnect(batch);
    return finished || done();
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
