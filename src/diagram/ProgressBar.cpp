/*
 * Paints a vertical bar inside a sunken frame, filled from the bottom in proportion to Value
 * between Min and Max. The setters keep Min ≤ Value ≤ Max and repaint.
 */
#include "diagram/ProgressBar.h"

#include "ui/Colors.h"

#include <QPainter>

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {}

void ProgressBar::setMin(int value) {
    min_ = value;
    if (max_ < min_)
        max_ = min_;
    if (value_ < min_)
        value_ = min_;
    update();
}

void ProgressBar::setMax(int value) {
    max_ = value;
    if (min_ > max_)
        min_ = max_;
    if (value_ > max_)
        value_ = max_;
    update();
}

void ProgressBar::setValue(int value) {
    // An unchanged value returns early, with no repaint.
    if (value < min_ || value > max_ || value == value_)
        return;
    value_ = value;
    update();
}

void ProgressBar::setBarColor(uint32_t colorRef) {
    barColor_ = colorRef & 0x00FFFFFFu;
    update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, QColor(255, 255, 255));
    // A sunken frame: dark at the top and left, light at the bottom and right.
    p.setPen(QColor(160, 160, 160));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(227, 227, 227));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    const QRect inside = r.adjusted(2, 2, -2, -2);
    // Equal bounds would divide by zero, so no bar is drawn.
    if (max_ <= min_ || inside.isEmpty())
        return;
    // Worked in 64 bits so the product cannot overflow; for example, an inside height of 100 with
    // Min 0, Max 255 and Value 128 gives 12800 / 255 = 50 pixels.
    const int h = int(qint64(inside.height()) * (value_ - min_) / (max_ - min_));
    if (h > 0)
        p.fillRect(QRect(inside.left(), inside.bottom() - h + 1, inside.width(), h),
                   Colors::fromColorRef(static_cast<int64_t>(barColor_)));
}
