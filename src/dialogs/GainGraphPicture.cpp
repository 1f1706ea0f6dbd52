/*
 * Records drawing calls as Op entries and replays them on paint. Line, LineTo and Circle append an
 * op that carries the current pen width and move the current position. Cls empties the list.
 * paintEvent fills with the back colour and draws the ops in order, converting twips to pixels.
 */
#include "dialogs/GainGraphPicture.h"

#include "platform/Geometry.h"
#include "ui/Colors.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QPointF toPixels(float x, float y) {
    return QPointF(x / Geometry::kTwipsPerPixel, y / Geometry::kTwipsPerPixel);
}

} // namespace

GainGraphPicture::GainGraphPicture(QWidget* parent) : QWidget(parent) {
    // Opaque because paintEvent fills the whole rectangle before drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

float GainGraphPicture::ScaleWidth() const {
    return float(Geometry::pixelsToTwips(width()));
}

float GainGraphPicture::ScaleHeight() const {
    return float(Geometry::pixelsToTwips(height()));
}

void GainGraphPicture::setBackColor(long color) {
    backColor_ = color;
    update();
}

void GainGraphPicture::setCurrent(float x, float y) {
    currentX_ = x;
    currentY_ = y;
}

void GainGraphPicture::Cls() {
    ops_.clear();
    currentX_ = 0;
    currentY_ = 0;
    update();
}

void GainGraphPicture::Line(float x1, float y1, float x2, float y2, long color) {
    // The width is captured now, so a later setDrawWidth leaves recorded ops unchanged.
    ops_.push_back(Op{Op::Line, x1, y1, x2, y2, color, drawWidth_});
    currentX_ = x2;
    currentY_ = y2;
    update();
}

void GainGraphPicture::LineTo(float x2, float y2, long color) {
    Line(currentX_, currentY_, x2, y2, color);
}

void GainGraphPicture::Circle(float x, float y, float radius, long color) {
    ops_.push_back(Op{Op::Circle, x, y, radius, 0, color, drawWidth_});
    currentX_ = x;
    currentY_ = y;
    update();
}

void GainGraphPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Colors::fromColorRef(backColor_));
    for (const Op& op : ops_) {
        QPen pen(Colors::fromColorRef(op.color), op.width);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (op.kind == Op::Line) {
            p.drawLine(toPixels(op.x1, op.y1), toPixels(op.x2, op.y2));
        } else {
            // The radius, kept in x2, is scaled by the same twips-per-pixel factor as the centre.
            const double r = op.x2 / Geometry::kTwipsPerPixel;
            p.drawEllipse(toPixels(op.x1, op.y1), r, r);
        }
    }
}

void GainGraphPicture::mousePressEvent(QMouseEvent* event) {
    event->accept(); // a press on the graph is the graph's, not its window's
}

void GainGraphPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
    // The event still reaches the base handler after the signal.
    QWidget::mouseDoubleClickEvent(event);
}
