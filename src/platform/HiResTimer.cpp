/*
 * Wraps a precise QTimer. Each timeout becomes a Tick carrying the milliseconds since lastTickMs_,
 * and restart and Fire also reset that value. A process-wide count of ManualTicks guards makes
 * timeouts do nothing while it is positive.
 */
#include "platform/HiResTimer.h"

#include "platform/Clock.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace {
int gManualGuards = 0;
} // namespace

HiResTimer::HiResTimer(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(interval_);
    connect(timer_, &QTimer::timeout, this, &HiResTimer::clockTick);
}

HiResTimer::HiResTimer(int intervalMs, bool enabled, QObject* parent) : HiResTimer(parent) {
    setInterval(intervalMs);
    setEnabled(enabled);
}

HiResTimer::~HiResTimer() = default;

void HiResTimer::setInterval(int ms) {
    // Intervals below 1 become 1; for example, 0 gives a 1 ms interval.
    interval_ = std::max(1, ms);
    timer_->setInterval(interval_);
}

void HiResTimer::setEnabled(bool on) {
    enabled_ = on;
    if (on)
        restart();
    else
        timer_->stop();
}

void HiResTimer::restart() {
    lastTickMs_ = Clock::nowMs();
    timer_->start();
}

void HiResTimer::Fire(int Milliseconds) {
    if (!enabled_)
        return;
    lastTickMs_ = Clock::nowMs();
    Q_EMIT Tick(Milliseconds);
}

void HiResTimer::clockTick() {
    // Under manual ticks the QTimer keeps running, but lastTickMs_ is left untouched, so only Fire
    // moves it.
    if (!enabled_ || manualTicks())
        return;
    const int64_t now = Clock::nowMs();
    const int64_t elapsed =
        std::clamp<int64_t>(now - lastTickMs_, 0, std::numeric_limits<int>::max());
    lastTickMs_ = now;
    Q_EMIT Tick(int(elapsed));
}

HiResTimer::ManualTicks::ManualTicks() {
    ++gManualGuards;
}

HiResTimer::ManualTicks::~ManualTicks() {
    --gManualGuards;
}

bool HiResTimer::manualTicks() {
    return gManualGuards > 0;
}
