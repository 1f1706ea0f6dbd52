// The calibration wizard's controls, placed by the twips of its design: the two step frames at
// the same place on the left, the statistics frame on the right, the command buttons below.
#include "dialogs/frmTRCalibrate.h"

#include "diagram/ProgressBar.h"
#include "platform/WindowRegistry.h"
#include "ui/ChoiceList.h"
#include "ui/MyLabel.h"
#include "ui/PictureButton.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>

namespace {

// Gives a new widget its object name and its place in twips, then hands the same pointer back.
// This lets each control be created, named and placed in one expression while keeping its own
// type.
template <typename W>
W* placed(W* w, const char* name, double left, double top, double width, double height) {
    w->setObjectName(QString::fromLatin1(name));
    Twips::place(w, left, top, width, height);
    return w;
}

// Captions all share the 255-twip height; only the width varies from one call to the next.
QLabel* label(QWidget* parent, const char* name, const char* text, double left, double top,
              double width) {
    return placed(new QLabel(QString::fromLatin1(text), parent), name, left, top, width, 255);
}

// Display-only boxes are read-only and take no focus, so Tab moves straight past them to the
// controls the user can change.
QLineEdit* readOnlyText(QWidget* parent, const char* name, double left, double top, double width) {
    auto* box = placed(new QLineEdit(parent), name, left, top, width, 315);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// Gives the lamp a bordered 375 by 255 frame and leaves its colour unset; the colour is set once
// readings arrive.
MyLabel* lamp(QWidget* parent, const char* name, double left, double top) {
    auto* l = placed(new MyLabel(parent), name, left, top, 375, 255);
    l->setBorderStyle(1);
    return l;
}

// Switching off autoDefault and default means no command button is the dialog's default. So Enter
// never presses Next, Finish or Cancel by accident.
QPushButton* button(QWidget* parent, const char* name, const char* text, double left, double top,
                    double width) {
    auto* b =
        placed(new QPushButton(QString::fromLatin1(text), parent), name, left, top, width, 375);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Each bar is 255 twips wide with a range of 0 to 255; only its top and height are chosen per
// call.
ProgressBar* bar(QWidget* parent, const char* name, double left, double top, double height) {
    auto* b = placed(new ProgressBar(parent), name, left, top, 255, height);
    b->setMin(0);
    b->setMax(255);
    return b;
}

// A solid arrowhead for the trim buttons.
QPixmap arrow(bool up) {
    // The transparent fill leaves only the triangle visible on the button. The up arrow's tip is
    // at (8, 0), top middle; the down arrow's tip is at (8, 10), bottom middle.
    QPixmap pixmap(16, 10);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPolygon shape = up ? QPolygon({QPoint(0, 10), QPoint(8, 0), QPoint(16, 10)})
                              : QPolygon({QPoint(0, 0), QPoint(8, 10), QPoint(16, 0)});
    p.drawPolygon(shape);
    return pixmap;
}

} // namespace

// Creates every control at its design place and shows only step 1. Step 2's frame, the x10 label,
// Return and Finish start hidden, so the window opens on step 1.
void frmTRCalibrate::BuildDesign() {
    setObjectName(QStringLiteral("frmTRCalibrate"));
    setWindowTitle(QStringLiteral("Reference Target Calibration"));
    // No close box and no task bar entry; Cancel, Esc and a close request all run Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // The window keeps the design size of 7845 by 3495 twips and cannot be resized, so the twip
    // positions below stay valid.
    Twips::setFixedSize(this, DesignWidth, DesignHeight);

    // Step 1.
    fraRefTarget = placed(new QGroupBox(QStringLiteral("Reference Target Validation"), this),
                          "fraRefTarget", 120, 60, 4560, 2760);
    // The caption sits left of the list and takes half of its 2520-twip width.
    cboStartingGain = placed(new ChoiceList(fraRefTarget), "cboStartingGain", 120, 300, 2520, 315);
    cboStartingGain->setCaptionPlacement(ChoiceList::CaptionPlacement::Left);
    cboStartingGain->setCaptionText(QStringLiteral("Starting Gain:"));
    cboStartingGain->setCaptionSizePercent(50);
    label(fraRefTarget, "lblStartAverage", "Average:", 120, 780, 1200);
    txtStartRefTarget = readOnlyText(fraRefTarget, "txtStartRefTarget", 1380, 750, 1260);
    label(fraRefTarget, "lblHiLimitCaption", "Hi Limit:", 2820, 330, 900);
    label(fraRefTarget, "lblTargetCaption", "Target:", 2820, 780, 900);
    label(fraRefTarget, "lblLowLimitCaption", "Low Limit:", 2820, 1230, 900);
    lblHiLimit = lamp(fraRefTarget, "lblHiLimit", 3720, 330);
    lblTarget = lamp(fraRefTarget, "lblTarget", 3720, 780);
    lblLowLimit = lamp(fraRefTarget, "lblLowLimit", 3720, 1230);
    // Step 2's bar is placed at the same spot in its frame, so the bar stays put when the frames
    // swap.
    pbPulseWidth1 = bar(fraRefTarget, "pbPulseWidth1", 4200, 300, 1800);
    chkLimitRange = placed(new QCheckBox(QStringLiteral("Limit range"), fraRefTarget),
                           "chkLimitRange", 120, 2280, 3960, 285);
    // Limit range starts switched on.
    chkLimitRange->setChecked(true);

    // Step 2, at the same place.
    fraCalibrate = placed(new QGroupBox(QStringLiteral("Distance Test"), this), "fraCalibrate", 120,
                          60, 4560, 2760);
    // The trim buttons sit above and below the hidden x10 label, which sits between them at 975
    // twips.
    butUp = placed(new PictureButton(fraCalibrate), "butUp", 240, 360, 615, 495);
    butUp->setPicture(arrow(true));
    butDown = placed(new PictureButton(fraCalibrate), "butDown", 240, 1320, 615, 495);
    butDown->setPicture(arrow(false));
    lblx10 = label(fraCalibrate, "lblx10", "x10", 360, 975, 495);
    lblx10->hide();
    label(fraCalibrate, "lblCalAverage", "Average:", 1080, 480, 1200);
    txtCalDistance = readOnlyText(fraCalibrate, "txtCalDistance", 2340, 450, 1260);
    label(fraCalibrate, "lblRefStatusCaption", "Reference Status:", 1080, 1080, 1620);
    lblRefStatus = lamp(fraCalibrate, "lblRefStatus", 2760, 1080);
    pbPulseWidth2 = bar(fraCalibrate, "pbPulseWidth2", 4200, 300, 1800);
    // Step 2's frame overlaps step 1's exactly, so it must start hidden or it would cover step 1.
    fraCalibrate->hide();

    // Statistics.
    fraStatistics = placed(new QGroupBox(QStringLiteral("Statistics"), this), "fraStatistics", 4800,
                           60, 2925, 2760);
    // One row per statistic: the caption text, the two object names, and where to store the new
    // box's pointer.
    const struct {
        const char* caption;
        const char* captionName;
        const char* boxName;
        QLineEdit** box;
    } rows[] = {
        {"Min:", "lblStatsMin", "txtStatsMin", &txtStatsMin},
        {"Max:", "lblStatsMax", "txtStatsMax", &txtStatsMax},
        {"Range:", "lblStatsRange", "txtStatsRange", &txtStatsRange},
        {"Std Dev:", "lblStatsSD", "txtStatsSD", &txtStatsSD},
        {"Errors:", "lblStatsErrors", "txtStatsErrors", &txtStatsErrors},
    };
    // Rows are 390 twips apart, so the boxes land at tops 300, 690, 1080, 1470 and 1860. The last
    // one ends at 2175, just above Reset at 2250.
    double top = 300;
    for (const auto& row : rows) {
        // Captions sit 30 twips lower than their boxes so the texts line up.
        label(fraStatistics, row.captionName, row.caption, 120, top + 30, 900);
        *row.box = readOnlyText(fraStatistics, row.boxName, 1080, top, 1680);
        top += 390;
    }
    cmdResetStats = button(fraStatistics, "cmdResetStats", "Reset", 1080, 2250, 1680);

    // Commands.
    cmdPrevious = button(this, "cmdPrevious", "<< Return to Step 1", 120, 2940, 1920);
    // Next and Finish share one place; only one of them is meant to show at a time, and Finish
    // starts hidden.
    cmdNext = button(this, "cmdNext", "Goto Step 2 >>", 4800, 2940, 1440);
    cmdDone = button(this, "cmdDone", "Finish", 4800, 2940, 1440);
    cmdCancel = button(this, "cmdCancel", "Cancel", 6360, 2940, 1365);
    cmdPrevious->hide();
    cmdDone->hide();

    // Registers the window with the application's window list.
    WindowRegistry::add(this);
}
