/*
 * Paints a StripChartModel. Range, span, sweep and grid setters repaint only when the model
 * accepts the value; colour and style setters always repaint, and setCurrentTrace never does.
 * paintEvent fills the background, then draws the dotted grid, the axis labels, each trace's
 * polylines clipped to the plot, the sweep line, and last the frame, so the frame lies over the
 * traces. plotRect reserves label room on the left, on the right only when the second range
 * differs from the first, and a row below for the times.
 */
#include "ui/StripChart.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

const QColor kBackground(255, 255, 255);
const QColor kGrid(200, 200, 200);
const QColor kFrame(96, 96, 96);
const QColor kText(0, 0, 0);
const QColor kSweep(160, 160, 160);

QString axisText(double value) {
    // Six significant digits; 'g' switches to exponent form for very large or very small values.
    return QString::number(value, 'g', 6);
}

} // namespace

StripChart::StripChart(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void StripChart::setCurrentTrace(int trace) {
    // Selecting a trace changes nothing on screen, so no repaint is needed.
    model_.setCurrentTrace(trace);
}

void StripChart::setTraceColor(const QColor& color) {
    model_.setTraceColor(color);
    update();
}

void StripChart::setTraceStyle(int style) {
    model_.setTraceStyle(style);
    update();
}

void StripChart::setSpan(double span) {
    if (model_.setSpan(span))
        update();
}

void StripChart::setSweepMode(int mode) {
    if (model_.setSweepMode(mode))
        update();
}

void StripChart::setGridLines(int lines) {
    if (model_.setGridLines(lines))
        update();
}

void StripChart::setRange(double minValue, double maxValue) {
    if (model_.setRange(minValue, maxValue))
        update();
}

void StripChart::setRange2(double minValue, double maxValue) {
    if (model_.setRange2(minValue, maxValue))
        update();
}

void StripChart::AddPoint(double value, double time, int trace) {
    model_.AddPoint(value, time, trace);
    update();
}

void StripChart::Clear() {
    model_.Clear();
    update();
}

void StripChart::Redraw() {
    // This repaints immediately instead of queueing like update(), and does nothing while hidden.
    if (isVisible())
        repaint();
}

QSize StripChart::sizeHint() const {
    return QSize(400, 200);
}

QRectF StripChart::plotRect() const {
    const QFontMetrics fm(font());
    // The label column is measured on a sample text plus 6 pixels, so wider labels may be cut.
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("-0000.00")) + 6;
    // The second axis appears when either limit of the second range differs from the first.
    const bool secondAxis =
        model_.MinValue2() != model_.MinValue() || model_.MaxValue2() != model_.MaxValue();
    const double left = labelWidth;
    const double right = secondAxis ? labelWidth : 8;
    const double top = fm.height() / 2.0 + 2;
    const double bottom = fm.height() + 6;
    // The plot is at least 1 pixel each way, which Polylines needs in order to draw anything.
    return QRectF(left, top, std::max(1.0, width() - left - right),
                  std::max(1.0, height() - top - bottom));
}

void StripChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    const QRectF plot = plotRect();
    const QFontMetrics fm(font());

    // Grid: the lines divide each axis into lines + 1 parts.
    const int lines = model_.GridLines();
    p.setPen(QPen(kGrid, 1, Qt::DotLine));
    for (int i = 1; i <= lines; ++i) {
        // With 4 lines, they fall at 1/5, 2/5, 3/5 and 4/5 of each side.
        const double x = plot.left() + plot.width() * i / (lines + 1);
        const double y = plot.top() + plot.height() * i / (lines + 1);
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    // Axis texts: the vertical limits at the edges, the window's times below.
    p.setPen(kText);
    const auto leftText = [&](double value, double y) {
        p.drawText(QRectF(0, y - fm.height() / 2.0, plot.left() - 4, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, axisText(value));
    };
    // The limit labels are centred on the plot's top and bottom edges.
    leftText(model_.MaxValue(), plot.top());
    leftText(model_.MinValue(), plot.bottom());
    if (model_.MinValue2() != model_.MinValue() || model_.MaxValue2() != model_.MaxValue()) {
        const auto rightText = [&](double value, double y) {
            p.drawText(QRectF(plot.right() + 4, y - fm.height() / 2.0, width(), fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, axisText(value));
        };
        rightText(model_.MaxValue2(), plot.top());
        rightText(model_.MinValue2(), plot.bottom());
    }
    const QRectF timeRow(plot.left(), plot.bottom() + 3, plot.width(), fm.height());
    // Both times share one row, one aligned left and the other right.
    p.drawText(timeRow, Qt::AlignLeft | Qt::AlignTop, axisText(model_.WindowStart()));
    p.drawText(timeRow, Qt::AlignRight | Qt::AlignTop, axisText(model_.WindowEnd()));

    // Traces, in number order (a higher number draws on top).
    p.save();
    // The clip reaches one pixel past the plot so lines on the edge still show, while points
    // outside the window are cut off.
    p.setClipRect(plot.adjusted(-1, -1, 1, 1));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int t = 0; t < StripChartModel::Traces; ++t) {
        const int style = model_.TraceStyle(t);
        // ThickLine draws 2 pixels wide; every other style draws 1 pixel wide.
        p.setPen(QPen(model_.TraceColor(t), style == StripChartModel::ThickLine ? 2 : 1));
        for (const QPolygonF& line : model_.Polylines(t, plot)) {
            // A polyline of one point would draw nothing, so it is drawn as a point.
            if (line.size() == 1)
                p.drawPoint(line.front());
            else
                p.drawPolyline(line);
        }
    }
    // The sweep line appears only in sweeping mode and only once there is data.
    if (model_.SweepMode() == 1 && !model_.Empty()) {
        const double x = plot.left() + model_.SweepPosition() * plot.width();
        p.setPen(QPen(kSweep, 1));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    p.restore();

    // The frame is drawn after restore, so the clip no longer applies and it covers the trace
    // ends.
    p.setPen(QPen(kFrame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
}
