#pragma once
// Simulated sensors for the tests of the connected sensor's identity: one at slave 1 of a
// model and serial number, on a pseudo-terminal at 9600 baud or on TCP loopback, and what to
// compare of them.
#include "SimulatedSensor.h"

#include <QVector>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace identity_sensors {

constexpr int kIdentityFirst = 800;
constexpr int kIdentityCount = 4;
constexpr int kRegisters = 1537;

inline std::vector<int16_t> image() {
    return std::vector<int16_t>(kRegisters, 0);
}

inline std::unique_ptr<sim::SimulatedSensor>
makeSensor(bool tcp, uint16_t model, std::optional<uint32_t> serial = {}, uint16_t tcpPort = 0) {
    sim::SimOptions options;
    options.tcp = tcp;
    options.tcpPort = tcpPort;
    options.pty = !tcp;
    options.baudRate = tcp ? 0 : 9600;
    options.modelId = model;
    options.serialNumber = serial;
    return std::make_unique<sim::SimulatedSensor>(options);
}

// A sensor's registers but the live ones (520 .. 531), which move by themselves.
inline QVector<uint16_t> setUpRegisters(const sim::SimulatedSensor& sensor) {
    return sensor.registers(1, 0, 520) + sensor.registers(1, 532, kRegisters - 532);
}

inline bool isIdentityRead(const sim::RequestRecord& r) {
    return r.function == 3 && r.startRegister == kIdentityFirst && r.count == kIdentityCount;
}

} // namespace identity_sensors
