#include "SimCrc.h"

#include <array>

namespace sim {

namespace {

constexpr std::array<uint16_t, 256> makeTable() {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : (crc >> 1);
        table[static_cast<size_t>(i)] = crc;
    }
    return table;
}

constexpr auto kTable = makeTable();

} // namespace

uint16_t crc16(const char* data, int length) {
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^
                                    kTable[(crc ^ static_cast<uint8_t>(data[i])) & 0xFF]);
    return crc;
}

QByteArray withCrc(const QByteArray& frame) {
    const uint16_t crc = crc16(frame);
    QByteArray out = frame;
    out.append(static_cast<char>(crc & 0xFF));
    out.append(static_cast<char>(crc >> 8));
    return out;
}

bool crcMatches(const QByteArray& frame) {
    if (frame.size() < 3)
        return false;
    const auto n = static_cast<int>(frame.size()) - 2;
    const uint16_t crc = crc16(frame.constData(), n);
    return static_cast<uint8_t>(frame[n]) == (crc & 0xFF) &&
           static_cast<uint8_t>(frame[n + 1]) == (crc >> 8);
}

} // namespace sim
