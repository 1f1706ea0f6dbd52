#include "transport/clsCRCGen.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Bit-by-bit CRC-16/MODBUS, written without a table, as the reference.
uint16_t referenceCrc(const QByteArray& data) {
    uint16_t crc = 0xFFFF;
    for (char c : data) {
        crc ^= static_cast<uint8_t>(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : (crc >> 1);
    }
    return crc;
}

} // namespace

TEST(CRCGen, KnownVectors) {
    const struct {
        QByteArray data;
        uint16_t crc;
    } cases[] = {
        {QByteArray(), 0xFFFF},
        {QByteArray("123456789"), 0x4B37},
        // Read holding registers 0..9 of slave 1: sent on the wire as C5 CD.
        {QByteArray::fromHex("01030000000A"), 0xCDC5},
        {QByteArray::fromHex("010300000001"), 0x0A84},
    };
    clsCRCGen gen;
    for (const auto& c : cases)
        EXPECT_EQ(gen.CRC16(c.data, int(c.data.size())), c.crc) << c.data.toHex().constData();
}

TEST(CRCGen, MatchesReferenceAndHonoursLength) {
    clsCRCGen gen;
    std::mt19937 rng(7);
    for (int len : {1, 2, 7, 64, 255, 256, 1000}) {
        QByteArray data(len, '\0');
        for (auto& b : data)
            b = static_cast<char>(rng() & 0xFF);
        EXPECT_EQ(gen.CRC16(data, len), referenceCrc(data)) << len;
        // Only the first `length` bytes count; a length beyond the data is clamped.
        EXPECT_EQ(gen.CRC16(data, len / 2), referenceCrc(data.left(len / 2))) << len;
        EXPECT_EQ(gen.CRC16(data, len + 10), referenceCrc(data)) << len;
        EXPECT_EQ(gen.CRC16(data, -1), 0xFFFF);
    }
}

TEST(CRCGen, AddCRC16ToStringAppendsLowByteFirst) {
    clsCRCGen gen;
    EXPECT_EQ(gen.AddCRC16ToString("123456789"), QByteArray("123456789\x37\x4B"));
    const QByteArray frame = gen.AddCRC16ToString(QByteArray::fromHex("01030000000A"));
    EXPECT_EQ(frame.toHex(), QByteArray("01030000000ac5cd"));
    // A frame with its CRC appended checks to zero, as a receiver tests it.
    EXPECT_EQ(gen.CRC16(frame, int(frame.size())), 0);
    EXPECT_EQ(gen.AddCRC16ToString(QByteArray()), QByteArray("\xFF\xFF", 2));
}
