// Pure tables of the Modbus access object: the address text, the result texts and the word
// conversions.
#include "transport/clsModbus.h"
#include "transport/wdcalc.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(ModbusIpAddress, TextTable) {
    struct Case {
        const char* text;
        const char* stored;
        int o1, o2, o3, o4;
    };
    const Case cases[] = {
        {"192.168.1.20", "192.168.1.20", 192, 168, 1, 20},
        {"192.168.001.020", "192.168.001.020", 192, 168, 1, 20},
        {"0.0.0.0", "0.0.0.0", 0, 0, 0, 0},
        {"255.255.255.255", "255.255.255.255", 255, 255, 255, 255},
        // Leading blanks and control characters are skipped; the text is kept as given.
        {"  \t10.0.0.5", "  \t10.0.0.5", 10, 0, 0, 5},
        // Text after the fourth octet is not looked at.
        {"10.0.0.5 more text", "10.0.0.5 more text", 10, 0, 0, 5},
        {"10.0.0.5.7", "10.0.0.5.7", 10, 0, 0, 5},
        // Failures store "0.0.0.0" and four zero octets.
        {"256.1.1.1", "0.0.0.0", 0, 0, 0, 0},
        {"1.1.1.256", "0.0.0.0", 0, 0, 0, 0},
        {"10.0.0", "0.0.0.0", 0, 0, 0, 0},
        {"10..0.0", "0.0.0.0", 0, 0, 0, 0},
        {"10.0.0.0001", "0.0.0.0", 0, 0, 0, 0},
        {"1000.0.0.1", "0.0.0.0", 0, 0, 0, 0},
        {"", "0.0.0.0", 0, 0, 0, 0},
        {"a.b.c.d", "0.0.0.0", 0, 0, 0, 0},
        {"10 .0.0.1", "0.0.0.0", 0, 0, 0, 0},
        {"-1.0.0.1", "0.0.0.0", 0, 0, 0, 0},
        {"\xd9\xa1.0.0.1", "0.0.0.0", 0, 0, 0, 0}, // a digit of another script is no digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsModbus modbus;
        modbus.ipAddress("9.9.9.9"); // an earlier good address is replaced either way
        modbus.ipAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(modbus.ipAddress().toStdString(), c.stored);
        EXPECT_EQ(modbus.ipOctet(1), c.o1);
        EXPECT_EQ(modbus.ipOctet(2), c.o2);
        EXPECT_EQ(modbus.ipOctet(3), c.o3);
        EXPECT_EQ(modbus.ipOctet(4), c.o4);
    }
}

// ModbusErrorText is static and gives "Ok" for 0, and "Error(n) " followed by a text for every
// other code in the table.
TEST(ModbusErrorText, CodeTable) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {0, "Ok"},
        {1, "Error(1) Illegal Function"},
        {2, "Error(2) Illegal Data Address"},
        {3, "Error(3) Slave Device Failure"},
        {4, "Error(4) Acknowledge"},
        {5, "Error(5) Slave Device Busy"},
        {6, "Error(6) Negative Acknowledge"},
        {7, "Error(7) Memory Parity Error"},
        {8, "Error(8) Illegal Data Value"},
        {10, "Error(10) Timeout"},
        {11, "Error(11) CRC Error"},
        {12, "Error(12) Not the expected response received"},
        {13, "Error(13) Expected amount of bytes not received"},
        {14, "Error(14) Write error"},
        {15, "Error(15) Read Error"},
        {20, "Error(20) Handle Error"},
        {21, "Error(21) Reserved"},
        {22, "Error(22) Index Error"},
        {23, "Error(23) Data Not initialized"},
        {30, "Error(30) WSA Startup error"},
        {31, "Error(31) TCP/IP Connection failed"},
        {32, "Error(32) Set IP Address error"},
        {33, "Error(33) IP Address error"},
        {34, "Error(34) TCP/IP Connection timeout"},
        {35, "Error(35) Set connection timeout error"},
        {40, "Error(40) Set timeout error"},
        {41, "Error(41) Set connection error."},
        {42, "Error(42) Set baud rate error"},
        {43, "Error(43) Set parity error"},
        {44, "Error(44) Set stop bits error"},
        {45, "Error(45) Set data bits error"},
        {46, "Error(46) Set protocol mode error"},
        {47, "Error(47) The comm. port could not be opened"},
        {48, "Error(48) Connection already open"},
        // A code without a text never reads as success.
        {9, "Error(9) Unknown error"},
        {99, "Error(99) Unknown error"},
        {-1, "Error(-1) Unknown error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsModbus::ModbusErrorText(c.code).toStdString(), c.text) << c.code;
}

// DoubleToWord rounds half to even (0.5 to 0, 1.5 and 2.5 to 2, 3.5 to 4) and clamps to 0 ..
// 65535, with NaN and negatives giving 0. It then keeps the result as a signed word, so 40000
// becomes 40000 − 65536 = −25536 and 65535 becomes −1.
TEST(Wdcalc, DoubleToWordTable) {
    struct Case {
        double value;
        int16_t word;
    };
    // 65534.5 is halfway and rounds to the even 65534, stored as −2. 65535.4 rounds to 65535, and
    // 70000, 1e300 and +infinity clamp there, all giving −1.
    const Case cases[] = {
        {-3, 0},
        {-0.4, 0},
        {0, 0},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {2.4999, 2},
        {32767, 32767},
        {32768, -32768},
        {40000, -25536},
        {65534.5, -2}, // 65534
        {65535, -1},
        {65535.4, -1},
        {70000, -1},
        {1e300, -1},
        {std::numeric_limits<double>::infinity(), -1},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wdcalc::DoubleToWord(c.value), c.word) << c.value;
}

// WordToUnsigned reads the word's bits as unsigned, so −1 is 65535 and −32768 is 32768, the
// reverse of DoubleToWord for each value in the table.
TEST(Wdcalc, WordToUnsignedTable) {
    struct Case {
        int16_t word;
        double value;
    };
    const Case cases[] = {
        {0, 0}, {1, 1}, {32767, 32767}, {-32768, 32768}, {-25536, 40000}, {-1, 65535},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wdcalc::WordToUnsigned(c.word), c.value) << c.word;
        // Each value here is a whole number within 0 .. 65535, so DoubleToWord must give the same
        // word back.
        if (c.value <= 65535) {
            EXPECT_EQ(wdcalc::DoubleToWord(c.value), c.word) << "round trip " << c.word;
        }
    }
}

// LoWord keeps only the low 16 bits and reads them as signed: 65541 leaves 5, −65536 (0xFFFF0000)
// leaves 0, and 40000 becomes −25536.
TEST(Wdcalc, LoWordKeepsTheLowSixteenBits) {
    const struct {
        int32_t value;
        int16_t word;
    } cases[] = {
        {0, 0},         {1280, 1280}, {32767, 32767}, {40000, -25536},
        {65536 + 5, 5}, {-1, -1},     {-65536, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wdcalc::LoWord(c.value), c.word) << c.value;
}

} // namespace
