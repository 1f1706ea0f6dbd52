/*
 * Draws the hysteresis picture and hosts its distance label. Both transition pictures are rendered
 * once in the constructor into two picture boxes. paintEvent copies whichever one setHType
 * selects, and the label, a child widget, paints over it. A click is a left press paired with a
 * left release inside the control.
 */
#include "diagram/ctlHysterisis.h"

#include "diagram/PictureBox.h"
#include "platform/Geometry.h"
#include "ui/MyLabel.h"
#include "ui/Twips.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr int kWidth = 150; // pixels
constexpr int kHeight = 75;
constexpr double kLabelLeft = 480; // twips
constexpr double kLabelTop = 480;

const QColor kGround(224, 224, 224);
const QColor kLevel(0, 0, 255);
const QColor kOn(0, 150, 0);
const QColor kOff(210, 0, 0);

// The head is a filled triangle 6 pixels long and 7 wide, pointing from `from` to `tip`; n is the
// unit normal that sets its half-width.
void arrowHead(QPainter& p, QPointF tip, QPointF from, const QColor& colour) {
    const QPointF d = tip - from;
    const double length = std::hypot(d.x(), d.y());
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    const QPointF base = tip - u * 6;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(base + n * 3.5);
    head.lineTo(base - n * 3.5);
    head.closeSubpath();
    p.fillPath(head, colour);
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, bool bothEnds = false) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap));
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const QPointF u = d / length;
    // The shaft stops 5 pixels short of each headed end, so the flat-capped 2-pixel line stays
    // under the point of the head.
    p.drawLine(bothEnds ? from + u * 5 : from, to - u * 5);
    arrowHead(p, to, from, colour);
    if (bothEnds)
        arrowHead(p, from, to, colour);
}

} // namespace

QPixmap ctlHysterisis::Picture(bool farther) {
    QPixmap picture(kWidth, kHeight);
    picture.fill(kGround);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn in the closer order; the farther order is its mirror image.
    if (farther)
        p.setTransform(QTransform(-1, 0, 0, 1, kWidth, 0));
    const double upper = 14, lower = 62, leftX = 24, rightX = 126;
    p.setPen(QPen(kLevel, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(6, lower), QPointF(rightX, lower));
    p.drawLine(QPointF(leftX, upper), QPointF(kWidth - 6, upper));
    arrow(p, QPointF(leftX, lower), QPointF(leftX, upper), kOn);    // switching on
    arrow(p, QPointF(rightX, upper), QPointF(rightX, lower), kOff); // switching off
    // The hysteresis width, just below the distance text.
    arrow(p, QPointF(leftX + 4, 52), QPointF(rightX - 4, 52), Qt::black, true);
    // The frame is drawn unmirrored and without antialiasing, so its one-pixel edges at 0 and 149
    // stay sharp.
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, kWidth - 1, kHeight - 1);
    return picture;
}

ctlHysterisis::ctlHysterisis(QWidget* parent) : QWidget(parent) {
    // 150 x 75 pixels agrees with FixedWidth and FixedHeight (2250 x 1125 twips) only at 15 twips
    // per pixel.
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::ClickFocus);
    setProperty("ControlKind", 18);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 255));
    setPalette(pal);
    setAutoFillBackground(true);

    PicOnCloser = new PictureBox(this);
    PicOnCloser->setObjectName(QStringLiteral("PicOnCloser"));
    PicOnCloser->setPicture(Picture(false));
    // A left of 6600 twips lies beyond the control's 2250-twip width, so the box holds its picture
    // without being seen.
    PicOnCloser->setLeft(6600);
    PicOnCloser->setTop(840);
    picOnFarther = new PictureBox(this);
    picOnFarther->setObjectName(QStringLiteral("picOnFarther"));
    picOnFarther->setPicture(Picture(true));
    picOnFarther->setLeft(6600);
    picOnFarther->setTop(2280);

    lblDistance = new MyLabel(this);
    lblDistance->setObjectName(QStringLiteral("lblDistance"));
    MyLabel::Settings s;
    s.BackStyle = 0;
    s.Alignment = 2;
    s.Caption = QString();
    lblDistance->Load(s);
    Twips::place(lblDistance, kLabelLeft, kLabelTop, 1245, 195);
    // The text passes mouse presses on to the control: a click on it is the control's click.
}

float ctlHysterisis::LabelLeft() const {
    return lblDistance->MyLeft();
}

float ctlHysterisis::LabelTop() const {
    return lblDistance->MyTop();
}

void ctlHysterisis::setDistance(const QString& text) {
    lblDistance->setCaption(text);
}

QString ctlHysterisis::Distance() const {
    return lblDistance->Caption();
}

void ctlHysterisis::setHType(bool farther) {
    // Returning when nothing changed avoids a needless repaint.
    if (farther_ == farther)
        return;
    farther_ = farther;
    update();
}

void ctlHysterisis::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The pixmap is the same size as the control, so it covers the whole palette fill.
    p.drawPixmap(0, 0, (farther_ ? picOnFarther : PicOnCloser)->Picture());
}

void ctlHysterisis::mousePressEvent(QMouseEvent* event) {
    // Any other button clears the pending press, so a right press followed by a left release is no
    // click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ctlHysterisis::mouseReleaseEvent(QMouseEvent* event) {
    // The release must be the left button, follow a left press and fall inside the control;
    // dragging out before releasing cancels the click.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    // Cleared on every release, click or not.
    pressed_ = false;
    event->accept();
    if (click)
        Q_EMIT Click();
}

void ctlHysterisis::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    Q_EMIT LostFocus();
}
