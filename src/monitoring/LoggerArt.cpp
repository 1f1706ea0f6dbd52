/*
 * Draws the data logger's toolbar pictures and page-corner marks at run time instead of loading
 * them from files. Each picture starts as a transparent pixmap and is painted with antialiased,
 * one-pixel dark outlines. The button name picks one drawing branch, and triangle() builds the
 * arrowheads several branches share. A name that matches no branch returns the blank transparent
 * square, so a misspelt name shows an empty button rather than failing.
 */
#include "monitoring/LoggerArt.h"

#include <QPainter>
#include <QPainterPath>

namespace LoggerArt {
namespace {

// Side of every button picture in pixels; all coordinates below assume this 26 x 26 square.
constexpr int kSize = 26;
// Outline colour for every shape, and the fill of the plain black glyphs.
const QColor kInk(40, 40, 40);

// Isosceles triangle inside the given box: pointing right, the apex sits at the middle of the
// right edge; otherwise the apex sits at the middle of the left edge.
QPolygonF triangle(double left, double top, double width, double height, bool pointsRight) {
    QPolygonF t;
    if (pointsRight)
        t << QPointF(left, top) << QPointF(left + width, top + height / 2)
          << QPointF(left, top + height);
    else
        t << QPointF(left + width, top) << QPointF(left, top + height / 2)
          << QPointF(left + width, top + height);
    return t;
}

} // namespace

// The painter stays active on pix until the function returns, so each branch only draws and sets
// no state that later branches depend on.
QPixmap buttonPicture(const QString& name) {
    QPixmap pix(kSize, kSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    if (name == QLatin1String("SftButtonOpen")) {
        // A folder with its lid open.
        p.setBrush(QColor(230, 190, 70));
        p.drawRect(QRectF(3, 8, 18, 13));
        p.drawRect(QRectF(3, 6, 7, 2));
        p.setBrush(QColor(250, 220, 110));
        // Drawn after the folder body so the lighter lid covers its front, slanted from x 6..24 at
        // the top to 3..21 at the bottom.
        QPolygonF lid;
        lid << QPointF(6, 11) << QPointF(24, 11) << QPointF(21, 21) << QPointF(3, 21);
        p.drawPolygon(lid);
    } else if (name == QLatin1String("SftButtonSave")) {
        // A diskette.
        p.setBrush(QColor(50, 80, 160));
        p.drawRoundedRect(QRectF(4, 4, 18, 18), 2, 2);
        p.setBrush(QColor(235, 235, 235));
        p.drawRect(QRectF(8, 4, 10, 7));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(7, 14, 12, 8));
    } else if (name == QLatin1String("SftButtonBOF")) {
        // Beginning-of-file glyph: a bar at x 4..6, then two left-pointing arrowheads side by side
        // (x 6..14 and 14..22), all 12 pixels high from y 7.
        p.setBrush(kInk);
        p.drawRect(QRectF(4, 7, 2, 12));
        p.drawPolygon(triangle(6, 7, 8, 12, false));
        p.drawPolygon(triangle(14, 7, 8, 12, false));
    } else if (name == QLatin1String("SftButtonRecord")) {
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(QRectF(6, 6, 14, 14));
    } else if (name == QLatin1String("SftButtonStop")) {
        p.setBrush(kInk);
        p.drawRect(QRectF(7, 7, 12, 12));
    } else if (name == QLatin1String("SftButtonPlay")) {
        p.setBrush(QColor(0, 150, 0));
        p.drawPolygon(triangle(8, 6, 12, 14, true));
    } else if (name == QLatin1String("SftButtonFastForward")) {
        p.setBrush(kInk);
        // Two right-pointing arrowheads that touch at x = 13, each 9 wide and 12 high.
        p.drawPolygon(triangle(4, 7, 9, 12, true));
        p.drawPolygon(triangle(13, 7, 9, 12, true));
    } else if (name == QLatin1String("SftButtonExit")) {
        // A door, half open, and the way out.
        p.setBrush(QColor(150, 100, 50));
        p.drawRect(QRectF(4, 3, 12, 20));
        p.setBrush(QColor(0, 120, 0));
        // Arrow from the middle of the door out past its right edge: a 4-pixel shaft (y 11..15)
        // ending in a head whose tip is at (24, 13).
        QPainterPath arrow;
        arrow.moveTo(12, 11);
        arrow.lineTo(18, 11);
        arrow.lineTo(18, 8);
        arrow.lineTo(24, 13);
        arrow.lineTo(18, 18);
        arrow.lineTo(18, 15);
        arrow.lineTo(12, 15);
        arrow.closeSubpath();
        p.drawPath(arrow);
    }
    return pix;
}

// A 14 x 14 L-shaped mark drawn with a 3-pixel pen; square caps and mitred joins keep the corner
// sharp. Both marks share the bottom line; the right mark's upright is at x = 12, the left mark's
// at x = 2.
QPixmap cornerMark(bool right) {
    QPixmap pix(14, 14);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(QPen(QColor(0, 0, 160), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    if (right) {
        p.drawLine(QPointF(12, 2), QPointF(12, 12));
        p.drawLine(QPointF(2, 12), QPointF(12, 12));
    } else {
        p.drawLine(QPointF(2, 2), QPointF(2, 12));
        p.drawLine(QPointF(2, 12), QPointF(12, 12));
    }
    return pix;
}

} // namespace LoggerArt
