/*
 * Animates a transfer between two of three spaces, Workspace, Sensor and File, as a row of dots
 * between two end icons. Start picks the end icons and the moving icon from the first letters of
 * source and destination, then starts Timer1. Each tick colours the next dot and moves the icon
 * over it; then all dots turn green, and after a pause the timer stops and Done is emitted. The
 * three space pictures live in hidden labels that serve only as sources to copy from.
 */
#include "diagram/XferProgress.h"

#include "platform/Geometry.h"
#include "ui/Colors.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

namespace {

int px(double twips) {
    return Geometry::twipsToPixels(twips);
}

// Dot colours: white not yet reached, blue passed, green once the icon has arrived.
const QColor kAhead(255, 255, 255);
const QColor kPassed(0, 0, 255);
const QColor kArrived(0, 255, 0);

// The three spaces' pictures, 32 x 32 pixels.

// The Workspace: a sheet with lines and a pencil across it.
QPixmap workspacePicture() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(255, 255, 250));
    p.drawRect(QRectF(5.5, 2.5, 18, 26));
    p.setPen(QPen(QColor(120, 150, 200), 1));
    for (int y = 8; y <= 24; y += 4)
        p.drawLine(QPointF(8, y + 0.5), QPointF(21, y + 0.5));
    p.translate(16, 18);
    p.rotate(-45);
    p.setPen(QPen(QColor(90, 60, 0), 1));
    p.setBrush(QColor(240, 190, 40));
    p.drawRect(QRectF(-3, -14, 6, 20));
    QPainterPath tip;
    tip.moveTo(-3, 6);
    tip.lineTo(3, 6);
    tip.lineTo(0, 11);
    tip.closeSubpath();
    p.setBrush(QColor(230, 200, 160));
    p.drawPath(tip);
    return picture;
}

// The Sensor: a sensor housing sending sound waves to the right.
QPixmap sensorPicture() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient metal(0, 8, 0, 24);
    metal.setColorAt(0, QColor(210, 210, 215));
    metal.setColorAt(0.5, QColor(150, 150, 160));
    metal.setColorAt(1, QColor(90, 90, 100));
    p.setPen(QPen(QColor(50, 50, 50), 1));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(2.5, 9.5, 16, 13), 2, 2);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(18.5, 11.5, 2, 9));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 120, 200), 1.5));
    for (int i = 0; i < 3; ++i) {
        const double r = 5 + 4 * i;
        p.drawArc(QRectF(20 - r, 16 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    }
    return picture;
}

// The File: a diskette.
QPixmap filePicture() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.moveTo(3.5, 3.5);
    body.lineTo(24.5, 3.5);
    body.lineTo(28.5, 7.5);
    body.lineTo(28.5, 28.5);
    body.lineTo(3.5, 28.5);
    body.closeSubpath();
    p.setPen(QPen(QColor(20, 30, 60), 1));
    p.setBrush(QColor(50, 80, 160));
    p.drawPath(body);
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(8.5, 3.5, 14, 9));
    p.setBrush(QColor(50, 80, 160));
    p.drawRect(QRectF(17.5, 5.5, 3, 5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 16.5, 19, 12));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int y = 20; y <= 26; y += 3)
        p.drawLine(QPointF(9, y + 0.5), QPointF(23, y + 0.5));
    return picture;
}

// Every geometry value is converted from twips on its own; the border draws the box around the end
// icons, while the moving icon and the source pictures have none.
QLabel* makeIcon(QWidget* parent, const char* name, int left, int top, int size, bool border) {
    auto* icon = new QLabel(parent);
    icon->setObjectName(QString::fromLatin1(name));
    icon->setScaledContents(true);
    if (border) {
        icon->setFrameStyle(QFrame::Box | QFrame::Plain);
        icon->setLineWidth(1);
    }
    icon->setGeometry(px(left), px(top), px(size), px(size));
    return icon;
}

} // namespace

XferProgress::Dot::Dot(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void XferProgress::Dot::setFillColor(const QColor& colour) {
    // Skipping an unchanged colour avoids a repaint on each tick, since Timer1_Timer sets the
    // first dot to blue on every step.
    if (colour == fillColor_)
        return;
    fillColor_ = colour;
    update();
}

void XferProgress::Dot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 0.8));
    p.setBrush(fillColor_);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

XferProgress::XferProgress(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("XferProgress"));
    setFixedSize(px(DesignWidth), px(DesignHeight));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(pal);

    // The end icons sit at 3360 and 8760 twips; the first dot starts at 3960, 60 twips past the
    // left icon's right edge, and each further dot is 240 twips on.
    iconLeft = makeIcon(this, "iconLeft", 3360, 120, 540, true);
    iconRight = makeIcon(this, "iconRight", 8760, 120, 540, true);
    // The dots are 75 twips; at 15 twips a pixel that is 5 pixels, drawn at their design left.
    for (int i = 0; i < DotCount; ++i) {
        auto* dot = new Dot(this);
        dot->setObjectName(QStringLiteral("shpBar(%1)").arg(i));
        dot->setGeometry(px(3960 + 240 * i), px(360), px(75), px(75));
        bars_[size_t(i)] = dot;
    }
    // Created after the dots, so as a later sibling it is stacked above them while it moves along
    // the row.
    iconMove = makeIcon(this, "iconMove", 0, 120, 480, false);
    iconMove->hide();
    iconWorkspace = makeIcon(this, "iconWorkspace", 0, 0, 480, false);
    iconWorkspace->setPixmap(workspacePicture());
    iconSensor = makeIcon(this, "iconSensor", 0, 0, 480, false);
    iconSensor->setPixmap(sensorPicture());
    iconFile = makeIcon(this, "iconFile", 0, 0, 480, false);
    iconFile->setPixmap(filePicture());
    // These three only hold pictures for copyPicture, so they are never shown.
    for (QLabel* hidden : {iconWorkspace, iconSensor, iconFile})
        hidden->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &XferProgress::Timer1_Timer);
}

void XferProgress::copyPicture(QLabel* to, const QLabel* from) {
    to->setPixmap(from->pixmap());
    // Records the object name of the label the picture came from, for example iconSensor.
    to->setProperty("space", from->objectName());
}

void XferProgress::Start(const QString& source, const QString& destination, int16_t speed) {
    // Only the first letter counts, in either case: "sensor" and "workspace" give S and W. An
    // empty name gives a null QChar, which matches none of the cases below.
    const QChar from = source.isEmpty() ? QChar() : source.at(0).toUpper();
    const QChar to = destination.isEmpty() ? QChar() : destination.at(0).toUpper();

    iconMove->hide();
    for (Dot* dot : bars_)
        dot->setFillColor(kAhead);

    // Sensor always on the right, File always on the left; the moving picture is the source's.
    QLabel* left = nullptr;
    QLabel* right = nullptr;
    QLabel* moving = nullptr;
    int16_t direction = 1;
    // direction 1 runs the dots left to right and -1 right to left; for example, Sensor to
    // Workspace starts at the Sensor icon on the right and travels left.
    if (from == QLatin1Char('S') && to == QLatin1Char('W')) {
        left = iconWorkspace, right = iconSensor, moving = iconSensor, direction = -1;
    } else if (from == QLatin1Char('W') && to == QLatin1Char('F')) {
        left = iconFile, right = iconWorkspace, moving = iconWorkspace, direction = -1;
    } else if (from == QLatin1Char('W') && to == QLatin1Char('S')) {
        left = iconWorkspace, right = iconSensor, moving = iconWorkspace, direction = 1;
    } else if (from == QLatin1Char('F') && to == QLatin1Char('W')) {
        left = iconFile, right = iconWorkspace, moving = iconFile, direction = 1;
    } else {
        // Not animated (also a source that names no space): the owner hides the control.
        Q_EMIT Done();
        return;
    }
    copyPicture(iconLeft, left);
    copyPicture(iconRight, right);
    copyPicture(iconMove, moving);
    direction_ = direction;

    // The interval is speed / 20 seconds, rounded to milliseconds: speed 1 gives 50 ms a tick and
    // speed 20 gives 1000 ms.
    Timer1->setInterval(int(std::nearbyint(speed / 20.0 * 1000.0)));
    Timer1->start();
}

void XferProgress::Timer1_Timer() {
    const int n = tickCount_;
    if (n < DotCount) {
        // With direction -1 the count runs from the last dot back, so tick 0 fills dot DotCount -
        // 1 and tick 1 fills dot DotCount - 2.
        const int first = direction_ == 1 ? 0 : DotCount - 1;
        Dot* dot = bars_[size_t(direction_ == 1 ? n : DotCount - 1 - n)];
        dot->setFillColor(kPassed);
        bars_[size_t(first)]->setFillColor(kPassed);
        // The icon's left edge is put on the dot's left edge, and the icon keeps its own top.
        iconMove->move(dot->x(), iconMove->y());
        iconMove->show();
    } else if (n == DotCount) {
        iconMove->hide();
        for (Dot* dot : bars_)
            dot->setFillColor(kArrived);
    } else if (n > DotCount + 7) {
        Timer1->stop();
        tickCount_ = 0;
        Q_EMIT Done();
        return;
    }
    ++tickCount_;
}
