#pragma once
// What a strip chart holds and shows, free of painting: numbered traces of (time, value) points,
// the current trace with its colour and line style, the time span, the sweep mode (0 the trace
// scrolls, 1 it sweeps across the span), the grid lines and two pairs of vertical limits (the
// traces are drawn against the first; the second labels the right edge). Tests inspect it
// without pixels; StripChart paints it.
//
// Settings the chart cannot draw are refused and the previous one kept: a span that is not a
// finite number above 0, a vertical pair that is not finite or whose minimum is not below its
// maximum, a grid outside 1 to 100 lines, a sweep mode other than 0 or 1, a trace outside
// 0 to Traces - 1. Points that are not finite are ignored. Only the points within the span of the
// latest time are kept (with one before it, so a line enters from the edge): memory follows the
// span, not the run time.
#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <deque>
#include <vector>

struct StripPoint {
    double time = 0;
    double value = 0;
};

class StripChartModel {
public:
    static constexpr int Traces = 8;
    // Line style codes: 3 draws a thick line; every other code a thin one.
    static constexpr int ThickLine = 3;

    StripChartModel();

    // The trace that the colour and style settings apply to.
    int CurrentTrace() const { return current_; }
    bool setCurrentTrace(int trace);
    QColor TraceColor() const { return colors_[current_]; }
    void setTraceColor(const QColor& color);
    int TraceStyle() const { return styles_[current_]; }
    void setTraceStyle(int style);
    QColor TraceColor(int trace) const;
    int TraceStyle(int trace) const;

    // The time span shown, in the points' time unit.
    double Span() const { return span_; }
    bool setSpan(double span);

    // 0 scrolling, 1 sweeping.
    int SweepMode() const { return sweepMode_; }
    bool setSweepMode(int mode);

    // Grid lines across each axis (lines + 1 divisions).
    int GridLines() const { return gridLines_; }
    bool setGridLines(int lines);

    double MinValue() const { return min_[0]; }
    double MaxValue() const { return max_[0]; }
    bool setRange(double minValue, double maxValue);
    double MinValue2() const { return min_[1]; }
    double MaxValue2() const { return max_[1]; }
    bool setRange2(double minValue, double maxValue);

    void AddPoint(double value, double time, int trace);
    // Removes every point of every trace; the settings stay.
    void Clear();

    const std::deque<StripPoint>& Points(int trace) const;
    bool Empty() const;
    // The latest time of any point (0 when empty).
    double LatestTime() const { return latest_; }

    // The time window on show: scrolling shows the span that ends at the latest time (from 0
    // until the span is filled); sweeping shows the current sweep, [k x span, (k + 1) x span).
    double WindowStart() const;
    double WindowEnd() const;
    // Where the sweep is now, 0 to 1 across the plot (scrolling: the latest point's place).
    double SweepPosition() const;

    // The polylines that draw a trace in `plot` (pixels): points outside the window left out,
    // a sweep's wrap broken, and at most four points per pixel column (first, lowest, highest,
    // last), so a long span draws in time proportional to the width, not to the points.
    std::vector<QPolygonF> Polylines(int trace, const QRectF& plot) const;

private:
    bool validTrace(int trace) const { return trace >= 0 && trace < Traces; }
    void prune();
    double xOf(double time, const QRectF& plot) const;
    double yOf(double value, const QRectF& plot) const;

    std::deque<StripPoint> points_[Traces];
    QColor colors_[Traces];
    int styles_[Traces];
    int current_ = 0;
    double span_ = 10;
    int sweepMode_ = 0;
    int gridLines_ = 9;
    double min_[2] = {0, 0};
    double max_[2] = {100, 100};
    double latest_ = 0;
    bool any_ = false;
};
