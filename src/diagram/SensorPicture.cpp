/*
 * Reports each press on the image control as MouseDown. The button and modifiers are coded, the
 * position is turned from pixels into twips, and the signal is emitted only after ImageControl's
 * own press handling has run.
 */
#include "diagram/SensorPicture.h"

#include "platform/Geometry.h"

#include <QMouseEvent>

void SensorPicture::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton b = event->button();
    const short button = b == Qt::LeftButton     ? 1
                         : b == Qt::RightButton  ? 2
                         : b == Qt::MiddleButton ? 4
                                                 : 0;
    const Qt::KeyboardModifiers m = event->modifiers();
    const short shift =
        static_cast<short>((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                           (m & Qt::AltModifier ? 4 : 0));
    const QPointF at = event->position();
    ImageControl::mousePressEvent(event);
    Q_EMIT MouseDown(button, shift, float(Geometry::pixelsToTwips(at.x())),
                     float(Geometry::pixelsToTwips(at.y())));
}
