#include "SensorFixture.h"

namespace {

class ReviewModelTest : public SensorFixture {};

uint16_t u(int16_t w) {
    return static_cast<uint16_t>(w);
}

} // namespace

// A text with characters outside the basic plane (two 16-bit halves each) still fills exactly
// its 16 registers, one byte per half, and never reaches the registers beyond it.
TEST_F(ReviewModelTest, TextsWithSurrogatePairsKeepTheirThirtyTwoBytes) {
    struct Case {
        const char* name;
        QString text;
        uint16_t first; // register 48 (or 864) after encode
        uint16_t last;  // register 63 (or 879)
    } cases[] = {
        {"pair at the start", QString::fromUtf8("\U0001F600AB"), ('?' << 8) | '?', 0x2020},
        {"pair across the cut", QString(31, 'x') + QString::fromUtf8("\U0001F600"), 0x7878,
         ('x' << 8) | '?'},
        {"only pairs", QString::fromUtf8("\U0001F600").repeated(20), 0x3F3F, 0x3F3F},
        {"lone half", QString(QChar(0xD800)) + "Z", ('?' << 8) | 'Z', 0x2020},
    };
    for (const auto& c : cases) {
        clsSensor s;
        s.RegisterImage[47] = 0x1111;
        s.RegisterImage[64] = 0x2222;
        s.RegisterImage[863] = 0x3333;
        s.RegisterImage[880] = 0x4444;
        s.Description(c.text);
        s.Customer(c.text);
        s.EncodeRawData();
        EXPECT_EQ(u(s.RegisterImage[48]), c.first) << c.name;
        EXPECT_EQ(u(s.RegisterImage[63]), c.last) << c.name;
        EXPECT_EQ(u(s.RegisterImage[864]), c.first) << c.name;
        EXPECT_EQ(u(s.RegisterImage[879]), c.last) << c.name;
        EXPECT_EQ(u(s.RegisterImage[47]), 0x1111) << c.name;
        EXPECT_EQ(u(s.RegisterImage[64]), 0x2222) << c.name;
        EXPECT_EQ(u(s.RegisterImage[863]), 0x3333) << c.name;
        EXPECT_EQ(u(s.RegisterImage[880]), 0x4444) << c.name;
    }
}
