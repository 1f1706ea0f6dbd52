#pragma once
// The program's one source of elapsed time. Tests may install a manual clock so that
// time-dependent logic (timeouts of pure classifiers, running averages) runs without sleeping.
#include <QDateTime>
#include <cstdint>

namespace Clock {

// Milliseconds on a monotonic clock.
int64_t nowMs();
// The same clock in microseconds, for waits that whole milliseconds would cut short.
int64_t nowUs();

// A clock source for tests; nullptr restores the steady clock.
using Source = int64_t (*)();
void setSource(Source source);

// A manual clock for tests: install(), advance(ms), and the guard restores the steady clock.
// It counts microseconds; nowMs gives the whole milliseconds passed.
class Manual {
public:
    Manual();
    ~Manual();
    Manual(const Manual&) = delete;
    Manual& operator=(const Manual&) = delete;
    void advance(int64_t ms);
    void set(int64_t ms);
    void advanceUs(int64_t us);
    void setUs(int64_t us);
};

// The local date and time, as time stamps in file names take it.
QDateTime localNow();

// Tests: while one lives, localNow gives `when`.
class FixedLocalTime {
public:
    explicit FixedLocalTime(const QDateTime& when);
    ~FixedLocalTime();
    FixedLocalTime(const FixedLocalTime&) = delete;
    FixedLocalTime& operator=(const FixedLocalTime&) = delete;
};

} // namespace Clock
