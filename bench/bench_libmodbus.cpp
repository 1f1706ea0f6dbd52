// A full set-up read beside libmodbus, an independent client: the twelve blocks of ReadSensor
// read from the same simulated sensor by the program (ReadSensor) and by libmodbus, in turns,
// over TCP loopback and over a pty at 115200 bit/s with real character timing. Each turn opens
// its client, reads once to settle, then times a run of reads; a pty takes one client at a
// time. Reported: the mean time of one full read by each, their ratio and, over the pty, the
// two floors of the line and each client's time against the protocol's floor.
#include "SimBench.h"
#include "SimulatedSensor.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <modbus.h>

namespace {

using namespace SimBench;

constexpr short kComPort = 203;

// Seconds of `reads` full set-up reads by the program; -1 when one failed.
double programReads(sim::SimulatedSensor& sensor, bool overPty, int reads, int* bits) {
    Bench b(sensor, overPty, kComPort);
    if (!b.ok())
        return -1;
    SimBench::ScopedGlobal<clsModbus*> installed(gModbus, b.modbus.get());
    auto setup = std::make_unique<clsSensor>();
    bool ok = setup->ReadSensor();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; ok && i < reads; ++i)
        ok = setup->ReadSensor();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (overPty)
        *bits = b.lineBits();
    return ok ? seconds : -1;
}

bool libmodbusRead(modbus_t* ctx) {
    uint16_t words[32];
    for (const Block& block : kReadSensorBlocks)
        if (modbus_read_registers(ctx, block.start, block.count, words) != block.count)
            return false;
    return true;
}

// Seconds of `reads` reads of the same twelve blocks by libmodbus; -1 when one failed.
double libmodbusReads(sim::SimulatedSensor& sensor, bool overPty, int reads, int* bits) {
    modbus_t* ctx =
        overPty ? modbus_new_rtu(sensor.ptyPath().toLocal8Bit().constData(), kBaud, 'N', 8, 1)
                : modbus_new_tcp("127.0.0.1", sensor.tcpPort());
    if (!ctx)
        return -1;
    double seconds = -1;
    if (modbus_set_slave(ctx, 1) == 0 && modbus_connect(ctx) == 0) {
        bool ok = libmodbusRead(ctx);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; ok && i < reads; ++i)
            ok = libmodbusRead(ctx);
        if (ok)
            seconds = double(clock.nsecsElapsed()) / 1e9;
        if (overPty)
            *bits = sensor.lineCharacterBits();
        modbus_close(ctx);
    }
    modbus_free(ctx);
    return seconds;
}

void besideLibmodbus(benchmark::State& state, bool overPty, int readsPerTurn) {
    ensureApplication();
    sim::SimulatedSensor sensor(Bench::simOptions(overPty));
    if (!sensor.start()) {
        state.SkipWithError("no simulated sensor");
        return;
    }
    double ours = 0, theirs = 0;
    int ourBits = 0, theirBits = 0;
    for (auto _ : state) {
        const double a = programReads(sensor, overPty, readsPerTurn, &ourBits);
        const double b = libmodbusReads(sensor, overPty, readsPerTurn, &theirBits);
        if (a < 0 || b < 0) {
            state.SkipWithError(a < 0 ? "ReadSensor failed" : "libmodbus failed");
            return;
        }
        ours += a;
        theirs += b;
    }
    const double reads = double(readsPerTurn) * double(state.iterations());
    state.counters["ReadSensor_ms"] = ours / reads * 1e3;
    state.counters["libmodbus_ms"] = theirs / reads * 1e3;
    state.counters["ReadSensor/libmodbus"] = ours / theirs;
    if (!overPty)
        return;
    // Both opened the line with the same framing; the floors are the same for both.
    Floor floor;
    for (const Block& block : kReadSensorBlocks)
        floor += readFloor(block.count, kBaud, ourBits);
    state.counters["bits"] = ourBits;
    state.counters["bits_libmodbus"] = theirBits;
    state.counters["bytes_floor_ms"] = floor.bytes * 1e3;
    state.counters["protocol_floor_ms"] = floor.protocol * 1e3;
    state.counters["ReadSensor/protocol_floor"] = ours / reads / floor.protocol;
    state.counters["libmodbus/protocol_floor"] = theirs / reads / floor.protocol;
}

void BM_ReadSensorBesideLibmodbus_Tcp(benchmark::State& state) {
    besideLibmodbus(state, false, 200);
}
void BM_ReadSensorBesideLibmodbus_Pty115200(benchmark::State& state) {
    besideLibmodbus(state, true, 5);
}
BENCHMARK(BM_ReadSensorBesideLibmodbus_Tcp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ReadSensorBesideLibmodbus_Pty115200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);

} // namespace
