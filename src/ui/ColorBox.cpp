/*
 * A sunken panel filled with one colour that reports a left click; the fill covers the contents
 * rectangle, and the frame is drawn around it.
 */
#include "ui/ColorBox.h"

#include "ui/Colors.h"

#include <QMouseEvent>
#include <QPainter>

ColorBox::ColorBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setProperty("ControlKind", 9); // a picture box, for the window styling
}

void ColorBox::setBackColor(long color) {
    color_ = color;
    update();
}

void ColorBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(contentsRect(), Colors::fromColorRef(color_));
    // The painter is ended before QFrame::paintEvent opens its own painter for the frame.
    p.end();
    QFrame::paintEvent(event);
}

void ColorBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ColorBox::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left-button press and release, with the release inside the box.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    event->accept();
    if (click)
        Q_EMIT Click();
}
