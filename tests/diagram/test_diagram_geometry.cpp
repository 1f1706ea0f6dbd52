// Points, lines, boxes and the distance scale of the diagram.
#include "diagram/DiagramGeometry.h"
#include "diagram/clsBox.h"
#include "diagram/clsLine.h"
#include "diagram/clsPoint.h"

#include <gtest/gtest.h>

namespace {

// Builds a point through InitPoint, as the diagram code does.
clsPoint pt(double x, double y) {
    clsPoint p;
    p.InitPoint(x, y);
    return p;
}

// A box at 10, 20 of 500 by 300; with the default margin 50 its draw area runs from 60 to 460
// across and from 70 to 270 down.
clsBox box10_20_500_300(double margin = 50) {
    clsBox b;
    b.Left = 10;
    b.Top = 20;
    b.Width = 500;
    b.Height = 300;
    b.Margin = margin;
    return b;
}

} // namespace

TEST(DiagramGeometry, BoxEdgesFollowTheFieldsAtEveryRead) {
    clsBox fresh;
    EXPECT_FALSE(fresh.Visible);
    EXPECT_EQ(fresh.FillColor, 0);

    clsBox b = box10_20_500_300();
    EXPECT_EQ(b.DrawLeft(), 60);
    EXPECT_EQ(b.DrawTop(), 70);
    EXPECT_EQ(b.DrawRight(), 460);
    EXPECT_EQ(b.DrawBottom(), 270);
    // Changing the margin moves the draw edges at once, so they are worked out from the fields on
    // each read.
    b.Margin = 0;
    EXPECT_EQ(b.DrawLeft(), 10);
    EXPECT_EQ(b.DrawTop(), 20);
    EXPECT_EQ(b.DrawRight(), 510);
    EXPECT_EQ(b.DrawBottom(), 320);
}

TEST(DiagramGeometry, DistanceToXIsNotClampedAndNeverDividesByZero) {
    const clsBox b = box10_20_500_300();
    const struct {
        double min, max, distance, x;
    } cases[] = {
        {10, 50, 30, 260}, {10, 50, 10, 60},  {10, 50, 50, 460},   {10, 50, 0, -40},
        {10, 50, 60, 560}, {10, 10, 10, 60},  {10, 10, 10.5, 260}, {10, 10, 11, 460},
        {50, 10, 50, 60},  {50, 10, 10, 460}, // a reversed range mirrors the scale
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DiagramGeometry::DistanceToX(b, c.distance, c.min, c.max), c.x)
            << c.min << ".." << c.max << " at " << c.distance;
    }
}

// SolveY extends the line past both points (x = −20 gives −10); for a vertical line it returns the
// middle of the two y values, (500 + 900) / 2 = 700, whatever x is.
TEST(DiagramGeometry, SolveYIncludingTheVerticalLine) {
    const clsLine line;
    EXPECT_DOUBLE_EQ(line.SolveY(pt(0, 0), pt(100, 50), 40), 20);
    EXPECT_DOUBLE_EQ(line.SolveY(pt(0, 0), pt(100, 50), -20), -10);
    for (double x : {-1000.0, 0.0, 100.0, 5000.0})
        EXPECT_DOUBLE_EQ(line.SolveY(pt(100, 500), pt(100, 900), x), 700);
}

// IsBetweenX counts both bounds as inside and ignores y; IsRightOf is strict, so an equal x is not
// to the right.
TEST(DiagramGeometry, HorizontalComparisonsIncludeTheBoundsAndIgnoreY) {
    const clsPoint left = pt(10, 0), right = pt(20, 99);
    EXPECT_TRUE(DiagramGeometry::IsBetweenX(pt(10, -5), left, right));
    EXPECT_TRUE(DiagramGeometry::IsBetweenX(pt(20, 1e6), left, right));
    EXPECT_FALSE(DiagramGeometry::IsBetweenX(pt(9.999, 0), left, right));
    EXPECT_FALSE(DiagramGeometry::IsBetweenX(pt(20.001, 0), left, right));
    EXPECT_FALSE(DiagramGeometry::IsRightOf(pt(20, 0), pt(20, 5)));
    EXPECT_TRUE(DiagramGeometry::IsRightOf(pt(20.5, 0), pt(20, 5)));
}

// The size is first rounded half to even and then halved without the fraction: 195 stays 195 and
// gives 97, 2.5 rounds to 2 and gives 1, 3.5 rounds to 4 and gives 2, and 194.6 rounds to 195 and
// gives 97.
TEST(DiagramGeometry, HalfOfRoundsHalfEvenThenDropsTheFraction) {
    const struct {
        double size;
        long half;
    } cases[] = {{13, 6}, {300, 150}, {195, 97}, {2.5, 1}, {3.5, 2}, {194.6, 97}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DiagramGeometry::HalfOf(c.size), c.half) << c.size;
}
