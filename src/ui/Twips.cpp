#include "ui/Twips.h"

#include "platform/Numbers.h"

#include <QWidget>

namespace Twips {

int px(double t) {
    return static_cast<int>(Numbers::roundHalfEven(t / TwipsPerPixel));
}

double twips(int pixels) {
    return static_cast<double>(pixels) * TwipsPerPixel;
}

QRect rect(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}

void place(QWidget* widget, double left, double top, double width, double height) {
    if (widget)
        widget->setGeometry(rect(left, top, width, height));
}

void setFixedSize(QWidget* window, double width, double height) {
    if (window)
        window->setFixedSize(px(width), px(height));
}

} // namespace Twips
