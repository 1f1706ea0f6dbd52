/*
 * A borderless widget that shows a pixmap at the pixmap's size, with place and size kept in twips
 * over its pixel geometry. Each setter records the twips value and then moves or resizes in
 * pixels. Each getter returns the recorded value while it still matches the pixels. Mouse presses
 * become MouseDown with numeric codes, and a left press released inside the widget becomes Click.
 */
#include "diagram/PictureBox.h"

#include "platform/Geometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

enum { kLeft, kTop, kWidth, kHeight };

// Example: after setLeft(1000) the widget sits at twipsToPixels(1000), so Left() gives back 1000
// exactly; once the pixels differ, as after setPicture resizes, or while nothing was set (NaN),
// the pixels are converted instead.
float readBack(float set, int pixels) {
    if (!std::isnan(set) && Geometry::twipsToPixels(set) == pixels)
        return set;
    return static_cast<float>(Geometry::pixelsToTwips(pixels));
}

int px(float twips) {
    return Geometry::twipsToPixels(twips);
}

short buttonCode(Qt::MouseButton b) {
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

short shiftCode(Qt::KeyboardModifiers m) {
    return static_cast<short>((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                              (m & Qt::AltModifier ? 4 : 0));
}

} // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // NaN marks a value never set, so readBack falls back to the pixels.
    std::fill(std::begin(twips_), std::end(twips_), std::numeric_limits<float>::quiet_NaN());
}

void PictureBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    resize(picture.size());
    update();
}

float PictureBox::Left() const {
    return readBack(twips_[kLeft], x());
}
void PictureBox::setLeft(float twips) {
    twips_[kLeft] = twips;
    move(px(twips), y());
}
float PictureBox::Top() const {
    return readBack(twips_[kTop], y());
}
void PictureBox::setTop(float twips) {
    twips_[kTop] = twips;
    move(x(), px(twips));
}
float PictureBox::Width() const {
    return readBack(twips_[kWidth], width());
}
void PictureBox::setWidth(float twips) {
    twips_[kWidth] = twips;
    resize(px(twips), height());
}
float PictureBox::Height() const {
    return readBack(twips_[kHeight], height());
}
void PictureBox::setHeight(float twips) {
    twips_[kHeight] = twips;
    resize(width(), px(twips));
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
    const QPointF at = event->position();
    Q_EMIT MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                     float(Geometry::pixelsToTwips(at.x())),
                     float(Geometry::pixelsToTwips(at.y())));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press on this widget and a left release inside it; a release outside
    // the widget cancels it.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    event->accept();
    if (click)
        Q_EMIT Click();
}
