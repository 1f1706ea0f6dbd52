/*
 * Starts a TCP simulated sensor on a random port from 5000 to 9999. It retries with a new sensor
 * up to 50 times, and `error` keeps the last failure.
 */
#include "ShortPortSim.h"

#include <QRandomGenerator>

std::unique_ptr<sim::SimulatedSensor> startSimOnShortPort(sim::SimOptions options, QString* error) {
    options.tcp = true;
    for (int attempt = 0; attempt < 50; ++attempt) {
        options.tcpPort = uint16_t(QRandomGenerator::global()->bounded(5000, 10000));
        auto sensor = std::make_unique<sim::SimulatedSensor>(options);
        if (sensor->start(error))
            return sensor;
    }
    return nullptr;
}
