/*
 * Pairs a simulated sensor with the program's clsModbus object. start creates and starts the
 * sensor, then sets the Modbus object up for TCP loopback or for the COM number kComPort mapped to
 * the sensor's pty. It then installs that object as gModbus, and open must come after start. The
 * destructor undoes this in reverse order. It clears gModbus only while gModbus still points at
 * this bus's object.
 */
#include "SimBus.h"

#include "platform/ComPortMap.h"
#include "services/GlobalObjects.h"
#include "transport/clsModbus.h"

#include <QCoreApplication>

SimBus::SimBus(SimTransport transport, sim::SimOptions options)
    : transport_(transport), options_(std::move(options)) {
    options_.tcp = transport == SimTransport::Tcp;
    options_.pty = transport == SimTransport::Pty;
}

SimBus::~SimBus() {
    if (modbus_) {
        modbus_->CloseBus();
        if (gModbus == modbus_.get())
            gModbus = nullptr;
        modbus_.reset();
    }
    sensor_.reset();
    if (transport_ == SimTransport::Pty)
        ComPortMap::instance().removeEntry(kComPort);
}

bool SimBus::start(QString* error) {
    sensor_ = std::make_unique<sim::SimulatedSensor>(options_);
    if (!sensor_->start(error))
        return false;
    modbus_ = std::make_unique<clsModbus>();
    if (transport_ == SimTransport::Tcp) {
        modbus_->PortType(2);
        modbus_->ipAddress(QStringLiteral("127.0.0.1"));
        modbus_->IPPort(static_cast<short>(sensor_->tcpPort()));
    } else {
        ComPortMap::instance().addEntry(kComPort, sensor_->ptyPath());
        modbus_->PortType(1);
        modbus_->ComPort(kComPort);
    }
    gModbus = modbus_.get();
    return true;
}

bool SimBus::open(short slave, short timeoutMs, int baud) {
    if (!modbus_)
        return false;
    modbus_->BaudRate(baud);
    return modbus_->OpenBus(slave, timeoutMs);
}

std::unique_ptr<sim::SimulatedSensor> startSimOnFourDigitPort(sim::SimOptions options) {
    options.tcp = true;
    // For example, pid 20000 gives 3000. The ports tried are then 3000, 3097, 3194 and so on,
    // wrapping within 1000 to 9999.
    const int first = 1000 + int(QCoreApplication::applicationPid() % 9000);
    for (int i = 0; i < 200; ++i) {
        options.tcpPort = uint16_t(1000 + (first - 1000 + i * 97) % 9000);
        auto sensor = std::make_unique<sim::SimulatedSensor>(options);
        if (sensor->start())
            return sensor;
    }
    return nullptr;
}
