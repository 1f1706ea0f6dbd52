/*
 * Draws the diagram's glyphs and sensor housings into pixmaps filled with a shared ground colour.
 * The pennant is drawn once as a down-pointing polygon and turned into the other three directions
 * by an affine map; for left and right the picture's size is swapped. The arrowhead is drawn
 * pointing right and mirrored for left. Each housing is built from one of two drawing routines,
 * chosen by the picture's base name, and a trailing v mirrors the whole picture.
 */
#include "diagram/DiagramPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTransform>

namespace DiagramPictures {

namespace {

const QColor kGround(236, 233, 216);
const QColor kPennant(53, 145, 168);

// Down-pointing pennant in a 13 x 20 picture: a flag with a point at the bottom.
QPolygon pennantDown() {
    return QPolygon({QPoint(0, 0), QPoint(12, 0), QPoint(12, 11), QPoint(6, 19), QPoint(0, 11)});
}

// QTransform maps (x, y) to (m11 x + m21 y + dx, m12 x + m22 y + dy). Up gives (x, 19 - y), so the
// point (6, 19) moves to (6, 0). Left gives (19 - y, x), which puts the point at (0, 6). Right
// gives (y, x), which puts it at (19, 6).
QPolygon rotated(const QPolygon& shape, Pointing direction) {
    QTransform t;
    switch (direction) {
    case Pointing::Down:
        return shape;
    case Pointing::Up:
        t = QTransform(1, 0, 0, -1, 0, 19);
        break;
    case Pointing::Left: // the down shape turned a quarter clockwise, into 20 x 13
        t = QTransform(0, 1, -1, 0, 19, 0);
        break;
    case Pointing::Right:
        t = QTransform(0, 1, 1, 0, 0, 0);
        break;
    }
    return t.map(shape);
}

QSize glyphSize(Pointing direction) {
    return direction == Pointing::Down || direction == Pointing::Up ? QSize(13, 20) : QSize(20, 13);
}

} // namespace

QPixmap Pennant(Pointing direction) {
    QPixmap picture(glyphSize(direction));
    picture.fill(kGround);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kPennant);
    p.drawPolygon(rotated(pennantDown(), direction));
    return picture;
}

QPixmap Arrowhead(Pointing direction) {
    // Every direction other than Left gets the right-pointing arrow.
    const bool left = direction == Pointing::Left;
    QPixmap picture(20, 13);
    picture.fill(kGround);
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    const QPolygon right({QPoint(0, 0), QPoint(19, 6), QPoint(0, 12)});
    // x becomes 19 - x, so the tip at (19, 6) moves to (0, 6).
    p.drawPolygon(left ? QTransform(-1, 0, 0, 1, 19, 0).map(right) : right);
    return picture;
}

QPixmap Housing(const QString& pictureName, int width, int height) {
    // A trailing v selects the mirrored variant and is dropped before the name is compared.
    const bool variant = pictureName.endsWith(QLatin1Char('v'));
    const QString base = variant ? pictureName.chopped(1) : pictureName;
    QPixmap picture(width, height);
    picture.fill(kGround);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn facing right (towards the range on its right); the variant is the mirror image.
    if (variant)
        p.setTransform(QTransform(-1, 0, 0, 1, width, 0));

    const double w = width, h = height, mid = h / 2;
    const QColor metal(168, 174, 182), dark(70, 74, 80), face(40, 40, 40);
    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, metal.lighter(130));
    shade.setColorAt(0.5, metal);
    shade.setColorAt(1, metal.darker(140));
    p.setPen(QPen(dark, 1));

    // Cable leaving at the back.
    p.setBrush(QColor(30, 30, 30));
    // The cable is drawn for every name, so a matched name only adds the body. An unmatched name
    // leaves the cable alone on the ground.
    p.drawRect(QRectF(0, mid - h * 0.06, w * 0.2, h * 0.12));

    // Draws a round threaded body from bodyStart to bodyEnd across the middle. Lighter lines split
    // it into `threads` equal parts, two taller nuts stand at 25% and 62% of its length, and the
    // face sits just past bodyEnd. For a width of 200 and 12 threads from 40 to 180, eleven lines
    // stand about 11.7 pixels apart.
    auto threadedBarrel = [&](double bodyStart, double bodyEnd, double radius, int threads) {
        p.setBrush(shade);
        p.drawRect(QRectF(bodyStart, mid - radius, bodyEnd - bodyStart, 2 * radius));
        p.setPen(QPen(dark.lighter(150), 1));
        for (int i = 1; i < threads; ++i) {
            const double x = bodyStart + (bodyEnd - bodyStart) * i / threads;
            p.drawLine(QPointF(x, mid - radius), QPointF(x, mid + radius));
        }
        // The thread lines used a lighter pen, so the outline pen is set back before the nuts are
        // drawn.
        p.setPen(QPen(dark, 1));
        // Two nuts on the thread.
        p.setBrush(metal.darker(115));
        for (double at : {0.25, 0.62}) {
            const double x = bodyStart + (bodyEnd - bodyStart) * at;
            p.drawRect(QRectF(x, mid - radius * 1.35, w * 0.05, radius * 2.7));
        }
        // The transducer face.
        p.setBrush(face);
        p.drawRect(QRectF(bodyEnd, mid - radius * 0.9, w * 0.04, radius * 1.8));
    };
    // Draws a rounded box body of the given half-height, with an optional flange straddling its
    // front end, an elliptical face just ahead of it and a green window on top, 30% along the
    // body.
    auto boxHousing = [&](double start, double end, double halfHeight, bool flange) {
        p.setBrush(shade);
        p.drawRoundedRect(QRectF(start, mid - halfHeight, end - start, 2 * halfHeight), 3, 3);
        if (flange) {
            p.setBrush(metal.darker(120));
            p.drawRect(QRectF(end - w * 0.02, mid - halfHeight * 1.15, w * 0.06, halfHeight * 2.3));
        }
        p.setBrush(face);
        p.drawEllipse(QRectF(end + w * 0.03, mid - halfHeight * 0.7, w * 0.05, halfHeight * 1.4));
        // Indicator window on the top.
        p.setBrush(QColor(90, 200, 90));
        p.drawRect(QRectF(start + (end - start) * 0.3, mid - halfHeight + 2, w * 0.08, 3));
    };

    if (base == QLatin1String("imgQN64"))
        threadedBarrel(w * 0.2, w * 0.9, h * 0.22, 12);
    else if (base == QLatin1String("imgQN42"))
        threadedBarrel(w * 0.2, w * 0.82, h * 0.17, 10);
    else if (base == QLatin1String("imgQN53"))
        threadedBarrel(w * 0.2, w * 0.86, h * 0.26, 11);
    else if (base == QLatin1String("imgQN47"))
        threadedBarrel(w * 0.2, w * 0.78, h * 0.3, 8);
    else if (base == QLatin1String("imgHMX15"))
        boxHousing(w * 0.2, w * 0.84, h * 0.28, true);
    else if (base == QLatin1String("imgHMX20"))
        boxHousing(w * 0.2, w * 0.86, h * 0.36, true);
    else if (base == QLatin1String("imgHMX12"))
        boxHousing(w * 0.2, w * 0.8, h * 0.22, true);
    else if (base == QLatin1String("imgDX3000"))
        boxHousing(w * 0.2, w * 0.88, h * 0.4, false);
    else if (base == QLatin1String("imgTrevoE")) {
        // A housing with a wide horn in front.
        boxHousing(w * 0.2, w * 0.66, h * 0.3, false);
        QPainterPath horn;
        horn.moveTo(w * 0.66, mid - h * 0.2);
        horn.lineTo(w * 0.93, mid - h * 0.44);
        horn.lineTo(w * 0.93, mid + h * 0.44);
        horn.lineTo(w * 0.66, mid + h * 0.2);
        horn.closeSubpath();
        p.setBrush(shade);
        p.drawPath(horn);
        p.setBrush(face);
        p.drawRect(QRectF(w * 0.93, mid - h * 0.42, w * 0.04, h * 0.84));
    }
    return picture;
}

} // namespace DiagramPictures
