/*
 * Tests of the numeric helpers: rounding exact halves to the even digit, shortest and fixed
 * decimal texts, strict parsing with range limits, and checked conversion to 16- and 32-bit
 * integers.
 */
#include "platform/Numbers.h"

#include <gtest/gtest.h>

TEST(Numbers, RoundHalfEvenTable) {
    struct Case {
        double in;
        int decimals;
        double out;
    } cases[] = {{2.5, 0, 2},
                 {3.5, 0, 4},
                 {-2.5, 0, -2},
                 {-3.5, 0, -4},
                 {2.4, 0, 2},
                 {0.125, 2, 0.12},
                 {0.135, 2, 0.14},
                 {1.005, 1, 1.0},
                 {-0.4, 0, 0},
                 {2147483647, 0, 2147483647},
                 {999999999, 0, 999999999},
                 {2.675, 2, 2.68}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Numbers::roundHalfEven(c.in, c.decimals), c.out)
            << c.in << " " << c.decimals;
    // Rounding -0.4 to zero must give plus zero, not a signed -0.
    EXPECT_FALSE(std::signbit(Numbers::roundHalfEven(-0.4, 0)));
}

TEST(Numbers, Texts) {
    EXPECT_EQ(Numbers::shortestText(4), "4");
    EXPECT_EQ(Numbers::shortestText(0.05), "0.05");
    EXPECT_EQ(Numbers::shortestText(-0.0), "0");
    EXPECT_EQ(Numbers::shortestText(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(Numbers::fixedText(2.345, 2), "2.34");
    // Fixed text rounds 2.345 down to the even 2.34 and drops the sign of a negative value that
    // rounds to zero.
    EXPECT_EQ(Numbers::fixedText(-0.001, 2), "0.00");
}

TEST(Numbers, Parsing) {
    EXPECT_EQ(Numbers::parseDouble(" 1.5 "), 1.5);
    EXPECT_FALSE(Numbers::parseDouble("abc"));
    EXPECT_FALSE(Numbers::parseDouble(""));
    // A comma is not taken as a decimal point.
    EXPECT_FALSE(Numbers::parseDouble("1,5"));
    EXPECT_EQ(Numbers::parseInteger("-12", -32768, 32767), -12);
    EXPECT_FALSE(Numbers::parseInteger("40000", -32768, 32767));
    EXPECT_FALSE(Numbers::parseInteger("1.0", -32768, 32767));
    EXPECT_DOUBLE_EQ(Numbers::leadingValue("12abc"), 12);
    EXPECT_DOUBLE_EQ(Numbers::leadingValue(" - 3.5x"), -3.5);
    EXPECT_DOUBLE_EQ(Numbers::leadingValue("x"), 0);
    // Rounding comes before the range check: 32767.4 rounds to 32767 and fits, while 32767.6
    // rounds to 32768 and is refused. Likewise -0.6 rounds to -1, below the unsigned range.
    EXPECT_EQ(Numbers::toInt16(32767.4), 32767);
    EXPECT_FALSE(Numbers::toInt16(32767.6));
    EXPECT_EQ(Numbers::toUInt16(65535), 65535);
    EXPECT_EQ(Numbers::toInt32(2147483647), 2147483647);
    EXPECT_FALSE(Numbers::toUInt16(-0.6));
}
