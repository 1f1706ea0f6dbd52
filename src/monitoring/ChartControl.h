#pragma once
// The strip-chart operations the chart's step logic drives: select a trace and set its colour
// and line style, the time span, the sweep mode, the grid, both vertical pairs, add points,
// clear and redraw. ChartControlOf adapts the chart widget or its model (tests, benchmarks).
#include <QColor>

class ChartControl {
public:
    virtual ~ChartControl() = default;
    virtual void setCurrentTrace(int trace) = 0;
    virtual void setTraceColor(const QColor& color) = 0;
    virtual void setTraceStyle(int style) = 0;
    virtual void setSpan(double span) = 0;
    virtual double Span() const = 0;
    virtual void setSweepMode(int mode) = 0;
    virtual void setGridLines(int lines) = 0;
    virtual void setRange(double minValue, double maxValue) = 0;
    virtual void setRange2(double minValue, double maxValue) = 0;
    virtual void AddPoint(double value, double time, int trace) = 0;
    virtual void Clear() = 0;
    virtual void Redraw() = 0;
};

template <class Chart> class ChartControlOf : public ChartControl {
public:
    explicit ChartControlOf(Chart& chart) : chart_(chart) {}
    void setCurrentTrace(int trace) override { chart_.setCurrentTrace(trace); }
    void setTraceColor(const QColor& color) override { chart_.setTraceColor(color); }
    void setTraceStyle(int style) override { chart_.setTraceStyle(style); }
    void setSpan(double span) override { chart_.setSpan(span); }
    double Span() const override { return chart_.Span(); }
    void setSweepMode(int mode) override { chart_.setSweepMode(mode); }
    void setGridLines(int lines) override { chart_.setGridLines(lines); }
    void setRange(double minValue, double maxValue) override {
        chart_.setRange(minValue, maxValue);
    }
    void setRange2(double minValue, double maxValue) override {
        chart_.setRange2(minValue, maxValue);
    }
    void AddPoint(double value, double time, int trace) override {
        chart_.AddPoint(value, time, trace);
    }
    void Clear() override { chart_.Clear(); }
    void Redraw() override {
        if constexpr (requires(Chart & c) { c.Redraw(); })
            chart_.Redraw();
    }

private:
    Chart& chart_;
};
