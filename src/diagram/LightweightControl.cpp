/*
 * Draws a line and a family of rectangle-based shapes through a DiagramCanvas instead of through
 * widgets of their own. Their geometry stays in twips and is turned into pixels only to paint them
 * or to bound a repaint. Each control registers with its canvas when created and leaves it when
 * destroyed. Property setters bracket every change with changing() and changed(): the first
 * records the pixels the control covered, and the second has the canvas repaint those together
 * with what it covers now, so a move or restyle leaves no trail.
 */
#include "diagram/LightweightControl.h"

#include "diagram/DiagramCanvas.h"
#include "diagram/DiagramPens.h"
#include "platform/Geometry.h"
#include "ui/Colors.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

int px(float twips) {
    return Geometry::twipsToPixels(twips);
}

} // namespace

// The canvas is the QObject parent and also keeps the control in its paint list, so controls are
// painted in the order they are created.
LightweightControl::LightweightControl(DiagramCanvas* canvas, const QString& name)
    : QObject(canvas), canvas_(canvas) {
    setObjectName(name);
    canvas_->add(this);
}

LightweightControl::~LightweightControl() {
    // canvas_ is null when the canvas itself is deleting this control, and then the canvas is not
    // touched. Otherwise the area recorded by the last change is repainted so the shape
    // disappears.
    if (canvas_) {
        canvas_->remove(this);
        if (visible_)
            canvas_->invalidate(before_);
    }
}

void LightweightControl::changing() {
    // A hidden control covers nothing, so its old area is empty and only the new one is repainted.
    before_ = visible_ ? PixelBounds() : QRect();
}

void LightweightControl::changed() {
    if (!canvas_)
        return;
    const QRect now = visible_ ? PixelBounds() : QRect();
    // before_ keeps the area now covered, which the destructor repaints.
    canvas_->invalidate(before_.united(now));
    before_ = now;
}

void LightweightControl::setVisible(bool on) {
    if (on == visible_)
        return;
    changing();
    visible_ = on;
    // PixelBounds does not depend on visibility, so this one rectangle is both where a hidden
    // control was and where a shown one appears.
    if (canvas_)
        canvas_->invalidate(PixelBounds());
}

void LightweightControl::setBorderColor(long color) {
    changing();
    borderColor_ = color;
    changed();
}

void LightweightControl::setBorderStyle(short style) {
    changing();
    borderStyle_ = style;
    changed();
}

void LightweightControl::setBorderWidth(short pixels) {
    changing();
    borderWidth_ = std::max<short>(1, pixels);
    changed();
}

// ---- Line ------------------------------------------------------------------------------------

LineControl::LineControl(DiagramCanvas* canvas, const QString& name)
    : LightweightControl(canvas, name) {}

void LineControl::setX1(float twips) {
    setLine(twips, y1_, x2_, y2_);
}
void LineControl::setY1(float twips) {
    setLine(x1_, twips, x2_, y2_);
}
void LineControl::setX2(float twips) {
    setLine(x1_, y1_, twips, y2_);
}
void LineControl::setY2(float twips) {
    setLine(x1_, y1_, x2_, twips);
}

void LineControl::setLine(float x1, float y1, float x2, float y2) {
    changing();
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    changed();
}

QRect LineControl::PixelBounds() const {
    const int grow = BorderWidth() + 1;
    // The rectangle of the end points grows by the pen width plus one pixel on each side, which
    // leaves room for a wide pen's square caps.
    return QRect(QPoint(px(x1_), px(y1_)), QPoint(px(x2_), px(y2_)))
        .normalized()
        .adjusted(-grow, -grow, grow, grow);
}

void LineControl::Paint(QPainter& p) const {
    if (BorderStyle() == 0)
        return;
    // Style codes of a line control: 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot,
    // 5 dash-dot-dot, 6 inside solid; the drawing pen counts from 0 solid.
    const short penStyle = BorderStyle() == 6 ? 0 : short(BorderStyle() - 1);
    p.setPen(DiagramPens::pen(BorderColor(), BorderWidth(), penStyle));
    p.drawLine(QPoint(px(x1_), px(y1_)), QPoint(px(x2_), px(y2_)));
}

// ---- Shape -----------------------------------------------------------------------------------

ShapeControl::ShapeControl(DiagramCanvas* canvas, const QString& name)
    : LightweightControl(canvas, name) {}

void ShapeControl::setLeft(float twips) {
    Move(twips, top_, width_, height_);
}
void ShapeControl::setTop(float twips) {
    Move(left_, twips, width_, height_);
}
void ShapeControl::setWidth(float twips) {
    Move(left_, top_, twips, height_);
}
void ShapeControl::setHeight(float twips) {
    Move(left_, top_, width_, twips);
}

void ShapeControl::Move(float left, float top, float width, float height) {
    changing();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    changed();
}

void ShapeControl::setShape(short kind) {
    changing();
    shape_ = kind;
    changed();
}
void ShapeControl::setBackStyle(short style) {
    changing();
    backStyle_ = style;
    changed();
}
void ShapeControl::setBackColor(long color) {
    changing();
    backColor_ = color;
    changed();
}
void ShapeControl::setFillStyle(short style) {
    changing();
    fillStyle_ = style;
    changed();
}
void ShapeControl::setFillColor(long color) {
    changing();
    fillColor_ = color;
    changed();
}

QRect ShapeControl::outline() const {
    QRect r(px(left_), px(top_), px(width_), px(height_));
    // Square, circle and rounded square take the shorter side and are centred in the box: 100 x 60
    // pixels at (0, 0) give a 60-pixel square at (20, 0).
    if (shape_ == Square || shape_ == Circle || shape_ == RoundedSquare) {
        const int side = std::min(r.width(), r.height());
        r = QRect(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
    }
    return r;
}

QRect ShapeControl::PixelBounds() const {
    // Covers the whole box plus a pixel on each side, which also takes in the outline of a centred
    // square.
    return QRect(px(left_), px(top_), px(width_), px(height_)).adjusted(-1, -1, 1, 1);
}

void ShapeControl::Paint(QPainter& p) const {
    const QRect r = outline();
    if (r.isEmpty())
        return;
    QPainterPath path;
    const bool rounded = shape_ == RoundedRectangle || shape_ == RoundedSquare;
    const bool oval = shape_ == Oval || shape_ == Circle;
    const QRectF inner(r.left(), r.top(), r.width(), r.height());
    if (oval)
        path.addEllipse(inner);
    else if (rounded)
        path.addRoundedRect(inner, std::min(r.width(), r.height()) / 6.0,
                            std::min(r.width(), r.height()) / 6.0);
    else
        path.addRect(inner);

    // Back style 1 paints the back colour under the fill pattern.
    if (backStyle_ == 1)
        p.fillPath(path, Colors::fromColorRef(backColor_));
    if (fillStyle_ != 1) {
        // Indexed by fill style: 0 solid, 1 transparent (already skipped), 2 horizontal, 3
        // vertical, 4 and 5 the two diagonals, 6 cross and 7 diagonal cross. Any other value
        // paints no fill.
        static const Qt::BrushStyle patterns[] = {
            Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
            Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const Qt::BrushStyle style =
            fillStyle_ >= 0 && fillStyle_ <= 7 ? patterns[fillStyle_] : Qt::NoBrush;
        if (style != Qt::NoBrush)
            p.fillPath(path, QBrush(Colors::fromColorRef(fillColor_), style));
    }
    if (BorderStyle() == 0)
        return;
    const int w = BorderWidth();
    const QColor border = Colors::fromColorRef(BorderColor());
    // Wide pens draw solid anyway, so a plain rectangle with a wide or solid border is filled as
    // four bands inside its edges instead of stroked.
    if (!oval && !rounded && (w > 1 || BorderStyle() == 1 || BorderStyle() == 6)) {
        // A solid border lies inside the shape's rectangle, in whole pixels.
        const int bw = std::min({w, r.width(), r.height()});
        // bw is capped by the shape's size, so a 5-pixel border on a 3-pixel-high shape fills the
        // whole shape; the bands overlap at the corners.
        p.fillRect(QRect(r.left(), r.top(), r.width(), bw), border);
        p.fillRect(QRect(r.left(), r.bottom() - bw + 1, r.width(), bw), border);
        p.fillRect(QRect(r.left(), r.top(), bw, r.height()), border);
        p.fillRect(QRect(r.right() - bw + 1, r.top(), bw, r.height()), border);
        return;
    }
    const short penStyle = BorderStyle() == 6 ? 0 : short(BorderStyle() - 1);
    p.setPen(DiagramPens::pen(BorderColor(), w, penStyle));
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen, a rectangle one pixel smaller keeps the stroke on the outline's own
    // edge pixels.
    if (oval)
        p.drawEllipse(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
    else if (rounded)
        p.drawRoundedRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1),
                          std::min(r.width(), r.height()) / 6.0,
                          std::min(r.width(), r.height()) / 6.0);
    else
        p.drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
}
