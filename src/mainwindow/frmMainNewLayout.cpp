// The main window's design: its fixed size, menus and the controls of the life-cycle, view and
// polling groups at their places (twips, 15 to the pixel). The toolbar, the diagram and its
// controls are laid out by their own groups.
#include "mainwindow/frmMainNew.h"

#include "platform/Geometry.h"
#include "platform/WindowRegistry.h"
#include "transport/ModbusMaster.h"
#include "ui/Fonts.h"
#include "ui/ImageControl.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

int px(double twips) {
    return Geometry::twipsToPixels(twips);
}

void place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

// A rectangle shape: only its border is drawn, and it takes no mouse input (shapes are
// drawn under the controls and clicks pass through them).
QFrame* makeShape(QWidget* parent, const char* name, const QColor& border, int borderPixels) {
    auto* shape = new QFrame(parent);
    shape->setObjectName(QString::fromLatin1(name));
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    shape->setStyleSheet(QStringLiteral("QFrame#%1 { border: %2px solid %3; background: "
                                        "transparent; }")
                             .arg(shape->objectName())
                             .arg(borderPixels)
                             .arg(border.name()));
    shape->setProperty("ControlKind", 0);
    return shape;
}

// The help-tip switch pictures: a speech balloon with a question mark, lit while the tips are
// on (the picture that switches them off) and grey while they are off.
QPixmap helpTipPicture(bool lit) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath balloon;
    balloon.addRoundedRect(QRectF(2, 3, 28, 20), 6, 6);
    QPainterPath tail;
    tail.moveTo(9, 21);
    tail.lineTo(7, 30);
    tail.lineTo(16, 22);
    tail.closeSubpath();
    balloon = balloon.united(tail);
    p.setPen(QPen(lit ? QColor(120, 90, 0) : QColor(110, 110, 110), 1.5));
    p.setBrush(lit ? QColor(255, 225, 90) : QColor(215, 215, 215));
    p.drawPath(balloon);
    QFont f = Fonts::dialogFont(11, true);
    p.setFont(f);
    p.setPen(lit ? QColor(60, 40, 0) : QColor(120, 120, 120));
    p.drawText(QRectF(2, 3, 28, 20), Qt::AlignCenter, QStringLiteral("?"));
    if (!lit) {
        p.setPen(QPen(QColor(170, 30, 30), 2.5));
        p.drawLine(QPointF(5, 27), QPointF(28, 4));
    }
    return picture;
}

// The compare icons: an equals sign, and a not-equal sign that the status timer blinks.
QPixmap comparePicture(bool equal) {
    QPixmap picture(20, equal ? 9 : 18);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = equal ? QColor(0, 140, 0) : QColor(200, 0, 0);
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::FlatCap));
    const double mid = picture.height() / 2.0;
    p.drawLine(QPointF(2, mid - 2.5), QPointF(18, mid - 2.5));
    p.drawLine(QPointF(2, mid + 2.5), QPointF(18, mid + 2.5));
    if (!equal)
        p.drawLine(QPointF(6, picture.height() - 2), QPointF(14, 2));
    return picture;
}

ImageControl* makeImage(QWidget* parent, const char* name, const QPixmap& picture) {
    auto* image = new ImageControl(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setPicture(picture);
    return image;
}

MaskedEdit* makeMaskedEdit(QWidget* parent, const char* name) {
    auto* edit = new MaskedEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCaptionSizePercent(0);
    return edit;
}

} // namespace

void frmMainNew::BuildDesign() {
    setObjectName(QStringLiteral("frmMainNew"));
    setWindowTitle(ProgramName());
    // A fixed single border without a maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuSensor = menuBar()->addMenu(QStringLiteral("&Sensor"));
    mnuSensor->setObjectName(QStringLiteral("mnuSensor"));
    mnuConnect = mnuSensor->addAction(QStringLiteral("Connect..."));
    mnuConnect->setObjectName(QStringLiteral("mnuConnect"));
    mnuDisconnect = mnuSensor->addAction(QStringLiteral("Disconnect"));
    mnuDisconnect->setObjectName(QStringLiteral("mnuDisconnect"));
    mnuDisconnect->setEnabled(false);
    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuAbout = mnuHelp->addAction(QStringLiteral("&About..."));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));

    // The client area has the design's size; the menu bar sits above it.
    clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    clientArea->setFixedSize(px(DesignWidth), px(DesignHeight));
    setCentralWidget(clientArea);
    QWidget* w = clientArea;

    shpWorkspace = makeShape(w, "shpWorkspace", QColor(164, 215, 149), 6);
    place(shpWorkspace, 50, 900, 14220, 8020);
    shpWorkspace->hide();
    shpFilespace = makeShape(w, "shpFilespace", QColor(211, 210, 24), 6);
    place(shpFilespace, 120, 960, 14220, 8025);
    shpFilespace->hide();

    fraToolbar = new QFrame(w);
    fraToolbar->setObjectName(QStringLiteral("fraToolbar"));
    fraToolbar->setFrameShape(QFrame::NoFrame);
    place(fraToolbar, 0, 0, 15135, 855);

    // The compare icons stay hidden until a sensor is connected or a file is loaded.
    imgFileNotEqual = makeImage(fraToolbar, "imgFileNotEqual", comparePicture(false));
    place(imgFileNotEqual, 1560, 240, 300, 270);
    imgFileEqual = makeImage(fraToolbar, "imgFileEqual", comparePicture(true));
    place(imgFileEqual, 1560, 300, 300, 135);
    imgSensorNotEqual = makeImage(fraToolbar, "imgSensorNotEqual", comparePicture(false));
    place(imgSensorNotEqual, 2520, 240, 300, 270);
    imgSensorEqual = makeImage(fraToolbar, "imgSensorEqual", comparePicture(true));
    place(imgSensorEqual, 2520, 300, 300, 135);
    for (ImageControl* image : {imgFileNotEqual, imgFileEqual, imgSensorNotEqual, imgSensorEqual})
        image->hide();

    hdrDescription = new MyLabel(w);
    hdrDescription->setObjectName(QStringLiteral("hdrDescription"));
    place(hdrDescription, 3480, 1080, 825, 195);
    hdrDescription->setAlignment(2);
    hdrDescription->setCaption(QStringLiteral("Description"));
    hdrDescription->setAutoSize(true);

    // The Workspace view, the first one shown, edits the description in the box; the label
    // stands in its place in the other views.
    lblDescription = new MyLabel(w);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    place(lblDescription, 4440, 1080, 4695, 255);
    lblDescription->setBackColor(0x80000005L); // window background
    lblDescription->setForeColor(0x80000008L); // window text
    lblDescription->setBorderStyle(1);
    lblDescription->setAppearance(0);
    lblDescription->setCaption(QString());
    lblDescription->hide();

    SftMaskDescription = makeMaskedEdit(w, "SftMaskDescription");
    place(SftMaskDescription, 4440, 1110, 4695, 285);

    lblNoCommunications = new QLabel(QStringLiteral("Lost Sensor Communications"), w);
    lblNoCommunications->setObjectName(QStringLiteral("lblNoCommunications"));
    lblNoCommunications->setFont(Fonts::dialogFont(8.25, true));
    lblNoCommunications->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblNoCommunications->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    place(lblNoCommunications, 3480, 1440, 5655, 255);

    fraPolling = new QGroupBox(QStringLiteral("Polling"), w);
    fraPolling->setObjectName(QStringLiteral("fraPolling"));
    place(fraPolling, 12360, 1080, 1770, 1305);
    numPollPeriod = makeMaskedEdit(fraPolling, "numPollPeriod");
    place(numPollPeriod, 240, 240, 855, 495);
    lblLOS = new QLabel(QStringLiteral("Sec."), fraPolling);
    lblLOS->setObjectName(QStringLiteral("lblLOS"));
    place(lblLOS, 1200, 480, 345, 255);
    chkDoPolling = new QCheckBox(QStringLiteral("Enable Polling"), fraPolling);
    chkDoPolling->setObjectName(QStringLiteral("chkDoPolling"));
    // Wider than its design (1335): here the check box's indicator takes more of it.
    place(chkDoPolling, 130, 840, 1395, 375);

    numBodyTemp = makeMaskedEdit(w, "numBodyTemp");
    place(numBodyTemp, 11760, 5040, 2295, 285);

    imgEnableTTT = makeImage(w, "imgEnableTTT", helpTipPicture(false));
    imgEnableTTT->setToolTip(QStringLiteral("Enable Help Tips"));
    imgEnableTTT->resize(px(480), px(480));
    imgDisableTTT = makeImage(w, "imgDisableTTT", helpTipPicture(true));
    imgDisableTTT->setToolTip(QStringLiteral("Disable Help Tips"));
    imgDisableTTT->resize(px(480), px(480));

    // The hidden Modbus component and the status timer (its tick is the status group's).
    MainMBAxp = new ModbusMaster(this);
    MainMBAxp->setObjectName(QStringLiteral("MainMBAxp"));
    timSensorConnected = new QTimer(this);
    timSensorConnected->setObjectName(QStringLiteral("timSensorConnected"));
    timSensorConnected->setInterval(300);

    BuildDiagramDesign(); // frmMainNewDiagramLayout.cpp
    BuildLiveDesign();    // frmMainNewLiveLayout.cpp
    BuildEditingDesign(); // frmMainNewEditing.cpp

    shpWorkspace->lower();
    shpFilespace->lower();

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    WindowRegistry::add(this);
}
