// Modbus TCP frames and answers as the master component reads them.
#include "SimSlave.h"
#include "transport/ModbusMaster.h"
#include "transport/ModbusTcpLink.h"
#include "transport/clsModbus.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Take = ModbusTcpLink::Take;

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// takeFrame takes one whole frame off the front of the stream, or none. A frame needs its 6-byte
// header plus the header's length, which counts the unit byte and the PDU. For example, "one
// frame" has length 5, so 1 unit byte and a 4-byte PDU make 11 bytes in all, and 10 bytes give
// NeedMore. NeedMore and Garbage leave every byte in place, as the left counts show.
TEST(ModbusTcpLink, TakesWholeFramesOffTheStream) {
    struct Case {
        const char* name;
        const char* stream;
        Take take;
        int transaction;
        int unit;
        const char* pdu;
        int left; // bytes left on the stream
    };
    // Garbage covers three cases: a protocol other than 0; length 1, which is a unit with no
    // function code; and length 0x0100, which is a unit plus a 255-byte PDU.
    const Case cases[] = {
        {"empty", "", Take::NeedMore, 0, 0, "", 0},
        {"header cut", "000700000005", Take::NeedMore, 0, 0, "", 6},
        {"body cut", "00070000000501030212", Take::NeedMore, 0, 0, "", 10},
        {"one frame", "00070000000501030212 34", Take::Frame, 7, 1, "03021234", 0},
        {"two frames", "000700000005010302123400080000000301 8302", Take::Frame, 7, 1, "03021234",
         9},
        {"exception", "ff0100000003 05 8302", Take::Frame, 0xFF01, 5, "8302", 0},
        {"protocol not 0", "00070001000501030212 34", Take::Garbage, 0, 0, "", 11},
        {"no function code", "0007000000010103", Take::Garbage, 0, 0, "", 8},
        {"longer than a PDU", "000700000100010302", Take::Garbage, 0, 0, "", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray stream = hex(c.stream);
        ModbusTcpLink::Frame f;
        // The stream is passed by reference and shrinks only by the frame taken. With two frames,
        // the 9 bytes of the second one stay.
        EXPECT_EQ(ModbusTcpLink::takeFrame(stream, &f), c.take);
        EXPECT_EQ(stream.size(), c.left);
        // Only a taken frame's fields are compared.
        if (c.take == Take::Frame) {
            EXPECT_EQ(f.transaction, c.transaction);
            EXPECT_EQ(f.unit, c.unit);
            EXPECT_EQ(f.pdu, hex(c.pdu));
        }
    }
    // The longest PDU is taken whole.
    QByteArray longest = hex("00090000 00fe 01") + QByteArray(253, '\x03');
    // Length 0x00fe is 254: the unit byte plus 253 PDU bytes, the most a PDU may hold.
    ModbusTcpLink::Frame f;
    EXPECT_EQ(ModbusTcpLink::takeFrame(longest, &f), Take::Frame);
    EXPECT_EQ(f.pdu.size(), 253);
}

TEST(ModbusTcpLink, RequestFrame) {
    // The header is 1234, then protocol 0000, then length 0006 for the unit 05 and the 5 PDU
    // bytes.
    EXPECT_EQ(ModbusTcpLink::frame(0x1234, 5, hex("0300000001")), hex("123400000006050300000001"));
}

// codeForAnswer checks the answer PDU against the request it answers. A read needs function 03 and
// a byte count equal to twice the register count, with exactly that many bytes after it. Words are
// read as signed, so ffff is -1. A write answer must echo function 10, the start and the count,
// for example 0064 and 0002 for 100 and 2. An exception counts only if its code is the request's
// function plus 0x80 and it is exactly 2 bytes long.
TEST(ModbusTcpLink, AnswerCodes) {
    struct Case {
        const char* name;
        const char* pdu;
        bool write;
        int first;
        int count;
        short code;
        std::vector<qint16> words;
    };
    const Case cases[] = {
        {"read", "030400 01ffff", false, 0, 2, ModbusMaster::Ok, {1, -1}},
        {"read, a register short", "03020001", false, 0, 2, ModbusMaster::WrongByteCount, {}},
        {"read, count not the bytes", "03040001", false, 0, 2, ModbusMaster::WrongByteCount, {}},
        {"read, bytes past the count", "0302000100", false, 0, 1, ModbusMaster::WrongByteCount, {}},
        {"function only", "03", false, 0, 1, ModbusMaster::WrongByteCount, {}},
        {"empty", "", false, 0, 1, ModbusMaster::UnexpectedResponse, {}},
        {"exception 2", "8302", false, 0, 1, ModbusMaster::IllegalDataAddress, {}},
        {"exception 3", "8303", false, 0, 1, ModbusMaster::IllegalDataValue, {}},
        {"write exception 4", "9004", true, 0, 1, ModbusMaster::SlaveDeviceFailure, {}},
        {"exception of the other function",
         "9002",
         false,
         0,
         1,
         ModbusMaster::UnexpectedResponse,
         {}},
        {"exception with more", "830200", false, 0, 1, ModbusMaster::UnexpectedResponse, {}},
        {"other function", "1000000001", false, 0, 1, ModbusMaster::UnexpectedResponse, {}},
        {"write", "1000640002", true, 100, 2, ModbusMaster::Ok, {}},
        {"write, other start", "1000650002", true, 100, 2, ModbusMaster::UnexpectedResponse, {}},
        {"write, other count", "1000640001", true, 100, 2, ModbusMaster::UnexpectedResponse, {}},
        {"write, cut", "100064", true, 100, 2, ModbusMaster::UnexpectedResponse, {}},
        {"read answer to a write", "03020001", true, 0, 1, ModbusMaster::UnexpectedResponse, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint16> words;
        EXPECT_EQ(ModbusMaster::codeForAnswer(hex(c.pdu), c.write, c.first, c.count, &words),
                  c.code);
        // Words are compared in every case, so no failed answer may leave words behind.
        EXPECT_EQ(std::vector<qint16>(words.begin(), words.end()), c.words);
    }
}

// A late answer carries the first request's transaction number. The second request must drop it
// and wait for its own.
TEST(ModbusTcpLink, LateAnswerIsNotTakenForTheNextRequest) {
    SimSlave slave(SimSlave::Transport::Tcp);
    ASSERT_TRUE(slave.ok());
    slave.setWord(10, 1111);
    slave.setWord(11, 2222);
    clsModbus modbus;
    modbus.PortType(2);
    modbus.ipAddress("127.0.0.1");
    modbus.IPPort(short(slave.tcpPort()));
    ASSERT_TRUE(modbus.OpenBus(1, 3000));
    // regs is indexed by register address, so each read lands at regs[address].
    std::vector<int16_t> regs(1537, 0);
    // The first answer comes a second after its time-out, while the second request waits for
    // its own, which comes a second later still and a second before that one's time-out:
    // margins a loaded machine keeps.
    slave.setDelayMs(4000);
    // With a 3000 ms time-out and a 4000 ms delay, this read fails first.
    EXPECT_FALSE(modbus.ReadRegisters(10, 1, regs));
    EXPECT_EQ(modbus.ErrorString(), "Error(10) Timeout");
    slave.clearFaults();
    slave.setDelayMs(2000);
    ASSERT_TRUE(modbus.ReadRegisters(11, 1, regs)) << modbus.ErrorString().toStdString();
    // Register 10's late answer of 1111 never reached regs.
    EXPECT_EQ(regs[10], 0);
    EXPECT_EQ(regs[11], 2222);
    modbus.CloseBus();
}

} // namespace
