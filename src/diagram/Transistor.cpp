#include "diagram/Transistor.h"

#include "platform/Geometry.h"
#include "ui/Fonts.h"
#include "ui/modSetControlStyles.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// A transistor symbol: base from the left, collector up, emitter down for NPN (arrow out of
// the base) and up for PNP (arrow into the base). Switched on, the path through it is green.
QPixmap transistorPicture(QSize size, bool npn, bool on) {
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    const QPointF centre(w * 0.55, h * 0.5);
    const double r = w * 0.34;
    const QColor lit(0, 160, 0);
    const QColor dark(40, 40, 40);
    const QColor path = on ? lit : dark;

    p.setPen(QPen(dark, 1.2));
    p.setBrush(on ? QColor(200, 245, 200) : QColor(245, 245, 245));
    p.drawEllipse(centre, r, r);

    const double baseX = centre.x() - r * 0.35;
    const double leadX = centre.x() + r * 0.45;
    // Base lead and bar.
    p.setPen(QPen(dark, 1.5));
    p.drawLine(QPointF(2, centre.y()), QPointF(baseX, centre.y()));
    p.setPen(QPen(dark, 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(baseX, centre.y() - r * 0.6), QPointF(baseX, centre.y() + r * 0.6));
    // Upper and lower leads, out to the picture's edges.
    const QPointF upperIn(baseX, centre.y() - r * 0.3);
    const QPointF upperOut(leadX, centre.y() - r * 0.8);
    const QPointF lowerIn(baseX, centre.y() + r * 0.3);
    const QPointF lowerOut(leadX, centre.y() + r * 0.8);
    p.setPen(QPen(path, on ? 2.0 : 1.5));
    p.drawLine(upperIn, upperOut);
    p.drawLine(upperOut, QPointF(leadX, 2));
    p.drawLine(lowerIn, lowerOut);
    p.drawLine(lowerOut, QPointF(leadX, h - 2));

    // The emitter's arrow: NPN on the lower lead pointing out, PNP on the upper lead pointing in.
    const QPointF from = npn ? lowerIn : upperOut;
    const QPointF to = npn ? lowerOut : upperIn;
    const QPointF dir = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF normal(-dir.y(), dir.x());
    const QPointF tip = from + (to - from) * 0.85;
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(tip - dir * 5 + normal * 2.8);
    arrow.lineTo(tip - dir * 5 - normal * 2.8);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(path);
    p.drawPath(arrow);

    p.setPen(dark);
    p.setFont(Fonts::dialogFont(5.5, true));
    p.drawText(QRectF(1, h - 13, w * 0.5, 11), Qt::AlignLeft | Qt::AlignVCenter,
               npn ? QStringLiteral("NPN") : QStringLiteral("PNP"));
    return picture;
}

QLabel* makePicture(QWidget* parent, const char* name, bool npn, bool on) {
    const QSize size(Geometry::twipsToPixels(Transistor::DesignWidth),
                     Geometry::twipsToPixels(Transistor::DesignHeight));
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    // A single border around the picture.
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setLineWidth(1);
    picture->setScaledContents(true);
    picture->setPixmap(transistorPicture(size - QSize(2, 2), npn, on));
    picture->setGeometry(QRect(QPoint(0, 0), size));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->hide();
    return picture;
}

} // namespace

Transistor::Transistor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Transistor"));
    setProperty("ControlKind", int(modSetControlStyles::KindTransistor));
    imgPNPOn = makePicture(this, "imgPNPOn", false, true);
    imgPNPOff = makePicture(this, "imgPNPOff", false, false);
    imgNPNOn = makePicture(this, "imgNPNOn", true, true);
    imgNPNOff = makePicture(this, "imgNPNOff", true, false);
    // The control is the size of its pictures, whatever its container asks.
    setFixedSize(imgPNPOn->size());
    ShowPicture();
}

void Transistor::setEnabled(bool on) {
    enabled_ = on;
    ShowPicture();
}

void Transistor::setTranType(int32_t type) {
    tranType_ = type;
    ShowPicture();
}

void Transistor::setState(int32_t state) {
    state_ = state;
    ShowPicture();
}

void Transistor::ShowPicture() {
    QLabel* shown = nullptr;
    if (!enabled_) {
        for (QLabel* picture : {imgPNPOn, imgPNPOff, imgNPNOn, imgNPNOff})
            picture->hide();
        return;
    }
    if ((tranType_ != 0 && tranType_ != 1) || (state_ != 0 && state_ != 1))
        return; // an unknown type or state keeps the picture shown
    if (tranType_ == 0)
        shown = state_ == 0 ? imgPNPOn : imgPNPOff;
    else
        shown = state_ == 0 ? imgNPNOn : imgNPNOff;
    // Show the new picture before hiding the old one, so nothing blinks in between.
    shown->show();
    for (QLabel* picture : {imgPNPOn, imgPNPOff, imgNPNOn, imgNPNOff}) {
        if (picture != shown)
            picture->hide();
    }
}

void Transistor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QLabel* picture : {imgPNPOn, imgPNPOff, imgNPNOn, imgNPNOff})
        picture->move(0, 0);
}
