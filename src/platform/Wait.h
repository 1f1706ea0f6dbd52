#pragma once
// The one way the program waits for a device or a timer while keeping the message loop alive:
// a local event loop with a deadline. Never sleep on the GUI thread, never wait without bound.
#include <functional>

namespace Clock {
class Manual;
}

namespace Wait {

// Runs the message loop until `done()` is true or `timeoutMs` have passed; true when done.
// `done` is checked after every batch of events and at least every `pollMs`.
bool until(const std::function<bool()>& done, int timeoutMs, int pollMs = 1);

// The same, but the user's input (keys, mouse) waits until afterwards: for waits during which a
// window takes no input. Timers, sockets and posted events still run.
bool untilWithoutInput(const std::function<bool()>& done, int timeoutMs, int pollMs = 1);

// Runs the message loop for `ms` milliseconds (timer ticks and device events are delivered).
void yieldFor(int ms);

// Handles pending events once (the system's DoEvents).
void doEvents();

// Sleeps the calling thread without handling events; only for the few places that must not
// yield (the stream probe at connect, the splash wait) and for worker threads.
void sleepNoEvents(int ms);

// Tests: while one is alive, sleepNoEvents and yieldFor advance the manual clock by their
// milliseconds in place of waiting (yieldFor still handles pending events once), so code that
// waits fixed times runs on virtual time. One at a time; `until` keeps its real deadline.
class VirtualTime {
public:
    explicit VirtualTime(Clock::Manual& clock);
    ~VirtualTime();
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;
};

} // namespace Wait
