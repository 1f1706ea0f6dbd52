// A full set-up read (ReadSensor, twelve blocks) and a full set-up write (WriteSensorFLASH, two
// blocks) against the simulated sensor, over TCP loopback and over a pty at 115200 bit/s with
// real character timing. The serial results carry the wire-time floor (every byte of every
// request and reply at 11 bits, plus the frame gap after each frame) and the ratio of the
// measured time to it; the TCP results the time per request.
#include "SimulatedSensor.h"
#include "platform/ComPortMap.h"
#include "sensor/clsSensor.h"
#include "startup/core/GlobalObjects.h"
#include "transport/ModbusMaster.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kBaud = 115200;
constexpr short kComPort = 202;

// Register counts of the blocks each operation moves.
const std::vector<int> kReadSensorBlocks = {32, 32, 32, 32, 8, 1, 1, 1, 32, 32, 32, 32};
const std::vector<int> kFlashBlocks = {32, 32};

void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "brennomat_bench";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// Seconds one frame of `bytes` occupies the line, the gap after it included.
double frameSeconds(int bytes) {
    const double character = 11.0 / kBaud;
    return bytes * character + std::max(3.5 * character, 0.00175);
}

// A read of n registers: request 8 bytes, reply 5 + 2n. A write: request 9 + 2n, reply 8.
double readsFloorSeconds(const std::vector<int>& blocks) {
    double s = 0;
    for (int n : blocks)
        s += frameSeconds(8) + frameSeconds(5 + 2 * n);
    return s;
}
double writesFloorSeconds(const std::vector<int>& blocks) {
    double s = 0;
    for (int n : blocks)
        s += frameSeconds(9 + 2 * n) + frameSeconds(8);
    return s;
}

struct Bench {
    std::unique_ptr<sim::SimulatedSensor> sensor;
    std::unique_ptr<clsModbus> modbus;
    bool serial = false;

    explicit Bench(bool overPty) : serial(overPty) {
        ensureApplication();
        sim::SimOptions options;
        options.tcp = !overPty;
        options.pty = overPty;
        options.baudRate = kBaud;
        options.characterTiming = overPty;
        sensor = std::make_unique<sim::SimulatedSensor>(options);
        modbus = std::make_unique<clsModbus>();
        if (!sensor->start())
            return;
        if (overPty) {
            ComPortMap::instance().addEntry(kComPort, sensor->ptyPath());
            modbus->PortType(1);
            modbus->ComPort(kComPort);
            modbus->BaudRate(kBaud);
        } else {
            modbus->PortType(2);
            modbus->ipAddress("127.0.0.1");
            modbus->IPPort(short(sensor->tcpPort()));
        }
        // The program's time-outs: without preferences, those of a serial line.
        clsTimeouts timeouts;
        timeouts.SetTimeouts();
        modbus->OpenBus(1, overPty ? timeouts.GeneralTimeout() : 5000);
        gModbus = modbus.get();
    }
    ~Bench() {
        gModbus = nullptr;
        modbus->CloseBus();
        modbus.reset();
        sensor.reset();
        if (serial)
            ComPortMap::instance().removeEntry(kComPort);
    }
    bool ok() const { return modbus->MB()->isOpen(); }
};

// Runs `op` on a set-up read from the sensor; reports against the floor of `blocks`.
template <typename Op>
void setUpTransfer(benchmark::State& state, bool overPty, const std::vector<int>& blocks,
                   bool writes, Op op) {
    Bench b(overPty);
    if (!b.ok()) {
        state.SkipWithError("no bus");
        return;
    }
    auto setup = std::make_unique<clsSensor>();
    if (!setup->ReadSensor()) {
        state.SkipWithError("no set-up");
        return;
    }
    int64_t failures = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        if (!op(*setup))
            ++failures;
    }
    const double requests = double(blocks.size()) * double(state.iterations());
    state.counters["failures"] = double(failures);
    state.counters["us_per_request"] = double(clock.nsecsElapsed()) / 1e3 / requests;
    if (overPty) {
        const double floor = writes ? writesFloorSeconds(blocks) : readsFloorSeconds(blocks);
        state.counters["floor_ms"] = floor * 1e3;
        state.counters["time/floor"] =
            benchmark::Counter(floor * double(state.iterations()),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

bool readSensor(clsSensor& s) {
    return s.ReadSensor();
}
bool writeFlash(clsSensor& s) {
    return s.WriteSensorFLASH();
}

void BM_ReadSensor_Tcp(benchmark::State& state) {
    setUpTransfer(state, false, kReadSensorBlocks, false, readSensor);
}
void BM_ReadSensor_Pty115200(benchmark::State& state) {
    setUpTransfer(state, true, kReadSensorBlocks, false, readSensor);
}
void BM_WriteSensorFLASH_Tcp(benchmark::State& state) {
    setUpTransfer(state, false, kFlashBlocks, true, writeFlash);
}
void BM_WriteSensorFLASH_Pty115200(benchmark::State& state) {
    setUpTransfer(state, true, kFlashBlocks, true, writeFlash);
}

BENCHMARK(BM_ReadSensor_Tcp)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(50);
BENCHMARK(BM_WriteSensorFLASH_Tcp)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(50);
BENCHMARK(BM_ReadSensor_Pty115200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_WriteSensorFLASH_Pty115200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

} // namespace
