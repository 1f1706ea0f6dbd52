#pragma once
// A simulated sensor at the far end of the in-memory serial line (MemoryComPort), for tests on
// virtual time: its registers (the model's defaults), its line speed and its boot loader. Its
// application hears only at its own speed: the reset broadcast starts the boot loader, and any
// other Modbus RTU request goes to its bus (one sensor, with the request log and faults), which
// answers after the request and the silent interval. While the loader owns the line,
// everything is the boot loader's business.
#include "BootLoader.h"
#include "SensorBus.h"
#include "SensorState.h"
#include "transport/MemoryComPort.h"

#include <memory>

namespace sim {

class SerialLineSensor : public BytePeer {
public:
    struct Options {
        uint16_t modelId = 1000;
        int baudRate = 38400; // the sensor's own speed
        BootLoader::Settings loader;
    };
    explicit SerialLineSensor(Options options);

    void fromHost(const QByteArray& bytes, int32_t baudRate, int64_t startUs) override;
    std::vector<Chunk> toHost(int64_t nowUs) override;

    SensorState& sensor() { return *sensor_; }
    BootLoader& loader() { return *loader_; }
    // The Modbus requests its application heard (log, faults).
    SensorBus& bus() { return bus_; }
    // Power, at the program clock's time.
    void powerOff();
    void powerOn();
    // Reset broadcasts the application heard.
    int resetsHeard() const { return resetsHeard_; }

private:
    void collect(int64_t nowUs);
    void answerModbus(const QByteArray& frame, int32_t baudRate, int64_t startUs);

    Options options_;
    SensorBus bus_;
    SensorState* sensor_ = nullptr; // the bus's one sensor
    std::unique_ptr<BootLoader> loader_;
    std::vector<Chunk> out_;
    int resetsHeard_ = 0;
};

} // namespace sim
