#pragma once
// A cable moved while a request was on it: once `watched` has logged a request that its fault
// left unanswered, `switchOver` runs (from the event loop, which the program's waits keep
// turning), for instance to point a relay at another sensor.
#include "SimulatedSensor.h"

#include <QTimer>
#include <functional>

class SwitchWhenUnanswered {
public:
    SwitchWhenUnanswered(const sim::SimulatedSensor& watched, std::function<void()> switchOver)
        : watched_(watched), switchOver_(std::move(switchOver)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (const auto& r : watched_.requestLog()) {
                if (r.fault == sim::Fault::Kind::NoReply) {
                    timer_.stop();
                    switched_ = true;
                    switchOver_();
                    return;
                }
            }
        });
        timer_.start(1);
    }
    bool switched() const { return switched_; }

private:
    const sim::SimulatedSensor& watched_;
    std::function<void()> switchOver_;
    QTimer timer_;
    bool switched_ = false;
};
