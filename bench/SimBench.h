#pragma once
// What the device and transport benchmarks share: the simulated sensor with a Modbus object
// of the program open on it (TCP loopback, or a pty at 115200 bit/s with real character
// timing), and the two floors of a serial exchange.
#include "SimulatedSensor.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace SimBench {

constexpr int kBaud = 115200;

// The benchmarks run without a test main: make sure an application object exists.
void ensureApplication();

// The blocks of a full set-up read, as the set-up's ReadSensor puts them on the wire.
struct Block {
    int start;
    int count;
};
extern const std::vector<Block> kReadSensorBlocks;

// Seconds a serial exchange cannot beat, at the character time of the line's framing: its
// frames' bytes, and before every frame either 3.5 characters (the bytes alone) or the
// protocol's silent interval (3.5 characters up to 19200 baud, 1.75 ms above).
struct Floor {
    double bytes = 0;
    double protocol = 0;
    Floor& operator+=(const Floor& o);
};
Floor frameFloor(int bytes, int baud, int bits);
// A read of n registers: request 8 bytes, reply 5 + 2n. A write: request 9 + 2n, reply 8.
Floor readFloor(int n, int baud, int bits);
Floor writeFloor(int n, int baud, int bits);
// The floors of one iteration beside its measured seconds: "bytes_floor_ms",
// "protocol_floor_ms", "time/bytes_floor", "time/protocol_floor".
void reportFloors(benchmark::State& state, const Floor& floor, double secondsPerIteration);

struct Bench {
    std::unique_ptr<sim::SimulatedSensor> ownSensor;
    sim::SimulatedSensor* sensor = nullptr;
    std::unique_ptr<clsModbus> modbus;
    bool serial = false;
    short comPort = 0;
    clsTimeouts timeouts; // the program's: without preferences, those of a serial line

    // A simulated sensor of its own; over the pty its end is mapped to `comPort`.
    Bench(bool overPty, short comPort);
    // On a simulated sensor that is already serving.
    Bench(sim::SimulatedSensor& shared, bool overPty, short comPort);
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;
    bool ok() const;
    // Bits of a character on the pty as the port was opened (its framing).
    int lineBits() const { return sensor->lineCharacterBits(); }

    // The options of the simulated sensor a bench makes.
    static sim::SimOptions simOptions(bool overPty);

private:
    void open();
};

// A global set for one benchmark and put back afterwards: the benchmarks of one run share the
// globals, and a later one may use what an earlier one created.
template <class T> class ScopedGlobal {
public:
    ScopedGlobal(T& global, T value) : m_global(global), m_old(global) { global = value; }
    ~ScopedGlobal() { m_global = m_old; }
    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;

private:
    T& m_global;
    const T m_old;
};

} // namespace SimBench
