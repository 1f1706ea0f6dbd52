/*
 * Wraps one shared clsCRCGen, built on first use, for the CRC-16 of Modbus RTU frames.
 * crcMatches() recomputes it over all but the last two bytes and compares them low byte first.
 */
#include "SimCrc.h"

#include "transport/clsCRCGen.h"

namespace sim {

namespace {
const clsCRCGen& generator() {
    static const clsCRCGen crc;
    return crc;
}
} // namespace

uint16_t crc16(const char* data, int length) {
    return generator().CRC16(reinterpret_cast<const uint8_t*>(data), length);
}

QByteArray withCrc(const QByteArray& frame) {
    return generator().AddCRC16ToString(frame);
}

bool crcMatches(const QByteArray& frame) {
    // Frames under three bytes never match, since at least one byte must precede the two CRC
    // bytes.
    if (frame.size() < 3)
        return false;
    const auto n = static_cast<int>(frame.size()) - 2;
    const uint16_t crc = crc16(frame.constData(), n);
    return static_cast<uint8_t>(frame[n]) == (crc & 0xFF) &&
           static_cast<uint8_t>(frame[n + 1]) == (crc >> 8);
}

} // namespace sim
