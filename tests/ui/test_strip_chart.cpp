#include "ui/StripChart.h"
#include "ui/StripChartModel.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Settings the chart cannot draw are refused and the previous one stays.
TEST(StripChartModel, RefusesWhatItCannotDraw) {
    StripChartModel m;
    ASSERT_TRUE(m.setSpan(30));
    ASSERT_TRUE(m.setRange(4, 100));
    ASSERT_TRUE(m.setRange2(1, 2));
    ASSERT_TRUE(m.setGridLines(5));
    ASSERT_TRUE(m.setSweepMode(1));
    ASSERT_TRUE(m.setCurrentTrace(7));
    for (double span : {0.0, -1.0, kNaN, kInf})
        EXPECT_FALSE(m.setSpan(span)) << span;
    struct Pair {
        double lo, hi;
    } pairs[] = {{5, 5}, {6, 5}, {kNaN, 1}, {0, kInf}, {-kInf, 0}, {-1e308, 1e308}};
    for (const Pair& p : pairs) {
        EXPECT_FALSE(m.setRange(p.lo, p.hi)) << p.lo << " " << p.hi;
        EXPECT_FALSE(m.setRange2(p.lo, p.hi)) << p.lo << " " << p.hi;
    }
    for (int grid : {0, -3, 101})
        EXPECT_FALSE(m.setGridLines(grid)) << grid;
    for (int mode : {-1, 2})
        EXPECT_FALSE(m.setSweepMode(mode)) << mode;
    for (int trace : {-1, StripChartModel::Traces})
        EXPECT_FALSE(m.setCurrentTrace(trace)) << trace;
    EXPECT_EQ(m.Span(), 30);
    EXPECT_EQ(m.MinValue(), 4);
    EXPECT_EQ(m.MaxValue(), 100);
    EXPECT_EQ(m.MinValue2(), 1);
    EXPECT_EQ(m.MaxValue2(), 2);
    EXPECT_EQ(m.GridLines(), 5);
    EXPECT_EQ(m.SweepMode(), 1);
    EXPECT_EQ(m.CurrentTrace(), 7);

    // Colour and style go to the current trace only.
    m.setTraceColor(QColor(1, 2, 3));
    m.setTraceStyle(StripChartModel::ThickLine);
    EXPECT_EQ(m.TraceColor(7), QColor(1, 2, 3));
    EXPECT_EQ(m.TraceStyle(7), StripChartModel::ThickLine);
    EXPECT_NE(m.TraceColor(6), QColor(1, 2, 3));

    // Points that are not finite or of no trace are ignored.
    m.AddPoint(kNaN, 1, 0);
    m.AddPoint(1, kInf, 0);
    m.AddPoint(1, 1, StripChartModel::Traces);
    EXPECT_TRUE(m.Empty());
}

// Scrolling keeps the span ending at the latest time (from 0 until it is filled) and only the
// points within it, with one before so the line enters from the edge.
TEST(StripChartModel, ScrollingKeepsOnlyTheSpan) {
    StripChartModel m;
    m.setSpan(10);
    m.AddPoint(1, 4, 1);
    EXPECT_EQ(m.WindowStart(), 0);
    EXPECT_EQ(m.WindowEnd(), 10);
    for (int n = 1; n <= 1000; ++n)
        m.AddPoint(n, n * 0.1, 1);
    EXPECT_DOUBLE_EQ(m.WindowEnd(), 100);
    EXPECT_DOUBLE_EQ(m.WindowStart(), 90);
    const auto& points = m.Points(1);
    ASSERT_FALSE(points.empty());
    EXPECT_LE(points.front().time, 90.0);
    EXPECT_GT(points[1].time, 90.0);
    EXPECT_LE(points.size(), 102u);
    m.Clear();
    EXPECT_TRUE(m.Empty());
    EXPECT_TRUE(m.Points(1).empty());
}

// Sweeping shows the current sweep from the left and what is left of the previous one to the
// right of the sweep's place; a point at a sweep's end closes that sweep.
TEST(StripChartModel, SweepingWrapsAtTheSpan) {
    StripChartModel m;
    m.setSpan(10);
    m.setSweepMode(1);
    for (int n = 1; n <= 100; ++n)
        m.AddPoint(50, n * 0.1, 0);
    EXPECT_EQ(m.WindowStart(), 0); // latest 10: the first sweep's end
    EXPECT_DOUBLE_EQ(m.SweepPosition(), 1.0);
    for (int n = 101; n <= 150; ++n)
        m.AddPoint(50, n * 0.1, 0);
    EXPECT_DOUBLE_EQ(m.WindowStart(), 10);
    EXPECT_NEAR(m.SweepPosition(), 0.5, 1e-9);
    const QRectF plot(0, 0, 100, 50);
    const auto lines = m.Polylines(0, plot);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LE(lines[0].back().x(), 50.0 + 1e-9);
    for (const QPointF& p : lines[1])
        EXPECT_GT(p.x(), 50.0);
}

// A 1-hour page at 0.025 s keeps its 144,000 points a trace but draws at most four a column.
TEST(StripChartModel, LongPageDrawsAFewPointsAColumn) {
    StripChartModel m;
    m.setSpan(3600);
    m.setRange(0, 100);
    for (int n = 1; n <= 144000; ++n)
        m.AddPoint(50 + 40 * std::sin(n * 0.01), n * 0.025, 1);
    EXPECT_EQ(m.Points(1).size(), 144000u);
    const QRectF plot(0, 0, 700, 300);
    const auto lines = m.Polylines(1, plot);
    size_t drawn = 0;
    for (const auto& line : lines)
        drawn += size_t(line.size());
    EXPECT_GT(drawn, 700u);
    EXPECT_LE(drawn, 4u * 701u);
    // The lowest and highest values of the data are among the points drawn.
    double lowY = 0, highY = 1e9;
    for (const auto& line : lines)
        for (const QPointF& p : line) {
            lowY = std::max(lowY, p.y());
            highY = std::min(highY, p.y());
        }
    EXPECT_NEAR(lowY, 300 - 0.1 * 300, 1.0);
    EXPECT_NEAR(highY, 300 - 0.9 * 300, 1.0);
}

// The widget paints its traces in their colours.
TEST(StripChart, PaintsTheTraces) {
    StripChart chart;
    chart.resize(300, 150);
    chart.setSpan(10);
    chart.setRange(0, 10);
    chart.setCurrentTrace(1);
    chart.setTraceColor(QColor(0, 0, 255));
    chart.setTraceStyle(StripChartModel::ThickLine);
    for (int n = 0; n <= 100; ++n)
        chart.AddPoint(5, n * 0.1, 1);
    QImage image(chart.size(), QImage::Format_RGB32);
    chart.render(&image);
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            blue += image.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_GT(blue, 200);
}

} // namespace
