#include "SimBench.h"

#include "platform/ComPortMap.h"
#include "transport/ModbusMaster.h"

#include <QApplication>
#include <algorithm>

namespace SimBench {

void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    // A widget application (the diagram benchmarks paint windows), headless unless told.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "brennomat_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

double frameSeconds(int bytes) {
    const double character = 11.0 / kBaud;
    return bytes * character + std::max(3.5 * character, 0.00175);
}

double readFloorSeconds(int n) {
    return frameSeconds(8) + frameSeconds(5 + 2 * n);
}
double writeFloorSeconds(int n) {
    return frameSeconds(9 + 2 * n) + frameSeconds(8);
}

Bench::Bench(bool overPty, short port) : serial(overPty), comPort(port) {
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
    modbus->OpenBus(1, overPty ? timeouts.GeneralTimeout() : 5000);
}

Bench::~Bench() {
    modbus->CloseBus();
    modbus.reset();
    sensor.reset();
    if (serial)
        ComPortMap::instance().removeEntry(comPort);
}

bool Bench::ok() const {
    return modbus->MB()->isOpen();
}

} // namespace SimBench
