/*
 * Renders the gain editor's illustrations onto pixmaps. Each frame picture starts from blank,
 * which gives the grey ground, both axes and the plot rectangle. It then draws staircase curves of
 * gain against distance, solid for the setting shown and dashed for a comparison.
 */
#include "dialogs/GainEditorPictures.h"

#include "ui/Fonts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace GainEditorPictures {

namespace {

const QColor kGround(224, 224, 224);
const QColor kAxis(90, 90, 90);
const QColor kCurve(0, 0, 0);
const QColor kAccent(0, 0, 255);

// A picture with its axes: the gain upwards on the left, the distance to the right.
QPixmap blank(int width, int height, QPainter& p, QRectF& plot) {
    QPixmap picture(width, height);
    picture.fill(kGround);
    p.begin(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    plot = QRectF(6, 5, width - 12, height - 11);
    p.setPen(QPen(kAxis, 1));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    return picture;
}

// A staircase of `steps` rises starting at `start` (share of the width), each step `first`
// long and `grow` longer than the one before (shares of the width).
QPainterPath staircase(const QRectF& plot, double start, double first, double grow, int steps) {
    QPainterPath path;
    // The rises share 80 percent of the plot height and start 10 percent above the axis, so when
    // every step fits the top lies at 90 percent.
    const double rise = plot.height() * 0.8 / steps;
    double x = plot.left();
    double y = plot.bottom() - plot.height() * 0.1;
    path.moveTo(x, y);
    x = plot.left() + plot.width() * start;
    path.lineTo(x, y);
    double length = first;
    // The loop stops at the right edge. For RingDown (start 0.45, first 0.12, grow 0.02) the runs
    // end at 0.57, 0.71, 0.87 and then 1.05, which is clipped to 1.0, so only four of the five
    // rises are drawn.
    for (int i = 0; i < steps && x < plot.right(); ++i) {
        y -= rise;
        path.lineTo(x, y);
        x = std::min(x + plot.width() * length, plot.right());
        path.lineTo(x, y);
        length += grow;
    }
    return path;
}

void arrow(QPainter& p, QPointF from, QPointF to) {
    p.setPen(QPen(kAccent, 1.5));
    p.drawLine(from, to);
    // The head suits horizontal arrows: two 4-pixel back strokes, 3 pixels above and below, facing
    // by the sign of dx.
    const double dir = to.x() >= from.x() ? 1 : -1;
    p.drawLine(to, to + QPointF(-4 * dir, -3));
    p.drawLine(to, to + QPointF(-4 * dir, 3));
}

} // namespace

QPixmap RingDown(int width, int height) {
    QPainter p;
    QRectF plot;
    QPixmap picture = blank(width, height, p, plot);
    p.setPen(QPen(kCurve, 2));
    p.drawPath(staircase(plot, 0.45, 0.12, 0.02, 5));
    const double y = plot.bottom() - plot.height() * 0.25;
    // The arrow spans from the axis to where the first rise begins, marking the ring-down delay.
    arrow(p, QPointF(plot.left() + 2, y), QPointF(plot.left() + plot.width() * 0.45 - 2, y));
    return picture;
}

QPixmap Slope(int width, int height) {
    QPainter p;
    QRectF plot;
    QPixmap picture = blank(width, height, p, plot);
    p.setPen(QPen(kCurve.lighter(300), 2, Qt::DashLine));
    // The dashed comparison has longer steps from the same start, so the solid curve shows a
    // shorter first step.
    p.drawPath(staircase(plot, 0.15, 0.18, 0.0, 5));
    p.setPen(QPen(kCurve, 2));
    p.drawPath(staircase(plot, 0.15, 0.07, 0.0, 8));
    return picture;
}

QPixmap Linearity(int width, int height) {
    QPainter p;
    QRectF plot;
    QPixmap picture = blank(width, height, p, plot);
    p.setPen(QPen(kCurve.lighter(300), 2, Qt::DashLine));
    p.drawPath(staircase(plot, 0.1, 0.1, 0.0, 8));
    p.setPen(QPen(kCurve, 2));
    // The solid steps start at 0.03 and grow by 0.035 each, against the dashed curve's even 0.1
    // steps.
    p.drawPath(staircase(plot, 0.1, 0.03, 0.035, 8));
    return picture;
}

QPixmap GainAxisTitle(int width, int height) {
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(Fonts::dialogFont(8.25, true));
    p.setPen(Qt::black);
    // Moving to the bottom and rotating by -90 degrees makes the text run upward; the text
    // rectangle swaps width and height to fit the rotated frame.
    p.translate(0, height);
    p.rotate(-90);
    p.drawText(QRectF(0, 0, height, width), Qt::AlignCenter, QStringLiteral("Gain (dB)"));
    return picture;
}

} // namespace GainEditorPictures
