#include "diagram/AnalogMeter.h"

#include "platform/Geometry.h"
#include "ui/Fonts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// The scale's angles in degrees, counter-clockwise from the positive X axis (Y grows
// downward): the needle stands at 140 at zero and at 40 at full scale.
constexpr double kZeroAngle = 140;
constexpr double kFullAngle = 40;
// Pixels between the dial's border and its numbers: border, three clear pixels, and one for the
// glyphs' smoothed edges.
constexpr double kNumberClearance = 5;
// The value of pi the needle has always been turned with.
constexpr double kPi = 3.1415;

double px(double twips) {
    return twips / Geometry::kTwipsPerPixel;
}

QPointF onCircle(QPointF centre, double radius, double degrees) {
    const double r = degrees * M_PI / 180.0;
    return {centre.x() + radius * std::cos(r), centre.y() - radius * std::sin(r)};
}

// The dial: a cream face with the scale arc around the needle's pivot, ticks every 5 degrees,
// long ticks and numbers at the five divisions.
QPixmap dialPicture(QSize size, const QStringList& numbers) {
    // Opaque to its edges: a needle's move repaints the meter alone, not the window under it.
    QPixmap picture(size);
    QPainter p(&picture);
    const QRectF face = QRectF(picture.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient shade(face.topLeft(), face.bottomLeft());
    shade.setColorAt(0, QColor(255, 253, 242));
    shade.setColorAt(1, QColor(236, 232, 214));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(shade);
    p.drawRect(face);
    p.setRenderHint(QPainter::Antialiasing);

    const QPointF pivot(px(1124), px(1500));
    const double radius = px(1200);
    // A green band over the upper half of the scale.
    p.setPen(QPen(QColor(120, 190, 120), 3, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(
        QRectF(pivot.x() - radius + 2, pivot.y() - radius + 2, 2 * (radius - 2), 2 * (radius - 2)),
        int(kFullAngle * 16), int((90 - kFullAngle) * 16));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(pivot.x() - radius, pivot.y() - radius, 2 * radius, 2 * radius),
              int(kFullAngle * 16), int((kZeroAngle - kFullAngle) * 16));
    const int divisions = int(numbers.size()) - 1;
    const double major = divisions > 0 ? (kZeroAngle - kFullAngle) / divisions : 0;
    for (double a = kFullAngle; a <= kZeroAngle + 0.01; a += 5) {
        const bool isMajor = major > 0 && std::fmod(a - kFullAngle + 0.01, major) < 0.1;
        p.drawLine(onCircle(pivot, radius, a), onCircle(pivot, radius + (isMajor ? 6 : 3), a));
    }
    QFont small = Fonts::dialogFont(5.5);
    p.setFont(small);
    const QFontMetricsF fm(small);
    const QRectF clear =
        QRectF(picture.rect())
            .adjusted(kNumberClearance, kNumberClearance, -kNumberClearance, -kNumberClearance);
    for (int i = 0; i <= divisions; ++i) {
        const double a = kZeroAngle - i * major;
        const QSizeF line(fm.horizontalAdvance(numbers[i]), fm.height());
        // Outside the scale beside its long tick; at the scale's ends that place reaches over
        // the border, so the number moves along the scale toward its middle until it is clear.
        const double towardMiddle = a > 90 ? -1 : 1;
        QPointF at = onCircle(pivot, radius + 11, a);
        for (double b = a; std::abs(b - a) < major / 2; b += towardMiddle) {
            at = onCircle(pivot, radius + 11, b);
            if (clear.contains(QRectF(at - QPointF(line.width(), line.height()) / 2, line)))
                break;
        }
        p.drawText(QRectF(at.x() - 10, at.y() - 5, 20, 10), Qt::AlignCenter, numbers[i]);
    }
    return picture;
}

// The strip along the lower edge: a dark bevel.
QPixmap stripPicture(QSize size) {
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, QColor(110, 110, 110));
    shade.setColorAt(1, QColor(40, 40, 40));
    p.fillRect(picture.rect(), shade);
    return picture;
}

} // namespace

AnalogMeter::AnalogMeter(const Scale& scale, QWidget* parent) : QWidget(parent), scale_(scale) {
    const QSize size(Geometry::twipsToPixels(DesignWidth), Geometry::twipsToPixels(DesignHeight));
    // A container that resizes the meter leaves it at its design size.
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
    image1_ = dialPicture(size, scale_.numbers);
    image2_ = stripPicture(QSize(size.width(), Geometry::twipsToPixels(45)));

    label1_ = new QLabel(scale_.unit, this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setFont(Fonts::dialogFont(8.25, true));
    label1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label1_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label1_->setGeometry(Geometry::twipsToPixels(scale_.unitPlace.left()),
                         Geometry::twipsToPixels(scale_.unitPlace.top()),
                         Geometry::twipsToPixels(scale_.unitPlace.width()),
                         Geometry::twipsToPixels(scale_.unitPlace.height()));
}

void AnalogMeter::Reset() {
    if (!line1_.Visible)
        return;
    line1_.Visible = false;
    update(needleBounds());
}

void AnalogMeter::setValue(double value) {
    value_ = value;
    const QRect before = line1_.Visible ? needleBounds() : QRect();
    const double degrees =
        kZeroAngle - std::abs(kFullAngle - kZeroAngle) * value / (scale_.fullValue - 0.0);
    const double radians = degrees * kPi / 180.0;
    const double length = std::hypot(line1_.X2 - line1_.X1, line1_.Y2 - line1_.Y1);
    line1_.X2 = line1_.X1 + length * std::cos(radians);
    line1_.Y2 = line1_.Y1 - length * std::sin(radians);
    line1_.Visible = true;
    // Only what the needle left and what it covers now is painted again.
    update(before.united(needleBounds()));
}

QRect AnalogMeter::needleBounds() const {
    const QRectF r =
        QRectF(QPointF(px(line1_.X1), px(line1_.Y1)), QPointF(px(line1_.X2), px(line1_.Y2)))
            .normalized();
    return r.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(rect());
}

void AnalogMeter::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRegion(event->region());
    p.drawPixmap(0, 0, image1_);
    p.drawPixmap(0, Geometry::twipsToPixels(900), image2_);
    if (!line1_.Visible)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(170, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(px(line1_.X1), px(line1_.Y1)), QPointF(px(line1_.X2), px(line1_.Y2)));
}
