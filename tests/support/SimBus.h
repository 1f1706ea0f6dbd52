#pragma once
// The simulated sensor started in its own thread, with a Modbus object of the program open on
// it (over TCP loopback or a pty pair mapped to a COM number) and installed as gModbus for the
// test's life. Device behaviour is tested through this, never a mock of our own Modbus layer.
#include "SimulatedSensor.h"

#include <QString>
#include <memory>
#include <ostream>

class clsModbus;

enum class SimTransport { Tcp, Pty };
inline std::ostream& operator<<(std::ostream& os, SimTransport t) {
    return os << (t == SimTransport::Tcp ? "Tcp" : "Pty");
}

class SimBus {
public:
    // A COM number of its own, so the tests of a program never clash with the real map.
    static constexpr short kComPort = 41;

    SimBus(SimTransport transport, sim::SimOptions options = {});
    ~SimBus(); // closes the bus and sets gModbus back to nullptr
    SimBus(const SimBus&) = delete;
    SimBus& operator=(const SimBus&) = delete;

    // Starts the simulator and creates the Modbus object; false with a reason on failure.
    bool start(QString* error = nullptr);
    // Opens the bus on the simulator at `slave`; `baud` for the serial line.
    bool open(short slave = 1, short timeoutMs = 300, int baud = 115200);

    sim::SimulatedSensor& sensor() { return *sensor_; }
    clsModbus& modbus() { return *modbus_; }
    SimTransport transport() const { return transport_; }

private:
    SimTransport transport_;
    sim::SimOptions options_;
    std::unique_ptr<sim::SimulatedSensor> sensor_;
    std::unique_ptr<clsModbus> modbus_;
};

// The simulator started on a TCP port the connection dialog's four-digit port entry can hold
// (1000 to 9999), trying ports from a place of this process's own until one is free, so
// test programs running at the same time never clash. nullptr when none could be opened.
std::unique_ptr<sim::SimulatedSensor> startSimOnFourDigitPort(sim::SimOptions options = {});
