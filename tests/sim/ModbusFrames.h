#pragma once
// Request PDUs and reply decoding for the simulator's tests: a client of the tests' own, so the
// simulator is checked against the protocol and not against the program's Modbus layer.
#include <QByteArray>
#include <QVector>
#include <cstdint>

namespace simtest {

inline void appendWord(QByteArray& b, int v) {
    b.append(static_cast<char>((v >> 8) & 0xFF));
    b.append(static_cast<char>(v & 0xFF));
}

inline int wordAt(const QByteArray& b, int at) {
    return (static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]);
}

inline QByteArray readPdu(int start, int count) {
    QByteArray p(1, 3);
    appendWord(p, start);
    appendWord(p, count);
    return p;
}

inline QByteArray writeOnePdu(int r, int value) {
    QByteArray p(1, 6);
    appendWord(p, r);
    appendWord(p, value);
    return p;
}

inline QByteArray writePdu(int start, const QVector<int>& values) {
    QByteArray p(1, 16);
    appendWord(p, start);
    appendWord(p, static_cast<int>(values.size()));
    p.append(static_cast<char>(2 * values.size()));
    for (int v : values)
        appendWord(p, v);
    return p;
}

// The words of a read reply (function 3); empty when it is not one.
inline QVector<int> readValues(const QByteArray& pdu) {
    QVector<int> values;
    if (pdu.size() < 2 || pdu[0] != 3)
        return values;
    for (int at = 2; at + 1 < pdu.size(); at += 2)
        values.append(wordAt(pdu, at));
    return values;
}

// The exception code of an exception reply, 0 when it is none.
inline int exceptionOf(const QByteArray& pdu) {
    return pdu.size() == 2 && (static_cast<uint8_t>(pdu[0]) & 0x80) ? static_cast<uint8_t>(pdu[1])
                                                                    : 0;
}

} // namespace simtest

namespace simtest {

// CRC-16 of Modbus RTU, bit by bit (the simulator uses a table; the two must agree).
inline uint16_t crc16(const QByteArray& bytes) {
    uint16_t crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : (crc >> 1);
    }
    return crc;
}

inline QByteArray rtuFrame(int address, const QByteArray& pdu) {
    QByteArray f(1, static_cast<char>(address));
    f.append(pdu);
    const uint16_t crc = crc16(f);
    f.append(static_cast<char>(crc & 0xFF));
    f.append(static_cast<char>(crc >> 8));
    return f;
}

inline bool rtuCrcOk(const QByteArray& frame) {
    if (frame.size() < 4)
        return false;
    const uint16_t crc = crc16(frame.left(frame.size() - 2));
    return static_cast<uint8_t>(frame[frame.size() - 2]) == (crc & 0xFF) &&
           static_cast<uint8_t>(frame[frame.size() - 1]) == (crc >> 8);
}

// The PDU of an RTU frame (address and CRC taken off).
inline QByteArray rtuPdu(const QByteArray& frame) {
    return frame.size() >= 4 ? frame.mid(1, frame.size() - 3) : QByteArray();
}

} // namespace simtest
