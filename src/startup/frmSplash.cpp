/*
 * Builds the borderless dialog used both as the start-up splash and as the About box. It has a
 * fixed size given in twips, a label filled with a picture painted in code, a version label laid
 * over the picture's lower part and a Close button that starts hidden. The constructor makes the
 * widgets and then calls Form_Load, which centres and styles the finished dialog. ShowCloseButton
 * only reveals the button, and clicking it accepts the dialog. Picture and VersionText are static,
 * so they can be used without a window.
 */
#include "startup/frmSplash.h"

#include "platform/Geometry.h"
#include "ui/Fonts.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// Window and control positions are given in twips and converted through Geometry, so they follow
// the platform's twip-to-pixel ratio.
int px(double twips) {
    return Geometry::twipsToPixels(twips);
}

} // namespace

frmSplash::frmSplash(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSplash"));
    // A borderless dialog (the About box); the start procedure makes it a splash screen.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(px(7500), px(6555));

    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    // Given in plain pixels rather than twips, to match the 500 x 436 pixmap that Picture draws.
    imgSplash->setGeometry(0, 0, 500, 436);
    imgSplash->setPixmap(Picture());

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(Fonts::dialogFont(12, true));
    lblVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);
    // width() is read after setFixedSize, so the label spans the whole dialog and centres the text
    // across it.
    lblVersion->setGeometry(0, px(4920), width(), px(375));

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(px(6120), px(240), px(1095), px(375));
    // Hidden by default, so the splash screen has no button; ShowCloseButton is the only thing
    // that shows it.
    cmdClose->setVisible(false);
    connect(cmdClose, &QPushButton::clicked, this, &frmSplash::cmdClose_Click);

    // Called last so that centring and styling act on the fixed size and on all three child
    // widgets.
    Form_Load();
}

void frmSplash::Form_Load() {
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    // Light text on the picture's dark water.
    lblVersion->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblVersion->setText(VersionText());
}

void frmSplash::ShowCloseButton() {
    cmdClose->setVisible(true);
}

void frmSplash::cmdClose_Click() {
    accept(); // ends the About box's modal loop as well
}

// Each arg fills the next placeholder in order, so version numbers 2, 5 and 1 give "Version
// 2.5.1".
QString frmSplash::VersionText() {
    return QStringLiteral("Version %1.%2.%3")
        .arg(BRENNOMAT_VERSION_MAJOR)
        .arg(BRENNOMAT_VERSION_MINOR)
        .arg(BRENNOMAT_VERSION_PATCH);
}

// The gradient fill covers the whole pixmap, so none of its uninitialised content shows through.
QPixmap frmSplash::Picture() {
    QPixmap picture(500, 436);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 436);
    sky.setColorAt(0, QColor(18, 46, 84));
    sky.setColorAt(1, QColor(40, 120, 150));
    p.fillRect(picture.rect(), sky);

    // A sensor head over a liquid surface, its pulse going down and the echo coming back.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 205, 212));
    p.drawRoundedRect(QRectF(215, 70, 70, 60), 8, 8);
    p.setBrush(QColor(150, 156, 166));
    p.drawRect(QRectF(225, 130, 50, 16));
    p.setBrush(QColor(70, 80, 95));
    p.drawEllipse(QRectF(232, 142, 36, 10));

    p.setBrush(Qt::NoBrush);
    // Four concentric arcs around (250, 150) with radii 30, 52, 74 and 96 and pen alpha 200, 160,
    // 120 and 80. Each arc is squashed to 0.6 of its width in height. Qt counts angles in
    // sixteenths of a degree, so each arc runs from 200° to 340°, the part below the head.
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 200 - 40 * i), 3));
        const double r = 30 + 22 * i;
        p.drawArc(QRectF(250 - r, 150 - r * 0.6, 2 * r, 1.2 * r), 200 * 16, 140 * 16);
    }

    QPainterPath surface;
    surface.moveTo(0, 290);
    // Each 25-pixel step is a quadratic curve whose control point alternates between 298 and 282.
    // For example, x = 0 gives 298 and x = 25 gives 282. The last step ends at x = 525, past the
    // pixmap's edge, where painting is clipped.
    for (int x = 0; x <= 500; x += 25)
        surface.quadTo(x + 12.5, (x / 25) % 2 ? 282 : 298, x + 25, 290);
    surface.lineTo(500, 436);
    surface.lineTo(0, 436);
    surface.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(22, 70, 110, 230));
    p.drawPath(surface);

    // The title below the outermost pulse, the line under it above the water.
    p.setPen(Qt::white);
    p.setFont(Fonts::dialogFont(26, true));
    p.drawText(QRectF(0, 205, 500, 50), Qt::AlignCenter, QStringLiteral("Brennomat"));
    p.setFont(Fonts::dialogFont(10));
    p.drawText(QRectF(0, 251, 500, 24), Qt::AlignCenter,
               QStringLiteral("Set-up and monitoring of ultrasonic level sensors"));
    return picture;
}
