// One-shot register reads and writes and the cyclic read task against the simulated sensor,
// over TCP loopback and over a pty at 115200 bit/s with real character timing. The serial
// results carry the two floors of the line (the bytes alone, and the protocol's with its
// silent interval before every frame) and the ratio of the measured time to each.
#include "SimBench.h"
#include "SimulatedSensor.h"
#include "platform/ComPortMap.h"
#include "platform/Wait.h"
#include "transport/ModbusMaster.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace SimBench;

constexpr short kComPort = 201;

// Mean time from a request's arrival at the simulated sensor to its reply having left it.
double meanSensorMicros(const sim::SimulatedSensor& sensor) {
    const auto log = sensor.requestLog();
    double sum = 0;
    int n = 0;
    for (const auto& r : log) {
        if (!r.replied)
            continue;
        sum += std::chrono::duration<double, std::micro>(r.replyTime - r.time).count();
        ++n;
    }
    return n ? sum / n : 0;
}

// The transport benchmarks' bench: its own COM number.
struct Bench : SimBench::Bench {
    explicit Bench(bool overPty) : SimBench::Bench(overPty, kComPort) {}
};

// Reads the active set-up block (64 registers) again and again.
void oneShotReads(benchmark::State& state, bool overPty) {
    Bench b(overPty);
    if (!b.ok()) {
        state.SkipWithError("no bus");
        return;
    }
    const int n = int(state.range(0));
    std::vector<int16_t> image(1537, 0);
    int64_t failures = 0;
    b.sensor->clearRequestLog();
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        if (!b.modbus->ReadRegisters(0, short(n), image))
            ++failures;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    state.counters["failures"] = double(failures);
    state.counters["req/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (overPty) {
        // Of each request, the sensor's side (silent interval and reply on the line); the
        // rest is the request on the line and our own time.
        state.counters["sensor_us"] = meanSensorMicros(*b.sensor);
        reportFloors(state, readFloor(n, kBaud, b.lineBits()),
                     seconds / double(state.iterations()));
    }
}

// Writes registers of the RAM copy of the set-up (256 ..), which the sensor takes at once.
void oneShotWrites(benchmark::State& state, bool overPty) {
    Bench b(overPty);
    if (!b.ok()) {
        state.SkipWithError("no bus");
        return;
    }
    const int n = int(state.range(0));
    std::vector<int16_t> image(1537, 0);
    b.modbus->ReadRegisters(256, short(n), image);
    int64_t failures = 0;
    b.sensor->clearRequestLog();
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        if (!b.modbus->WriteRegisters(256, short(n), image))
            ++failures;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    state.counters["failures"] = double(failures);
    state.counters["req/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (overPty) {
        state.counters["sensor_us"] = meanSensorMicros(*b.sensor);
        reportFloors(state, writeFloor(n, kBaud, b.lineBits()),
                     seconds / double(state.iterations()));
    }
}

void BM_OneShotRead_Tcp(benchmark::State& state) {
    oneShotReads(state, false);
}
void BM_OneShotRead_Pty115200(benchmark::State& state) {
    oneShotReads(state, true);
}
void BM_OneShotWrite_Tcp(benchmark::State& state) {
    oneShotWrites(state, false);
}
void BM_OneShotWrite_Pty115200(benchmark::State& state) {
    oneShotWrites(state, true);
}
BENCHMARK(BM_OneShotRead_Tcp)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OneShotWrite_Tcp)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OneShotRead_Pty115200)
    ->Arg(8)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50);
BENCHMARK(BM_OneShotWrite_Pty115200)
    ->Arg(1)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50);

// The cyclic read task at 25 ms over the pty: the achieved period and the backlog. The
// argument is the number of periods (a minute is 2400; the default run is short).
void BM_CyclicTask25ms_Pty115200(benchmark::State& state) {
    Bench b(true);
    if (!b.ok()) {
        state.SkipWithError("no bus");
        return;
    }
    const int periods = int(state.range(0));
    std::vector<int16_t> image(1537, 0);
    double meanMs = 0, worstMs = 0;
    int64_t backlog = 0;
    for (auto _ : state) {
        std::vector<qint64> times;
        times.reserve(size_t(periods) + 1);
        QElapsedTimer clock;
        QObject context;
        QObject::connect(b.modbus.get(), &clsModbus::NewTaskData, &context, [&] {
            b.modbus->GetTaskData(image);
            times.push_back(clock.nsecsElapsed());
        });
        b.sensor->clearRequestLog();
        clock.start();
        b.modbus->ProcReadTask(b.timeouts.UpdateRateTimeout()); // 25 ms on a serial line
        Wait::until([&] { return int(times.size()) > periods; }, periods * 50 + 1000);
        b.modbus->KillReadTask();
        const int requests = b.sensor->requestCount();
        if (times.size() < 2) {
            state.SkipWithError("no live data");
            return;
        }
        meanMs = double(times.back() - times.front()) / double(times.size() - 1) / 1e6;
        worstMs = 0;
        for (size_t i = 1; i < times.size(); ++i)
            worstMs = std::max(worstMs, double(times[i] - times[i - 1]) / 1e6);
        // Requests sent beyond those answered: 1 at most (the one in flight at the stop).
        backlog = std::max<int64_t>(backlog, requests - int64_t(times.size()));
    }
    state.counters["mean_period_ms"] = meanMs;
    state.counters["worst_period_ms"] = worstMs;
    state.counters["mean_error_%"] = (meanMs - 25.0) / 25.0 * 100.0;
    state.counters["backlog"] = double(backlog);
}
BENCHMARK(BM_CyclicTask25ms_Pty115200)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
