// The design of the main window's diagram: the drawing layer of the client area, the design
// shapes of the four boxes, the marker glyphs, labels and headers, the section titles, the
// echo-strength and status controls, the large distance label and the 18 model pictures.
// Places are twips of the client area; the redraw places what moves.
#include "mainwindow/frmMainNew.h"

#include "diagram/DiagramCanvas.h"
#include "diagram/DiagramPictures.h"
#include "diagram/LightweightControl.h"
#include "diagram/PictureBox.h"
#include "diagram/ProgressBar.h"
#include "diagram/SensorPicture.h"
#include "ui/Fonts.h"
#include "ui/MyLabel.h"
#include "ui/StdFont.h"
#include "ui/Twips.h"

#include <QLabel>

namespace {

using DiagramPictures::Pointing;

PictureBox* makeGlyph(QWidget* parent, const char* name, const QPixmap& picture) {
    // Glyphs stay hidden until a marker is drawn and placed.
    auto* glyph = new PictureBox(parent);
    glyph->setObjectName(QString::fromLatin1(name));
    glyph->setPicture(picture);
    glyph->hide();
    return glyph;
}

// A marker's label or header: the dialog font on a transparent ground, hidden until drawn.
MyLabel* makeMarkerText(QWidget* parent, const char* name, short alignment,
                        const QString& caption = QString()) {
    auto* label = new MyLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    MyLabel::Settings s;
    s.BackStyle = 0;
    s.Alignment = alignment;
    s.Caption = caption;
    label->Load(s);
    label->hide();
    return label;
}

MyLabel* makeTitle(QWidget* parent, const char* name, const QString& caption, double left,
                   double top) {
    // Section titles are 12-point bold at a fixed 1095 × 375 twips.
    auto* label = new MyLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    MyLabel::Settings s;
    s.BackStyle = 0;
    s.FontSize = 12;
    s.FontBold = true;
    s.Caption = caption;
    label->Load(s);
    Twips::place(label, left, top, 1095, 375);
    return label;
}

MyLabel* makeStatus(QWidget* parent, const char* name, const QString& caption, double left) {
    // Status letters are bordered and centred, 255 × 225 twips at y 1920, and hidden until shown.
    auto* label = new MyLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    MyLabel::Settings s;
    s.BorderStyle = 1;
    s.Alignment = 2;
    s.Caption = caption;
    label->Load(s);
    Twips::place(label, left, 1920, 255, 225);
    label->hide();
    return label;
}

// Alignment codes passed through MyLabel settings.
constexpr short kLeftAligned = 0;
constexpr short kCentred = 2;

} // namespace

void frmMainNew::BuildDiagramDesign() {
    QWidget* w = clientArea;
    // The canvas is created first because the design shapes are its children. Every other control
    // is a child of the client area.
    canvas = new DiagramCanvas(w);

    auto designShape = [&](const char* name, double left, double top, double width, double height) {
        // The shapes are never shown; BuildDiagramBoxes reads their geometry, so this build must
        // come first.
        auto* shape = new ShapeControl(canvas, QString::fromLatin1(name));
        shape->Move(float(left), float(top), float(width), float(height));
        shape->hide();
        return shape;
    };
    // All four boxes share left 2040 and width 8415; the analog box is the tall one, at 2325.
    shpRangeBox = designShape("shpRangeBox", 2040, 1440, 8415, 855);
    shpAnalogBox = designShape("shpAnalogBox", 2040, 2640, 8415, 2325);
    shpSwitch1Box = designShape("shpSwitch1Box", 2040, 5640, 8415, 855);
    shpSwitch2Box = designShape("shpSwitch2Box", 2040, 7200, 8415, 855);

    // The model pictures, plain and variant (facing the range from its right).
    const struct {
        const char* name;
        double width, height;
    } pictures[] = {
        {"imgQN64", 1440, 795},    {"imgQN64v", 1425, 780},   {"imgQN42", 1440, 795},
        {"imgQN42v", 1425, 780},   {"imgQN53", 1440, 795},    {"imgQN53v", 1425, 780},
        {"imgHMX15", 1440, 795},   {"imgHMX15v", 1425, 780},  {"imgHMX20", 1440, 795},
        {"imgHMX20v", 1470, 795},  {"imgQN47", 1440, 795},    {"imgQN47v", 1425, 780},
        {"imgDX3000", 1440, 795},  {"imgDX3000v", 1395, 795}, {"imgTrevoE", 1440, 915},
        {"imgTrevoEv", 1440, 915}, {"imgHMX12", 1440, 795},   {"imgHMX12v", 1425, 780},
    };
    for (const auto& p : pictures) {
        auto* picture = new SensorPicture(w);
        const QString name = QString::fromLatin1(p.name);
        picture->setObjectName(name);
        // The twip size is turned into a pixel rectangle, so the housing picture is rendered at
        // the size the widget takes.
        const QRect r = Twips::rect(0, 0, p.width, p.height);
        picture->setPicture(DiagramPictures::Housing(name, r.width(), r.height()));
        picture->resize(r.size());
        picture->hide();
        connect(picture, &SensorPicture::MouseDown, this,
                [this](short button, short shift, float, float) {
                    HandleSensorPictureMouseDown(button, shift);
                });
        // The list index equals the table position, which is what the model table relies on.
        sensorPictures.append(picture);
    }

    lblAnalog = makeTitle(w, "lblAnalog", QStringLiteral("Analog"), 840, 2520);
    lblSwitch1 = makeTitle(w, "lblSwitch1", QStringLiteral("Switch 1"), 840, 5520);
    lblSwitch2 = makeTitle(w, "lblSwitch2", QStringLiteral("Switch 2"), 840, 7080);

    // Pennants point at what they mark. Down is used for the range ends, the High Value endpoint
    // and Window Far; up for Low Value and the setpoints; left for the outputs and the On and Off
    // levels.
    const QPixmap down = DiagramPictures::Pennant(Pointing::Down);
    const QPixmap up = DiagramPictures::Pennant(Pointing::Up);
    const QPixmap left = DiagramPictures::Pennant(Pointing::Left);
    mrkMinRange = makeGlyph(w, "mrkMinRange", down);
    mrkMaxRange = makeGlyph(w, "mrkMaxRange", down);
    mrkMaxOutput = makeGlyph(w, "mrkMaxOutput", left);
    mrkMinOutput = makeGlyph(w, "mrkMinOutput", left);
    mrkMinEndpoint = makeGlyph(w, "mrkMinEndpoint", up);
    mrkMaxEndpoint = makeGlyph(w, "mrkMaxEndpoint", down);
    mrkSwitch1On = makeGlyph(w, "mrkSwitch1On", left);
    mrkSwitch1Off = makeGlyph(w, "mrkSwitch1Off", left);
    mrkSwitch1Setpoint = makeGlyph(w, "mrkSwitch1Setpoint", up);
    mrkSwitch1Setpoint2 = makeGlyph(w, "mrkSwitch1Setpoint2", down);
    mrkSwitch2On = makeGlyph(w, "mrkSwitch2On", left);
    mrkSwitch2Off = makeGlyph(w, "mrkSwitch2Off", left);
    mrkSwitch2Setpoint = makeGlyph(w, "mrkSwitch2Setpoint", up);
    mrkSwitch2Setpoint2 = makeGlyph(w, "mrkSwitch2Setpoint2", down);
    mrkDistance = makeGlyph(w, "mrkDistance", DiagramPictures::Arrowhead(Pointing::Right));

    // Labels beside left-pointing glyphs are left-aligned; labels over or under a glyph are
    // centred.
    lblMinRange = makeMarkerText(w, "lblMinRange", kCentred);
    lblMaxRange = makeMarkerText(w, "lblMaxRange", kCentred);
    lblMaxOutput = makeMarkerText(w, "lblMaxOutput", kLeftAligned);
    lblMinOutput = makeMarkerText(w, "lblMinOutput", kLeftAligned);
    lblMinEndpoint = makeMarkerText(w, "lblMinEndpoint", kCentred);
    lblMaxEndpoint = makeMarkerText(w, "lblMaxEndpoint", kCentred);
    lblSwitch1On = makeMarkerText(w, "lblSwitch1On", kLeftAligned, QStringLiteral("On"));
    lblSwitch1Off = makeMarkerText(w, "lblSwitch1Off", kLeftAligned, QStringLiteral("Off"));
    lblSwitch1Setpoint = makeMarkerText(w, "lblSwitch1Setpoint", kCentred);
    lblSwitch1Setpoint2 = makeMarkerText(w, "lblSwitch1Setpoint2", kCentred);
    lblSwitch2On = makeMarkerText(w, "lblSwitch2On", kLeftAligned, QStringLiteral("On"));
    lblSwitch2Off = makeMarkerText(w, "lblSwitch2Off", kLeftAligned, QStringLiteral("Off"));
    lblSwitch2Setpoint = makeMarkerText(w, "lblSwitch2Setpoint", kCentred);
    lblSwitch2Setpoint2 = makeMarkerText(w, "lblSwitch2Setpoint2", kCentred);

    lblDistance = new MyLabel(w);
    lblDistance->setObjectName(QStringLiteral("lblDistance"));
    {
        MyLabel::Settings s;
        s.BackColor = 0x80000005L; // window background
        s.ForeColor = 0x80000008L; // window text
        s.BorderStyle = 1;
        s.Appearance = 0;
        s.Caption = QStringLiteral("0");
        lblDistance->Load(s);
    }
    // The 855 × 255 twip box at the origin is only a starting place.
    Twips::place(lblDistance, 0, 0, 855, 255);
    lblDistance->hide();

    hdrMinRange = makeMarkerText(w, "hdrMinRange", kCentred);
    hdrMaxRange = makeMarkerText(w, "hdrMaxRange", kCentred);
    hdrMinEndpoint = makeMarkerText(w, "hdrMinEndpoint", kCentred);
    hdrMaxEndpoint = makeMarkerText(w, "hdrMaxEndpoint", kCentred);
    hdrSwitch1Setpoint = makeMarkerText(w, "hdrSwitch1Setpoint", kCentred);
    hdrSwitch1Setpoint2 = makeMarkerText(w, "hdrSwitch1Setpoint2", kCentred);
    hdrSwitch2Setpoint = makeMarkerText(w, "hdrSwitch2Setpoint", kCentred);
    hdrSwitch2Setpoint2 = makeMarkerText(w, "hdrSwitch2Setpoint2", kCentred);
    // Auto-size makes MyWidth follow the caption, which the analog section uses to centre the
    // value headers.
    hdrLowValue = makeMarkerText(w, "hdrLowValue", kCentred, QStringLiteral("Low Value"));
    hdrLowValue->setAutoSize(true);
    hdrHighValue = makeMarkerText(w, "hdrHighValue", kCentred, QStringLiteral("High Value"));
    hdrHighValue->setAutoSize(true);

    lblPWText = new QLabel(QStringLiteral("Echo Strength"), w);
    lblPWText->setObjectName(QStringLiteral("lblPWText"));
    lblPWText->setFont(Fonts::dialogFont());
    lblPWText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Twips::place(lblPWText, 480, 3120, 1215, 255);
    lblPWText->hide();

    pbPulseWidth1 = new ProgressBar(w);
    pbPulseWidth1->setObjectName(QStringLiteral("pbPulseWidth1"));
    // The two vertical bars are 255 × 1335 twips; the second stands 300 twips left of the first.
    Twips::place(pbPulseWidth1, 960, 3360, 255, 1335);
    pbPulseWidth1->setBarColor(0x80F00000u);
    pbPulseWidth1->hide();
    pbPulseWidth2 = new ProgressBar(w);
    pbPulseWidth2->setObjectName(QStringLiteral("pbPulseWidth2"));
    Twips::place(pbPulseWidth2, 660, 3360, 255, 1335);
    pbPulseWidth2->setBarColor(0x8000F000u);
    pbPulseWidth2->hide();

    // The two letters stand 480 twips apart at the same height.
    lblRefStatus = makeStatus(w, "lblRefStatus", QStringLiteral("R"), 6000);
    lblTargetStatus = makeStatus(w, "lblTargetStatus", QStringLiteral("U"), 6480);

    lblLargeDistance = new QLabel(QStringLiteral("No Data"), w);
    lblLargeDistance->setObjectName(QStringLiteral("lblLargeDistance"));
    // The small design font is replaced by a 100-point font and a new place when a remote model is
    // shown.
    lblLargeDistance->setFont(DesignFonts::font(QStringLiteral("Courier New"), 8.25, true));
    lblLargeDistance->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // An opaque white ground, so the distance reads cleanly over the diagram lines.
    lblLargeDistance->setAutoFillBackground(true);
    {
        QPalette pal = lblLargeDistance->palette();
        pal.setColor(QPalette::Window, Qt::white);
        lblLargeDistance->setPalette(pal);
    }
    Twips::place(lblLargeDistance, 1800, 5040, 1455, 495);
    lblLargeDistance->hide();
}
