// Where the live distance overlay stands: a table over sides, distances, the range's ends and
// the output flags, on the main window's design boxes.
#include "diagram/DistanceOverlay.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using DistanceOverlay::Input;

// The design boxes; the analog draw area runs from 2190 to 10305 twips, so with the range 0 to
// 8115 a distance d stands at X = 2190 + d.
Input designInput(double distance, bool mirrored) {
    Input in;
    in.range = {2040, 1440, 8415, 855, 150};
    in.analog = {2040, 2640, 8415, 2325, 150};
    in.switch1 = {2040, 5640, 8415, 855, 150};
    in.switch2 = {2040, 7200, 8415, 855, 150};
    in.minRange = 0;
    in.maxRange = 8115;
    in.distance = distance;
    in.mirrored = mirrored;
    in.switch2Output = true;
    return in;
}

} // namespace

TEST(DistanceOverlay, PlacesByDistanceAndSide) {
    const struct {
        const char* name;
        Input in;
        double X, targetLeft, hX1, hX2, glyphLeft, labelLeft;
    } cases[] = {
        {"normal", designInput(3000, false), 5190, 5190, 1740, 5190, 4890, 5400},
        {"mirrored", designInput(3000, true), 5190, 5055, 5190, 10655, 5205, 4100},
        {"below MIN, unclamped", designInput(-1000, false), 1190, 1190, 1740, 1190, 890, 1400},
        {"above MAX, unclamped", designInput(10000, true), 12190, 12055, 12190, 10655, 12205,
         11100},
        // 10 to 10 becomes 10 to 11: 10.5 is the middle, X 6247.5; the label's 6472.5 rounds to
        // the even 6472 and goes down to 6460.
        {"MIN = MAX",
         [] {
             Input in = designInput(10.5, false);
             in.minRange = in.maxRange = 10;
             return in;
         }(),
         6247.5, 6247.5, 1740, 6247.5, 5947.5, 6460},
        // -35 goes toward zero.
        {"negative label left", designInput(-1145, true), 1045, 910, 1045, 10655, 1060, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = DistanceOverlay::Place(c.in);
        EXPECT_DOUBLE_EQ(p.X, c.X);
        EXPECT_DOUBLE_EQ(p.vertical.X1, c.X);
        EXPECT_DOUBLE_EQ(p.vertical.X2, c.X);
        EXPECT_DOUBLE_EQ(p.vertical.Y1, 1440);
        EXPECT_DOUBLE_EQ(p.targetLeft, c.targetLeft);
        EXPECT_DOUBLE_EQ(p.targetTop, 1590);
        EXPECT_DOUBLE_EQ(p.targetHeight, 555);
        EXPECT_DOUBLE_EQ(p.horizontal.X1, c.hX1);
        EXPECT_DOUBLE_EQ(p.horizontal.X2, c.hX2);
        EXPECT_DOUBLE_EQ(p.horizontal.Y1, 1867.5);
        EXPECT_DOUBLE_EQ(p.horizontal.Y2, 1867.5);
        EXPECT_DOUBLE_EQ(p.glyphLeft, c.glyphLeft);
        EXPECT_DOUBLE_EQ(p.glyphTop, 1867.5 - 97);
        EXPECT_DOUBLE_EQ(p.labelLeft, c.labelLeft);
        EXPECT_EQ(std::fmod(p.labelLeft, 20), 0);
        EXPECT_DOUBLE_EQ(p.labelTop, 1867.5 - 127);
        EXPECT_DOUBLE_EQ(p.refStatusLeft, c.labelLeft + 855 + 100);
        EXPECT_DOUBLE_EQ(p.targetStatusLeft, c.labelLeft + 855 + 100 + 255 + 100);
    }
}

TEST(DistanceOverlay, VerticalLineEndsAtTheLowestSectionInUse) {
    const struct {
        bool current, voltage, switch1, switch2;
        double Y2;
    } flags[] = {
        {true, true, true, true, 8055},    // switch 2's bottom
        {false, false, true, false, 6495}, // switch 1's bottom
        {false, false, false, true, 8055}, // switch 2 without switch 1
        {true, false, false, false, 4965}, // the analog box's bottom
        {false, true, false, false, 4965},
        {false, false, false, false, 2640}, // no output: the analog box's top
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(testing::Message() << f.current << f.voltage << f.switch1 << f.switch2);
        Input in = designInput(100, false);
        in.currentOutput = f.current;
        in.voltageOutput = f.voltage;
        in.switch1Output = f.switch1;
        in.switch2Output = f.switch2;
        EXPECT_DOUBLE_EQ(DistanceOverlay::Place(in).vertical.Y2, f.Y2);
    }
}
