/*
 * Serves one simulated sensor behind an in-memory serial line on virtual microseconds. The
 * constructor seeds a SensorState from the model's defaults, hands it to a one-sensor SensorBus,
 * and attaches a BootLoader to it. fromHost() first lets the loader catch up to the time the bytes
 * start. It then gives them to the loader while the loader owns the line, drops them at any speed
 * but the sensor's, starts the loader on a reset frame, and otherwise answers them as Modbus RTU.
 * Replies and loader output collect in out_ until toHost() takes them all.
 */
#include "SerialLineSensor.h"

#include "SensorRegisters.h"
#include "SensorSeed.h"
#include "SimCrc.h"
#include "platform/Clock.h"
#include "sensor/UnlockWord.h"

namespace sim {

// The model ID, address 1 and the chosen baud code overwrite what the seed gave. sensor_ is taken
// before ownership moves to the bus.
SerialLineSensor::SerialLineSensor(Options options) : options_(std::move(options)) {
    QVector<uint16_t> image(reg::kCount, 0);
    modelDefaultsSeed(image, options_.modelId);
    image.resize(reg::kCount);
    image[reg::kModelId] = options_.modelId;
    image[reg::kNetworkAddress] = 1;
    image[reg::kBaudCode] = reg::baudCode(options_.baudRate);
    auto sensor = std::make_unique<SensorState>(image, UnlockWord::value());
    sensor_ = sensor.get();
    bus_.addSensor(std::move(sensor));
    loader_ = std::make_unique<BootLoader>(*sensor_, options_.loader);
}

void SerialLineSensor::collect(int64_t nowUs) {
    for (auto& e : loader_->advance(nowUs))
        out_.push_back({e.bytes, BootLoader::kBaudRate, e.startUs});
}

void SerialLineSensor::fromHost(const QByteArray& bytes, int32_t baudRate, int64_t startUs) {
    collect(startUs);
    if (loader_->ownsLine()) {
        loader_->fromHost(bytes, baudRate, startUs);
        return;
    }
    if (baudRate != sensor_->baudRate())
        return;
    if (!BootLoader::isResetFrame(bytes)) {
        answerModbus(bytes, baudRate, startUs);
        return;
    }
    ++resetsHeard_;
    // The reset counts as heard when its last character has arrived, and the loader is brought up
    // to that time first.
    const int64_t end = startUs + bytes.size() * MemoryComPort::characterUs(baudRate);
    collect(end);
    loader_->resetHeard(end);
}

void SerialLineSensor::answerModbus(const QByteArray& frame, int32_t baudRate, int64_t startUs) {
    if (frame.size() < 4)
        return;
    const int address = static_cast<uint8_t>(frame[0]);
    // The address byte and the two CRC bytes are stripped, and the CRC result is passed along, so
    // the bus decides what a bad frame gets.
    const BusReply reply = bus_.handle(Transport::Rtu, address, frame.mid(1, frame.size() - 3), 0,
                                       crcMatches(frame), SteadyClock::now());
    if (!reply.send)
        return;
    QByteArray answer = withCrc(static_cast<char>(address) + reply.pdu);
    // XOR with a nonzero byte always changes the last CRC byte, so the host sees a CRC mismatch.
    if (reply.badCrc)
        answer[answer.size() - 1] = static_cast<char>(answer[answer.size() - 1] ^ 0x5A);
    // After the request is through and the silent interval (3.5 characters) has passed.
    const int64_t characterUs = MemoryComPort::characterUs(baudRate);
    // (characterUs * 7 + 1) / 2 is 3.5 characters rounded up. For example, 287 us per character
    // gives 1005 us.
    const int64_t at = startUs + frame.size() * characterUs + (characterUs * 7 + 1) / 2 +
                       int64_t{reply.delayMs} * 1000;
    out_.push_back({answer, baudRate, at});
}

std::vector<BytePeer::Chunk> SerialLineSensor::toHost(int64_t nowUs) {
    collect(nowUs);
    std::vector<Chunk> out;
    out.swap(out_);
    return out;
}

void SerialLineSensor::powerOff() {
    // The program clock's milliseconds are scaled to the loader's microseconds.
    const int64_t now = Clock::nowMs() * 1000;
    collect(now);
    loader_->powerOff(now);
}

void SerialLineSensor::powerOn() {
    const int64_t now = Clock::nowMs() * 1000;
    collect(now);
    loader_->powerOn(now);
}

} // namespace sim
