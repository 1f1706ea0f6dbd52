#pragma once
// CRC-16 of Modbus RTU frames (reflected polynomial 0xA001, start 0xFFFF, no final XOR).
#include <QByteArray>
#include <array>
#include <cstdint>

class clsCRCGen {
public:
    clsCRCGen();

    // CRC of the first `length` bytes (clamped to the data); 0xFFFF for length 0.
    uint16_t CRC16(const uint8_t* bytes, int length) const;
    uint16_t CRC16(const QByteArray& bytes, int length) const;

    // The bytes with their CRC appended, low byte first.
    QByteArray AddCRC16ToString(const QByteArray& text) const;

    // Entry `index` of the one table every CRC of the program is computed from.
    static uint16_t TableEntry(uint8_t index);
};
