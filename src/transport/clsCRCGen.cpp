/*
 * Computes the Modbus RTU CRC-16 from a 256-entry lookup table that is built once, on first use,
 * and shared by every instance; each data byte is folded in by indexing the table with the low
 * byte of the running value XOR that byte.
 */
#include "transport/clsCRCGen.h"

#include <algorithm>

namespace {

std::array<uint16_t, 256> buildTable() {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : (crc >> 1);
        table[static_cast<size_t>(i)] = crc;
    }
    return table;
}

const std::array<uint16_t, 256>& table() {
    // A function-local static is built on the first call only, and C++ makes that first build
    // happen once even if several threads call it at the same time.
    static const std::array<uint16_t, 256> t = buildTable();
    return t;
}

} // namespace

clsCRCGen::clsCRCGen() {
    // The return value is not needed; the call only makes the table get built now rather than at
    // the first CRC.
    table();
}

uint16_t clsCRCGen::TableEntry(uint8_t index) {
    return table()[index];
}

uint16_t clsCRCGen::CRC16(const uint8_t* bytes, int length) const {
    uint16_t crc = 0xFFFF;
    if (!bytes)
        return crc;
    for (int i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ TableEntry(static_cast<uint8_t>(crc ^ bytes[i])));
    return crc;
}

uint16_t clsCRCGen::CRC16(const QByteArray& bytes, int length) const {
    // The length is clamped to the data. For example, length 10 over 4 bytes uses all 4, and a
    // negative length gives 0 bytes and the start value 0xFFFF.
    const int n = std::clamp(length, 0, static_cast<int>(bytes.size()));
    return CRC16(reinterpret_cast<const uint8_t*>(bytes.constData()), n);
}

QByteArray clsCRCGen::AddCRC16ToString(const QByteArray& text) const {
    const uint16_t crc = CRC16(text, static_cast<int>(text.size()));
    QByteArray out = text;
    // The low byte goes first: a CRC of 0x1234 appends 0x34 and then 0x12.
    out.append(static_cast<char>(crc & 0xFF));
    out.append(static_cast<char>(crc >> 8));
    return out;
}
