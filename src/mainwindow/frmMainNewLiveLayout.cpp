// The design of the live displays over the main window's diagram: the meters and transistors
// with their shadows and state labels, the LED indicators and the legends only they use, the
// distance overlay's lines, target bar and mirrored glyph, and the transfer animation. Places
// are twips of the client area.
#include "mainwindow/frmMainNew.h"

#include "diagram/AmpMeter.h"
#include "diagram/DiagramCanvas.h"
#include "diagram/DiagramPictures.h"
#include "diagram/LightweightControl.h"
#include "diagram/PictureBox.h"
#include "diagram/ProgressBar.h"
#include "diagram/Transistor.h"
#include "diagram/Voltmeter.h"
#include "diagram/XferProgress.h"
#include "ui/Fonts.h"
#include "ui/MyLabel.h"
#include "ui/Twips.h"

#include <QLabel>

namespace {

constexpr long rgb(int r, int g, int b) {
    return r + 256L * g + 65536L * b;
}

// A solid shape: the meters' and transistors' shadows, the two LEDs.
ShapeControl* makeSolid(DiagramCanvas* canvas, const char* name, long colour, float left, float top,
                        float width, float height) {
    auto* shape = new ShapeControl(canvas, QString::fromLatin1(name));
    shape->Move(left, top, width, height);
    shape->setFillStyle(0);
    shape->setFillColor(colour);
    shape->setBorderColor(rgb(0, 0, 0));
    shape->hide();
    return shape;
}

QLabel* makeStateLabel(QWidget* parent, const char* name, const QString& caption, double top) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(Fonts::dialogFont(8.25, true));
    Twips::place(label, 12480, top, 615, 255);
    label->hide();
    return label;
}

MyLabel* makeLegend(QWidget* parent, const char* name, const QString& caption, double top,
                    double width) {
    auto* label = new MyLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    MyLabel::Settings s;
    s.BackStyle = 0;
    s.FontSize = 9.75;
    s.FontBold = true;
    s.Caption = caption;
    label->Load(s);
    // Through the label's own setters, so its place reads back in the design's twips.
    label->setMyLeft(840);
    label->setMyTop(float(top));
    label->setMyWidth(float(width));
    label->setMyHeight(375);
    label->hide();
    return label;
}

} // namespace

void frmMainNew::BuildLiveDesign() {
    QWidget* w = clientArea;
    const long black = rgb(0, 0, 0);

    // Shadows first, so the canvas paints them under everything that follows.
    shpAmpMeterShadow = makeSolid(canvas, "shpAmpMeterShadow", black, 11820, 2700, 2250, 945);
    shpVoltMeterShadow = makeSolid(canvas, "shpVoltMeterShadow", black, 11820, 3900, 2250, 945);
    shpSwitch1Shadow = makeSolid(canvas, "shpSwitch1Shadow", black, 11790, 5460, 630, 1185);
    shpSwitch2Shadow = makeSolid(canvas, "shpSwitch2Shadow", black, 11790, 7020, 630, 1185);

    AmpMeter = new ::AmpMeter(w);
    AmpMeter->move(Twips::rect(11760, 2760, 0, 0).topLeft());
    Voltmeter = new ::Voltmeter(w);
    Voltmeter->move(Twips::rect(11760, 3960, 0, 0).topLeft());
    Transistor1 = new ::Transistor(w);
    Transistor1->setObjectName(QStringLiteral("Transistor1"));
    Transistor1->move(Twips::rect(11760, 5520, 0, 0).topLeft());
    Transistor2 = new ::Transistor(w);
    Transistor2->setObjectName(QStringLiteral("Transistor2"));
    Transistor2->move(Twips::rect(11760, 7080, 0, 0).topLeft());
    lblTrans1State = makeStateLabel(w, "lblTrans1State", QStringLiteral("Trans1"), 6000);
    lblTrans2State = makeStateLabel(w, "lblTrans2State", QStringLiteral("Trans2"), 7560);

    const long green = rgb(0, 255, 0);
    shpSquare = makeSolid(canvas, "shpSquare", green, 120, 2520, 255, 255);
    shpRect = makeSolid(canvas, "shpRect", green, 480, 2520, 150, 375);
    lblRXData = makeLegend(w, "lblRXData", QStringLiteral("Rx Data"), 7600, 1095);
    lblTXData = makeLegend(w, "lblTXData", QStringLiteral("Tx Data"), 8000, 1095);
    lblRefTarg = makeLegend(w, "lblRefTarg", QStringLiteral("Reference Target"), 8400, 2415);

    // The overlay: placed by each reading, hidden until the Sensor view switches it on.
    linSensorVert = new LineControl(canvas, QStringLiteral("linSensorVert"));
    linSensorVert->hide();
    linSensorHorz = new LineControl(canvas, QStringLiteral("linSensorHorz"));
    linSensorHorz->setBorderStyle(5); // dash-dot-dot
    linSensorHorz->setBorderColor(rgb(0, 255, 0));
    linSensorHorz->hide();
    picTarget = new QWidget(w);
    picTarget->setObjectName(QStringLiteral("picTarget"));
    picTarget->setAutoFillBackground(true);
    {
        QPalette pal = picTarget->palette();
        pal.setColor(QPalette::Window, Qt::black);
        picTarget->setPalette(pal);
    }
    Twips::place(picTarget, 0, 0, 135, 555);
    picTarget->hide();
    mrkDistancev = new PictureBox(w);
    mrkDistancev->setObjectName(QStringLiteral("mrkDistancev"));
    mrkDistancev->setPicture(DiagramPictures::Arrowhead(DiagramPictures::Pointing::Left));
    mrkDistancev->hide();

    // Last, so it covers the toolbar while it plays.
    XferProgress = new ::XferProgress(w);
    XferProgress->move(0, 0);
    XferProgress->hide();
}

void frmMainNew::LoadLiveDisplays() {
    XferProgress->move(0, 0);
    XferProgress->hide();
    XferProgress->raise();
    // Blue for the first echo, green for the second; the high byte is the platform's.
    pbPulseWidth1->setBarColor(0x80F00000u);
    pbPulseWidth2->setBarColor(0x8000F000u);
}
