// A full set-up read (ReadSensor, twelve blocks) and a full set-up write (WriteSensorFLASH, two
// blocks) against the simulated sensor, over TCP loopback and over a pty at 115200 bit/s with
// real character timing. The serial results carry the two floors of the line (the bytes alone,
// and the protocol's with its silent interval before every frame) and the ratio of the
// measured time to each; the TCP results the time per request.
#include "SimBench.h"
#include "SimulatedSensor.h"
#include "platform/ComPortMap.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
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

using namespace SimBench;

constexpr short kComPort = 202;

// Register counts of the blocks each operation moves.
std::vector<int> readSensorCounts() {
    std::vector<int> counts;
    for (const Block& b : kReadSensorBlocks)
        counts.push_back(b.count);
    return counts;
}
const std::vector<int> kFlashBlocks = {32, 32};

// The floor of a whole operation: the sum of its blocks' floors.
Floor operationFloor(const std::vector<int>& blocks, bool writes, int bits) {
    Floor f;
    for (int n : blocks)
        f += writes ? writeFloor(n, kBaud, bits) : readFloor(n, kBaud, bits);
    return f;
}

// The device benchmarks' bench: its own COM number, installed as the program's gModbus.
struct Bench : SimBench::Bench {
    explicit Bench(bool overPty)
        : SimBench::Bench(overPty, kComPort), installed(gModbus, modbus.get()) {}
    SimBench::ScopedGlobal<clsModbus*> installed;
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
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const double requests = double(blocks.size()) * double(state.iterations());
    state.counters["failures"] = double(failures);
    state.counters["us_per_request"] = seconds * 1e6 / requests;
    if (overPty)
        reportFloors(state, operationFloor(blocks, writes, b.lineBits()),
                     seconds / double(state.iterations()));
}

bool readSensor(clsSensor& s) {
    return s.ReadSensor();
}
bool writeFlash(clsSensor& s) {
    return s.WriteSensorFLASH();
}

void BM_ReadSensor_Tcp(benchmark::State& state) {
    setUpTransfer(state, false, readSensorCounts(), false, readSensor);
}
void BM_ReadSensor_Pty115200(benchmark::State& state) {
    setUpTransfer(state, true, readSensorCounts(), false, readSensor);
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
