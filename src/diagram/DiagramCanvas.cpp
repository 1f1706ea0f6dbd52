/*
 * Drawing calls are recorded as operations in twips and replayed in the surface's paint event,
 * which an event filter takes over. Each call copies the pen width and style in force into its
 * operation, so a later pen change leaves earlier lines as they were, and each call asks for a
 * repaint of the whole surface. The replay turns every operation into whole pixels, then paints
 * the lightweight controls over it in the order they registered through add.
 */
#include "diagram/DiagramCanvas.h"

#include "diagram/DiagramPens.h"
#include "diagram/LightweightControl.h"
#include "platform/Geometry.h"
#include "ui/Colors.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

int px(float twips) {
    return Geometry::twipsToPixels(twips);
}

} // namespace

namespace DiagramPens {

// Widths below 1 become 1. Codes other than 1 to 5, 6 among them, give a solid line, and code 5
// stays invisible at any width.
QPen pen(long color, int width, short style) {
    QPen p(Colors::fromColorRef(color));
    p.setWidth(width < 1 ? 1 : width);
    p.setCapStyle(Qt::SquareCap);
    p.setJoinStyle(Qt::MiterJoin);
    Qt::PenStyle s = Qt::SolidLine;
    switch (style) {
    case 1:
        s = Qt::DashLine;
        break;
    case 2:
        s = Qt::DotLine;
        break;
    case 3:
        s = Qt::DashDotLine;
        break;
    case 4:
        s = Qt::DashDotDotLine;
        break;
    case 5:
        s = Qt::NoPen;
        break;
    default:
        break;
    }
    // Wide pens are solid, as the platform drew them.
    if (width > 1 && s != Qt::NoPen)
        s = Qt::SolidLine;
    p.setStyle(s);
    return p;
}

} // namespace DiagramPens

DiagramCanvas::DiagramCanvas(QWidget* surface) : QObject(surface), surface_(surface) {
    setObjectName(QStringLiteral("DiagramCanvas"));
    surface_->installEventFilter(this);
}

DiagramCanvas::~DiagramCanvas() {
    // The list is copied and cleared first, and each control loses its canvas pointer. Its
    // destructor then neither removes it from the list being walked nor asks the surface for a
    // repaint.
    const auto controls = controls_;
    controls_.clear();
    for (LightweightControl* c : controls) {
        c->canvas_ = nullptr;
        delete c;
    }
}

void DiagramCanvas::Cls() {
    ops_.clear();
    currentX_ = 0;
    currentY_ = 0;
    invalidate();
}

void DiagramCanvas::record(const Op& op) {
    ops_.push_back(op);
    invalidate();
}

void DiagramCanvas::Line(float x1, float y1, float x2, float y2, long color) {
    record({Op::Line, x1, y1, x2, y2, color, drawWidth_, drawStyle_});
    currentX_ = x2;
    currentY_ = y2;
}

void DiagramCanvas::LineTo(float x2, float y2, long color) {
    Line(currentX_, currentY_, x2, y2, color);
}

void DiagramCanvas::Box(float x1, float y1, float x2, float y2, long color) {
    record({Op::Box, x1, y1, x2, y2, color, drawWidth_, drawStyle_});
    currentX_ = x2;
    currentY_ = y2;
}

void DiagramCanvas::FilledBox(float x1, float y1, float x2, float y2, long color) {
    record({Op::FilledBox, x1, y1, x2, y2, color, drawWidth_, drawStyle_});
    currentX_ = x2;
    currentY_ = y2;
}

void DiagramCanvas::paint(QPainter& p, const QRect& clip) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(clip);
    for (const Op& op : ops_) {
        const QPoint a(px(op.x1), px(op.y1));
        const QPoint b(px(op.x2), px(op.y2));
        switch (op.kind) {
        case Op::Line:
            p.setPen(DiagramPens::pen(op.color, op.width, op.style));
            p.drawLine(a, b);
            break;
        case Op::Box: {
            // Outline through both corners: a stroked QRect covers its size plus the pen.
            const QRect r = QRect(a, b).normalized();
            p.setPen(DiagramPens::pen(op.color, op.width, op.style));
            p.setBrush(Qt::NoBrush);
            // Corners (10, 10) and (20, 15) give an 11 x 6 rectangle, drawn as 10 x 5, whose
            // one-pixel outline covers columns 10 to 20 and rows 10 to 15.
            p.drawRect(QRect(r.topLeft(), QSize(r.width() - 1, r.height() - 1)));
            break;
        }
        case Op::FilledBox:
            p.fillRect(QRect(a, b).normalized(), Colors::fromColorRef(op.color));
            break;
        }
    }
    for (const LightweightControl* c : controls_) {
        // Controls outside the repainted area are skipped; the rest are painted in list order,
        // later ones on top.
        if (c->Visible() && c->PixelBounds().intersects(clip))
            c->Paint(p);
    }
    p.restore();
}

void DiagramCanvas::invalidate(const QRect& pixels) {
    // An empty rectangle, such as a hidden control's bounds, asks for no repaint.
    if (!pixels.isEmpty())
        surface_->update(pixels);
}

void DiagramCanvas::invalidate() {
    surface_->update();
}

bool DiagramCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface_ && event->type() == QEvent::Paint) {
        QPainter painter(surface_);
        paint(painter, static_cast<QPaintEvent*>(event)->rect());
        // Returning true keeps the surface's own paintEvent from running. Its child widgets still
        // paint after it, over the recording.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DiagramCanvas::add(LightweightControl* control) {
    controls_.append(control);
}

void DiagramCanvas::remove(LightweightControl* control) {
    controls_.removeAll(control);
}
