#pragma once
// The cyclic task's results in the order the Modbus component reports them, each with how many
// attempts to open a lost connection or port again it had made by then.
#include "transport/ModbusMaster.h"

#include <QObject>
#include <vector>

class TaskEventLog {
public:
    struct Event {
        int code = 0;
        int attempts = 0;
    };

    explicit TaskEventLog(ModbusMaster* mb) : mb_(mb) {
        QObject::connect(mb, &ModbusMaster::requestDone, &context_,
                         [this](int handle) { add(handle, ModbusMaster::Ok); });
        QObject::connect(mb, &ModbusMaster::requestError, &context_,
                         [this](int handle, int code) { add(handle, code); });
    }

    const std::vector<Event>& events() const { return events_; }
    size_t size() const { return events_.size(); }
    int readingsSince(size_t from) const {
        int n = 0;
        for (size_t i = from; i < events_.size(); ++i)
            n += events_[i].code == ModbusMaster::Ok;
        return n;
    }
    // The codes from event `from` on, up to and with the first reading.
    std::vector<int> codesUntilReading(size_t from) const {
        std::vector<int> codes;
        for (size_t i = from; i < events_.size(); ++i) {
            codes.push_back(events_[i].code);
            if (events_[i].code == ModbusMaster::Ok)
                break;
        }
        return codes;
    }
    // The result of the first request that tried again after `attempts` attempts; -1 while
    // there is none. Exact while no one-shot request runs beside the task: requests go one at
    // a time, and a task's event comes before its next request is sent (over TCP from the event
    // loop, long before the next tick).
    int firstAfterAttempt(int attempts) const {
        for (const Event& e : events_) {
            if (e.attempts > attempts)
                return e.code;
        }
        return -1;
    }

private:
    void add(int handle, int code) {
        if (handle == ModbusMaster::TaskHandle)
            events_.push_back({code, mb_->reopenAttempts()});
    }

    ModbusMaster* mb_;
    QObject context_;
    std::vector<Event> events_;
};
