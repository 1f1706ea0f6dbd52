/*
 * Converts each twip measure to pixels on its own through Geometry::twipsToPixels and applies the
 * result to a widget's geometry or a window's fixed size; a null widget or window is ignored.
 */
#include "ui/Twips.h"

#include "platform/Geometry.h"

#include <QWidget>

namespace Twips {

QRect rect(double left, double top, double width, double height) {
    return QRect(Geometry::twipsToPixels(left), Geometry::twipsToPixels(top),
                 Geometry::twipsToPixels(width), Geometry::twipsToPixels(height));
}

void place(QWidget* widget, double left, double top, double width, double height) {
    if (widget)
        widget->setGeometry(rect(left, top, width, height));
}

void setFixedSize(QWidget* window, double width, double height) {
    if (window)
        window->setFixedSize(Geometry::twipsToPixels(width), Geometry::twipsToPixels(height));
}

} // namespace Twips
