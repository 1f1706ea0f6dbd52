/*
 * Provides what the benchmarks share: a headless application, the program's Modbus client opened
 * on a simulated sensor, and the arithmetic for serial floors. A Bench either owns its sensor or
 * borrows one that is already running. It opens the client over a pty mapped to a COM number, or
 * over TCP loopback. On destruction it closes the bus before the sensor goes, then drops the COM
 * mapping. A floor is built frame by frame: each frame's bytes plus the gap before it, summed over
 * request and reply.
 */
#include "SimBench.h"

#include "LineTiming.h"
#include "platform/ComPortMap.h"
#include "transport/ModbusMaster.h"

#include <QApplication>

namespace SimBench {

void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    // A widget application (the diagram benchmarks paint windows), headless unless told.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they are static to outlive it.
    static int argc = 1;
    static char name[] = "brennomat_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

const std::vector<Block> kReadSensorBlocks = {
    {0, 32},  {32, 32}, {64, 32},  {96, 32},  {512, 8},  {530, 1},
    {531, 1}, {532, 1}, {768, 32}, {800, 32}, {832, 32}, {864, 32},
};

Floor& Floor::operator+=(const Floor& o) {
    bytes += o.bytes;
    protocol += o.protocol;
    return *this;
}

Floor frameFloor(int bytes, int baud, int bits) {
    const double character =
        std::chrono::duration<double>(sim::line::characterTime(baud, bits)).count();
    const double silence =
        std::chrono::duration<double>(sim::line::silentInterval(baud, bits)).count();
    // For 8 bytes at character time c, the bytes floor is 11.5c and the protocol floor is 8c plus
    // the silent interval.
    return {bytes * character + 3.5 * character, bytes * character + silence};
}

Floor readFloor(int n, int baud, int bits) {
    Floor f = frameFloor(8, baud, bits);
    // For n = 32, the request is 8 bytes and the reply 69 bytes.
    f += frameFloor(5 + 2 * n, baud, bits);
    return f;
}

Floor writeFloor(int n, int baud, int bits) {
    Floor f = frameFloor(9 + 2 * n, baud, bits);
    f += frameFloor(8, baud, bits);
    return f;
}

void reportFloors(benchmark::State& state, const Floor& floor, double secondsPerIteration) {
    state.counters["bytes_floor_ms"] = floor.bytes * 1e3;
    state.counters["protocol_floor_ms"] = floor.protocol * 1e3;
    // Ratios of measured time to each floor; 1.0 means the line's limit was reached.
    state.counters["time/bytes_floor"] = secondsPerIteration / floor.bytes;
    state.counters["time/protocol_floor"] = secondsPerIteration / floor.protocol;
}

sim::SimOptions Bench::simOptions(bool overPty) {
    sim::SimOptions options;
    options.tcp = !overPty;
    options.pty = overPty;
    options.baudRate = kBaud;
    options.characterTiming = overPty;
    return options;
}

Bench::Bench(bool overPty, short port) : serial(overPty), comPort(port) {
    ensureApplication();
    ownSensor = std::make_unique<sim::SimulatedSensor>(simOptions(overPty));
    // Owned and borrowed sensors are both used through this pointer; ownSensor only holds
    // ownership.
    sensor = ownSensor.get();
    modbus = std::make_unique<clsModbus>();
    // If the sensor fails to start, the bus is never opened, and callers check ok().
    if (sensor->start())
        open();
}

Bench::Bench(sim::SimulatedSensor& shared, bool overPty, short port)
    : sensor(&shared), serial(overPty), comPort(port) {
    ensureApplication();
    modbus = std::make_unique<clsModbus>();
    if (sensor->running())
        open();
}

void Bench::open() {
    if (serial) {
        ComPortMap::instance().addEntry(comPort, sensor->ptyPath());
        modbus->PortType(1);
        modbus->ComPort(comPort);
        modbus->BaudRate(kBaud);
    } else {
        modbus->PortType(2);
        modbus->ipAddress("127.0.0.1");
        modbus->IPPort(short(sensor->tcpPort()));
    }
    timeouts.SetTimeouts();
    modbus->OpenBus(1, serial ? timeouts.GeneralTimeout() : 5000);
}

Bench::~Bench() {
    // Closes the bus while the sensor still serves, and frees the client before the owned sensor;
    // the COM mapping is removed last.
    modbus->CloseBus();
    modbus.reset();
    ownSensor.reset();
    if (serial)
        ComPortMap::instance().removeEntry(comPort);
}

bool Bench::ok() const {
    return modbus->MB()->isOpen();
}

} // namespace SimBench
