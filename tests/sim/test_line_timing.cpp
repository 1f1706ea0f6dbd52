// Time on the simulated serial line: the character from the framing, the silent interval.
#include "LineTiming.h"

#include <gtest/gtest.h>

namespace {

using namespace sim::line;
using std::chrono::nanoseconds;

// Each expected count is one start bit, the data bits, one more with PARENB, and two stop bits
// with CSTOPB instead of one. For example, CS8|PARENB|CSTOPB gives 1+8+1+2 = 12, while PARODD only
// picks the parity sense and adds no bit.
TEST(LineTiming, CharacterBitsFromTheFraming) {
    struct Case {
        tcflag_t cflag;
        int bits;
    };
    const Case cases[] = {
        {CS8, 10},          {CS8 | PARENB, 11},          {CS8 | PARENB | PARODD, 11},
        {CS8 | CSTOPB, 11}, {CS8 | PARENB | CSTOPB, 12}, {CS7 | PARENB, 10},
        {CS7, 9},
    };
    for (const Case& c : cases) {
        termios t{};
        // CREAD and CLOCAL are set in every case to show that flags outside the framing leave the
        // count alone.
        t.c_cflag = c.cflag | CREAD | CLOCAL;
        EXPECT_EQ(characterBits(t), c.bits) << std::hex << c.cflag;
    }
}

TEST(LineTiming, SilentIntervalIsThreeAndAHalfCharactersAtLeast1750UsAbove19200) {
    struct Case {
        int baud;
        int bits;
        int64_t characterNs;
        int64_t silenceNs;
    };
    // Character time is bits×1e9/baud truncated to whole nanoseconds, and silence is 3.5 times
    // that truncated value: 9600 baud at 10 bits gives 1041666 ns and 3645831 ns. Above 19200 baud
    // the silence is a flat 1750000 ns.
    const Case cases[] = {
        {9600, 10, 1041666, 3645831}, {9600, 11, 1145833, 4010415}, {19200, 10, 520833, 1822915},
        {19200, 9, 468750, 1640625}, // below 1.75 ms: still chars
        {38400, 10, 260416, 1750000}, {115200, 10, 86805, 1750000}, {115200, 12, 104166, 1750000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        EXPECT_EQ(characterTime(c.baud, c.bits), nanoseconds(c.characterNs));
        EXPECT_EQ(silentInterval(c.baud, c.bits), nanoseconds(c.silenceNs));
    }
}

} // namespace
