#pragma once
// What the device and transport benchmarks share: the simulated sensor with a Modbus object
// of the program open on it (TCP loopback, or a pty at 115200 bit/s with real character
// timing), and the wire-time floor a serial request cannot beat.
#include "SimulatedSensor.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"

#include <memory>

namespace SimBench {

constexpr int kBaud = 115200;

// The benchmarks run without a test main: make sure an application object exists.
void ensureApplication();

// Seconds one frame of `bytes` occupies the line, the gap after it included.
double frameSeconds(int bytes);
// A read of n registers: request 8 bytes, reply 5 + 2n. A write: request 9 + 2n, reply 8.
double readFloorSeconds(int n);
double writeFloorSeconds(int n);

struct Bench {
    std::unique_ptr<sim::SimulatedSensor> sensor;
    std::unique_ptr<clsModbus> modbus;
    bool serial = false;
    short comPort = 0;
    clsTimeouts timeouts; // the program's: without preferences, those of a serial line

    // Over the pty the simulator's end is mapped to `comPort`.
    Bench(bool overPty, short comPort);
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;
    bool ok() const;
};

} // namespace SimBench
