#pragma once
// The strip chart of the monitoring windows and the data logger: numbered traces drawn against
// time, scrolling or sweeping across a span, on a grid with two pairs of vertical limits. The
// settings and points live in a StripChartModel (see there for what is refused); this widget
// paints it. Adding a point schedules a repaint; Redraw repaints at once when shown.
#include "ui/StripChartModel.h"

#include <QWidget>

class StripChart : public QWidget {
    Q_OBJECT
public:
    explicit StripChart(QWidget* parent = nullptr);

    // Select the current trace, then set its colour and line style.
    int CurrentTrace() const { return model_.CurrentTrace(); }
    void setCurrentTrace(int trace);
    QColor TraceColor() const { return model_.TraceColor(); }
    void setTraceColor(const QColor& color);
    int TraceStyle() const { return model_.TraceStyle(); }
    void setTraceStyle(int style);

    double Span() const { return model_.Span(); }
    void setSpan(double span);
    // 0 scrolling, 1 sweeping.
    int SweepMode() const { return model_.SweepMode(); }
    void setSweepMode(int mode);
    int GridLines() const { return model_.GridLines(); }
    void setGridLines(int lines);
    // The two pairs of vertical limits, each set as a pair.
    void setRange(double minValue, double maxValue);
    void setRange2(double minValue, double maxValue);

    // Adds a point (value, time, trace number).
    void AddPoint(double value, double time, int trace);
    // Clears every trace.
    void Clear();
    void Redraw();

    const StripChartModel& model() const { return model_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF plotRect() const;

    StripChartModel model_;
};
