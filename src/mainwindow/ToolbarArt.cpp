/*
 * Draws toolbar and window pictures in code instead of loading images. Each public function makes
 * a transparent square pixmap, paints antialiased shapes on it with QPainter and returns it.
 * buttonPicture picks a drawing by the button's name and returns a blank 26-pixel picture for any
 * unknown name. spacePicture and teachPicture draw 32- and 34-pixel pictures. Helpers in the
 * anonymous namespace draw the page, sensor and pencil shapes that several pictures share.
 */
#include "mainwindow/ToolbarArt.h"

#include <QPainter>
#include <QPainterPath>

namespace ToolbarArt {
namespace {

// The side of every button picture. The fixed coordinates in buttonPicture are laid out for this
// size.
constexpr int kButton = 26;

QPixmap canvas(int size) {
    QPixmap pix(size, size);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before drawing.
    pix.fill(Qt::transparent);
    return pix;
}

void document(QPainter& p, const QRectF& r, const QColor& paper) {
    QPainterPath page;
    // The folded corner is 30% of the width; a 16-pixel-wide page gets a 4.8-pixel fold. The
    // outline cuts off the top-right corner, and the two lines after the path draw the flap's
    // edges.
    const double fold = r.width() * 0.3;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(paper);
    p.drawPath(page);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void sensorBody(QPainter& p, const QRectF& r) {
    // A cylindrical sensor head seen from the side, with sound waves below it.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(90, 90, 110));
    g.setColorAt(0.5, QColor(190, 190, 210));
    g.setColorAt(1, QColor(90, 90, 110));
    p.setBrush(g);
    // The body is centred horizontally, half the width, and fills the upper half of the rectangle.
    const QRectF body(r.left() + r.width() * 0.25, r.top(), r.width() * 0.5, r.height() * 0.5);
    p.drawRoundedRect(body, 2, 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 110, 200), 1.5));
    // Two arcs, 1.1 and 1.6 times the body's width, each 3 pixels lower than the last. drawArc
    // takes sixteenths of a degree, so the arc runs from 200° through 140° of sweep across the
    // bottom of the ellipse.
    for (int i = 1; i <= 2; ++i) {
        const double w = body.width() * (0.6 + 0.5 * i);
        const QRectF arc(body.center().x() - w / 2, body.bottom() - w / 2 + 3 * i, w, w / 2);
        p.drawArc(arc, 200 * 16, 140 * 16);
    }
}

void pencilOnPaper(QPainter& p, int s) {
    document(p, QRectF(4, 3, s - 10, s - 6), QColor(255, 255, 240));
    p.setPen(QPen(QColor(0, 120, 0), 1));
    // Ruled lines are drawn every 4 pixels from y = 10 down to 6 pixels above the bottom.
    for (int y = 10; y < s - 6; y += 4)
        p.drawLine(QPointF(7, y), QPointF(s - 10, y));
    // The pencil is drawn in a coordinate system moved to the top-right corner and turned 45°.
    // save and restore keep that transform from affecting later drawing. For s = 26 the shaft is
    // 16 pixels long, with its tip 4 pixels beyond.
    p.save();
    p.translate(s - 6, 6);
    p.rotate(45);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(240, 180, 40));
    p.drawRect(QRectF(-2, 0, 4, s - 10));
    p.setBrush(QColor(230, 190, 150));
    QPolygonF tip;
    tip << QPointF(-2, s - 10) << QPointF(2, s - 10) << QPointF(0, s - 6);
    p.drawPolygon(tip);
    p.restore();
}

} // namespace

QPixmap buttonPicture(const QString& name) {
    QPixmap pix = canvas(kButton);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const int s = kButton;
    // Each name selects one drawing. A name not listed leaves the transparent pixmap blank.
    if (name == QLatin1String("SftButtonNotes")) {
        document(p, QRectF(5, 2, s - 10, s - 4), QColor(255, 250, 200));
        p.setPen(QPen(QColor(90, 90, 90), 1));
        for (int y = 10; y < s - 4; y += 4)
            p.drawLine(QPointF(8, y), QPointF(s - 8, y));
    } else if (name == QLatin1String("SftButtonFile")) {
        p.setPen(QPen(QColor(120, 90, 20), 1));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(2, 8, s - 4, s - 11));
        p.drawRect(QRectF(2, 5, 9, 4));
        document(p, QRectF(7, 3, 13, 13), Qt::white);
    } else if (name == QLatin1String("SftButtonWorkspace")) {
        pencilOnPaper(p, s);
    } else if (name == QLatin1String("SftButtonSensor")) {
        sensorBody(p, QRectF(2, 2, s - 4, s - 4));
    } else if (name == QLatin1String("SftButtonWiring")) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        // Five wire colours. Each curve starts 4 pixels below the previous one on the left and
        // ends 1 pixel lower at the right.
        const QColor wires[] = {QColor(200, 0, 0), QColor(0, 0, 0), QColor(0, 90, 200),
                                QColor(230, 200, 0), QColor(0, 150, 0)};
        for (int i = 0; i < 5; ++i) {
            p.setPen(QPen(wires[i], 2));
            QPainterPath w;
            w.moveTo(4, 4 + i * 4);
            w.cubicTo(12, 4 + i * 4, 12, s - 6, s - 4, s - 10 + i);
            p.drawPath(w);
        }
    } else if (name == QLatin1String("SftButtonAnalog")) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.drawLine(3, s - 4, s - 3, s - 4);
        p.drawLine(4, 3, 4, s - 3);
        p.setPen(QPen(QColor(0, 100, 200), 2));
        p.drawLine(QPointF(5, s - 7), QPointF(s - 5, 6));
    } else if (name == QLatin1String("SftButtonSwitches")) {
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.drawLine(3, 16, 9, 16);
        p.drawLine(QPointF(9, 16), QPointF(18, 9));
        p.drawLine(18, 16, s - 3, 16);
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(9, 16), 1.5, 1.5);
        p.drawEllipse(QPointF(18, 16), 1.5, 1.5);
    } else if (name == QLatin1String("SftButtonMeasurements")) {
        p.setPen(QPen(QColor(90, 70, 20), 1));
        p.setBrush(QColor(240, 210, 120));
        p.drawRect(QRectF(2, 9, s - 4, 9));
        // Ticks every 3 pixels from x = 5. Where x % 6 is 5 (x = 5, 11, 17) the tick reaches y =
        // 14; the others (x = 8, 14, 20) stop at 12.
        for (int x = 5; x < s - 3; x += 3)
            p.drawLine(QPointF(x, 9), QPointF(x, x % 6 == 5 ? 14 : 12));
    } else if (name == QLatin1String("SftButtonTeach")) {
        p.setPen(QPen(QColor(50, 50, 50), 1));
        p.setBrush(QColor(170, 170, 170));
        p.drawEllipse(QPointF(s / 2.0, s / 2.0), 10, 10);
        p.setBrush(QColor(220, 40, 40));
        p.drawEllipse(QPointF(s / 2.0, s / 2.0), 6, 6);
    } else if (name == QLatin1String("SftButtonLogging")) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2, 3, s - 4, s - 6));
        p.setPen(QPen(QColor(200, 0, 0), 1.5));
        p.drawPolyline(QPolygonF({QPointF(4, 16), QPointF(8, 12), QPointF(12, 15), QPointF(16, 8),
                                  QPointF(20, 11), QPointF(23, 6)}));
        p.setBrush(QColor(200, 0, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(7, s - 7), 2.5, 2.5);
    } else if (name == QLatin1String("SftButtonFront")) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        // Drawn from the back (i = 2) to the front, so the blue front window is painted last and
        // overlaps the grey ones.
        for (int i = 2; i >= 0; --i) {
            p.setBrush(i == 0 ? QColor(120, 170, 240) : QColor(210, 210, 210));
            p.drawRect(QRectF(3 + i * 4, 3 + i * 4, 14, 11));
        }
    } else if (name == QLatin1String("SftButtonLargeDisplay")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 20, 20));
        p.drawRect(QRectF(1, 5, s - 2, s - 10));
        // When this font family is not installed, Qt substitutes another monospace-style font, so
        // the digits may differ slightly.
        QFont f(QStringLiteral("Liberation Mono"));
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(60, 255, 60));
        p.drawText(QRectF(1, 5, s - 2, s - 10), Qt::AlignCenter, QStringLiteral("88"));
    } else if (name == QLatin1String("SftButtonStripChart")) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(255, 255, 230));
        p.drawRect(QRectF(2, 3, s - 4, s - 6));
        p.setPen(QPen(QColor(0, 120, 0), 1.5));
        p.drawPolyline(QPolygonF({QPointF(3, 14), QPointF(7, 14), QPointF(9, 8), QPointF(12, 18),
                                  QPointF(15, 11), QPointF(19, 13), QPointF(23, 9)}));
    } else if (name == QLatin1String("SftButtonStatistics")) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        // Bars 4 pixels apart, 3 pixels wide, with their bottoms aligned 4 pixels above the lower
        // edge.
        const int heights[] = {6, 12, 18, 11, 5};
        for (int i = 0; i < 5; ++i) {
            p.setBrush(QColor(60, 120, 200));
            p.drawRect(QRectF(3 + i * 4, s - 4 - heights[i], 3, heights[i]));
        }
    }
    return pix;
}

QPixmap spacePicture(const QString& space) {
    QPixmap pix = canvas(32);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // Any space other than FILE and WORKSPACE gets the sensor drawing.
    if (space == QLatin1String("FILE")) {
        document(p, QRectF(6, 3, 20, 26), Qt::white);
    } else if (space == QLatin1String("WORKSPACE")) {
        pencilOnPaper(p, 32);
    } else {
        sensorBody(p, QRectF(3, 3, 26, 26));
    }
    return pix;
}

QPixmap teachPicture(bool disabled) {
    QPixmap pix = canvas(34);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(17, 17);
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(c, 12, 12);
    p.setBrush(QColor(150, 150, 150));
    p.drawEllipse(c, 7, 7);
    // The disabled picture adds a red ring and a diagonal slash over the grey dial.
    if (disabled) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(220, 0, 0), 3));
        p.drawEllipse(c, 14, 14);
        p.drawLine(QPointF(7, 7), QPointF(27, 27));
    }
    return pix;
}

} // namespace ToolbarArt
