#pragma once
// CRC-16 of Modbus RTU frames for the simulated sensor (the program's own CRC generator).
#include <QByteArray>
#include <cstdint>

namespace sim {

uint16_t crc16(const char* data, int length);
inline uint16_t crc16(const QByteArray& bytes) {
    return crc16(bytes.constData(), static_cast<int>(bytes.size()));
}

// The frame with its CRC appended, low byte first.
QByteArray withCrc(const QByteArray& frame);

// True when the last two bytes are the CRC of the bytes before them.
bool crcMatches(const QByteArray& frame);

} // namespace sim
