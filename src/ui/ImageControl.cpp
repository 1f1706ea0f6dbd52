/*
 * Turns a left-button press and release on the label into Click. The label is set to scale its
 * contents, so the picture is stretched to the control's size.
 */
#include "ui/ImageControl.h"

#include <QMouseEvent>

ImageControl::ImageControl(QWidget* parent) : QLabel(parent) {
    setScaledContents(true);
    setProperty("ControlKind", 8); // an image, for the window styling
}

void ImageControl::setPicture(const QPixmap& picture) {
    setPixmap(picture);
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs both the press and the release on the left button, with the release inside the
    // control. Releasing outside cancels it.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    event->accept();
    if (click)
        Q_EMIT Click();
}
