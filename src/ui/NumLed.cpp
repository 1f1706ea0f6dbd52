/*
 * Draws a fixed-pitch seven-segment readout. setText, setColor and setCells store their value and
 * schedule a repaint. paintEvent turns the text into cells with ledCells, pads them on the left up
 * to the cell count, and draws each cell as a digit, a minus, a colon or a blank, followed by its
 * decimal-point dot. Unlit segments and dots are painted in a dim shade of the lit colour, so the
 * outline of every digit stays visible. sizeHint counts cells the same way paintEvent does, at 14
 * pixels per cell plus 8.
 */
#include "ui/NumLed.h"

#include <QPainter>
#include <QPainterPath>
#include <vector>

namespace {

// paintEvent fills the whole widget with this first; the widget is marked opaque, so this fill
// must cover every pixel.
const QColor kFace(16, 16, 16);

// Segments a to g of each digit, as bits 0 to 6.
constexpr unsigned char kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
// Only bit 6 is set, which is the middle segment, the last entry of drawDigit's array.
constexpr unsigned char kMinus = 0x40;

// One segment as a hexagon from `a` to `b` of thickness `t`.
QPolygonF segment(QPointF a, QPointF b, double t) {
    // Segments are only ever axis-aligned: equal y means horizontal, and anything else is built as
    // vertical.
    const bool horizontal = a.y() == b.y();
    const double h = t / 2;
    QPolygonF poly;
    if (horizontal) {
        // The pointed tips sit half a thickness in from a and b, and the flat sides start a full
        // thickness in, so neighbouring segments meet at a corner without overlapping. For
        // example, a=(10,5), b=(30,5), t=4 gives tips at x=12 and 28 and flat sides from 14 to 26,
        // 2 pixels above and below.
        poly << QPointF(a.x() + h, a.y()) << QPointF(a.x() + t, a.y() - h)
             << QPointF(b.x() - t, b.y() - h) << QPointF(b.x() - h, b.y())
             << QPointF(b.x() - t, b.y() + h) << QPointF(a.x() + t, a.y() + h);
    } else {
        // This is the same shape turned upright, with the insets taken along y.
        poly << QPointF(a.x(), a.y() + h) << QPointF(a.x() + h, a.y() + t)
             << QPointF(b.x() + h, b.y() - t) << QPointF(b.x(), b.y() - h)
             << QPointF(b.x() - h, b.y() - t) << QPointF(a.x() - h, a.y() + t);
    }
    return poly;
}

void drawDigit(QPainter& p, const QRectF& cell, unsigned char bits, const QColor& on,
               const QColor& off) {
    // The thickness is 16% of the cell width and never less than 2 pixels; a 20-pixel cell gives
    // 3.2.
    const double t = std::max(2.0, cell.width() * 0.16);
    // The segment ends are inset one thickness from the cell so the bevelled tips stay inside it.
    const double l = cell.left() + t, r = cell.right() - t;
    const double top = cell.top() + t, bottom = cell.bottom() - t;
    const double mid = (top + bottom) / 2;
    // The array order matches the bit numbers: top, upper right, lower right, bottom, lower left,
    // upper left, middle.
    const QPolygonF segs[7] = {
        segment({l, top}, {r, top}, t),    segment({r, top}, {r, mid}, t),
        segment({r, mid}, {r, bottom}, t), segment({l, bottom}, {r, bottom}, t),
        segment({l, mid}, {l, bottom}, t), segment({l, top}, {l, mid}, t),
        segment({l, mid}, {r, mid}, t),
    };
    for (int s = 0; s < 7; ++s) {
        // Every segment is painted, either in the lit colour or in the off colour.
        p.setBrush((bits >> s) & 1 ? on : off);
        p.drawPolygon(segs[s]);
    }
}

} // namespace

NumLed::NumLed(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rect itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void NumLed::setText(const QString& text) {
    // An unchanged text causes no repaint.
    if (text == text_)
        return;
    text_ = text;
    update();
}

void NumLed::setColor(const QColor& color) {
    // An invalid colour is ignored and the previous one is kept.
    if (!color.isValid() || color == color_)
        return;
    color_ = color;
    update();
}

void NumLed::setCells(int cells) {
    // A negative count becomes 0, meaning the text alone sets the width. This setter repaints even
    // when the value is unchanged.
    cells_ = std::max(0, cells);
    update();
}

namespace {

// The cells a text takes: a decimal point lights the corner of the cell before it.
struct LedCell {
    // A blank is the default, so padding cells and lone points draw as empty digits.
    QChar c = QLatin1Char(' ');
    bool point = false;
};

// A point joins the previous cell unless that cell already has one; a leading point, or a second
// point in a row, gets a blank cell of its own. For example, "1.5" gives two cells ('1' with a
// point, then '5'), and "1..5" gives three ('1' with a point, a blank with a point, then '5').
std::vector<LedCell> ledCells(const QString& text) {
    std::vector<LedCell> cells;
    for (QChar c : text) {
        if (c == QLatin1Char('.') && !cells.empty() && !cells.back().point) {
            cells.back().point = true;
        } else if (c == QLatin1Char('.')) {
            cells.push_back({QLatin1Char(' '), true});
        } else {
            cells.push_back({c, false});
        }
    }
    return cells;
}

} // namespace

QSize NumLed::sizeHint() const {
    // With cells_ 0 and the text "12:30", there are 5 cells, giving 5*14+8 = 78 by 28.
    return QSize(std::max({1, cells_, int(ledCells(text_).size())}) * 14 + 8, 28);
}

void NumLed::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kFace);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Each channel of the off colour is 18% of the lit colour plus 0.06; pure green (0,1,0) gives
    // (0.06, 0.24, 0.06).
    const QColor off = QColor::fromRgbF(color_.redF() * 0.18 + 0.06, color_.greenF() * 0.18 + 0.06,
                                        color_.blueF() * 0.18 + 0.06);
    // Fixed pitch: every character but a decimal point takes one cell of the same width.
    std::vector<LedCell> text = ledCells(text_);
    // There is at least one cell, and a text longer than cells_ widens the display instead of
    // being cut.
    const int cells = std::max({1, cells_, int(text.size())});
    // The difference cannot be negative because cells is at least text.size().
    text.insert(text.begin(), size_t(cells) - text.size(), LedCell{}); // right-aligned
    const double margin = 4;
    const double pitch = (width() - 2 * margin) / cells;
    const double height = this->height() - 2 * margin;
    // The digit width is bounded by both the pitch and the height, so digits keep their
    // proportions in a very wide or very tall widget.
    const double digitWidth = std::min(pitch * 0.7, height * 0.55);
    const double dot = std::max(2.0, digitWidth * 0.2);
    for (int k = 0; k < cells; ++k) {
        const QChar c = text[size_t(k)].c;
        // The digit and its dot are centred together within the cell's pitch.
        const double x = margin + k * pitch + (pitch - digitWidth - dot) / 2;
        const QRectF cell(x, margin, digitWidth, height);
        if (c.isDigit())
            drawDigit(p, cell, kDigits[c.digitValue()], color_, off);
        else if (c == QLatin1Char('-'))
            drawDigit(p, cell, kMinus, color_, off);
        else if (c == QLatin1Char(':')) {
            // A colon is two lit dots at 30% and 70% of the height, with no off segments behind
            // them.
            p.setBrush(color_);
            const double cx = cell.center().x() - dot / 2;
            p.drawEllipse(QRectF(cx, cell.top() + height * 0.3, dot, dot));
            p.drawEllipse(QRectF(cx, cell.top() + height * 0.7 - dot, dot, dot));
        } else
            drawDigit(p, cell, 0, color_, off);
        // A point dot is drawn for every cell, lit only when the cell carries a point, just right
        // of the digit's lower corner.
        p.setBrush(text[size_t(k)].point ? color_ : off);
        p.drawEllipse(QRectF(cell.right() + dot * 0.4, cell.bottom() - dot, dot, dot));
    }
}
