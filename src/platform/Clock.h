#pragma once
// The program's one source of elapsed time. Tests may install a manual clock so that
// time-dependent logic (timeouts of pure classifiers, running averages) runs without sleeping.
#include <cstdint>

namespace Clock {

// Milliseconds on a monotonic clock.
int64_t nowMs();

// A clock source for tests; nullptr restores the steady clock.
using Source = int64_t (*)();
void setSource(Source source);

// A manual clock for tests: install(), advance(ms), and the guard restores the steady clock.
class Manual {
public:
    Manual();
    ~Manual();
    Manual(const Manual&) = delete;
    Manual& operator=(const Manual&) = delete;
    void advance(int64_t ms);
    void set(int64_t ms);
};

} // namespace Clock
