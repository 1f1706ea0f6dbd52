#include "SerialLineSensor.h"

#include "SensorRegisters.h"
#include "SensorSeed.h"
#include "platform/Clock.h"
#include "sensor/UnlockWord.h"

namespace sim {

SerialLineSensor::SerialLineSensor(Options options) : options_(std::move(options)) {
    QVector<uint16_t> image(reg::kCount, 0);
    modelDefaultsSeed(image, options_.modelId);
    image.resize(reg::kCount);
    image[reg::kModelId] = options_.modelId;
    image[reg::kNetworkAddress] = 1;
    image[reg::kBaudCode] = reg::baudCode(options_.baudRate);
    sensor_ = std::make_unique<SensorState>(image, UnlockWord::value());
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
    if (baudRate != sensor_->baudRate() || !BootLoader::isResetFrame(bytes))
        return;
    ++resetsHeard_;
    const int64_t end = startUs + bytes.size() * MemoryComPort::characterUs(baudRate);
    collect(end);
    loader_->resetHeard(end);
}

std::vector<BytePeer::Chunk> SerialLineSensor::toHost(int64_t nowUs) {
    collect(nowUs);
    std::vector<Chunk> out;
    out.swap(out_);
    return out;
}

void SerialLineSensor::powerOff() {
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
