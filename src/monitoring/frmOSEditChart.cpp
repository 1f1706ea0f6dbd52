/*
 * Shows a modal, frameless pop-up that edits one chart limit in gScratchSetup. The constructor
 * builds the field and prepares it for parameter 32, and a caller may switch it to 31 with
 * InitParameter. Everything after that is driven by keys in the field. Esc closes with Rejected.
 * Enter or Tab first checks the model's range and then the other limit; only if both pass does it
 * store the value and close with Accepted. Unload acts once, guarded by unloaded_, which the
 * destructor also reads so that the tool tips are removed only once.
 */
#include "monitoring/frmOSEditChart.h"

#include "monitoring/LiveFormats.h"
#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "ui/MaskedEdit.h"
#include "ui/modSetControlStyles.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// Parameter numbers: 31 is the minimum limit and 32 the maximum.
constexpr short kMinRange = 31;
constexpr short kMaxRange = 32;

// Text width in twips at the window's font.
double textTwips(const QWidget* w, const QString& text) {
    return Geometry::pixelsToTwips(QFontMetrics(w->font()).horizontalAdvance(text));
}

} // namespace

frmOSEditChart::frmOSEditChart(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOSEditChart"));
    // No title bar, no close box, no task-bar entry; a border of its own.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setModal(true);
    numParameter = new MaskedEdit(this);
    numParameter->setObjectName(QStringLiteral("numParameter"));
    numParameter->setEnterAsTab(false);
    connect(numParameter, &MaskedEdit::KeyPress, this, &frmOSEditChart::numParameter_KeyPress);
    WindowRegistry::add(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    // The pop-up starts on the maximum; calling InitParameter again switches it to the minimum.
    InitParameter(kMaxRange);
}

frmOSEditChart::~frmOSEditChart() {
    if (!unloaded_)
        modSetControlStyles::RemoveFormToolTips(this);
}

// Sizes follow the caption. w is the caption plus seven digits in twips; the window is w + 400
// twips wide, the field 1.1·w, and the caption gets its share of w minus 4 percent, rounded
// half-even. For example, with a caption of 1500 and digits of 1000 twips, w is 2500, the window
// 2900, the field 2750 and the caption 56%.
void frmOSEditChart::InitParameter(short parameter) {
    parameter_ = parameter;
    const QString caption = parameter == kMinRange ? QStringLiteral("Minimum Distance:")
                                                   : QStringLiteral("Maximum Distance:");
    numParameter->setCaptionText(caption);
    // Without gUnits, a default clsUnits supplies the mask; being static, it is built once and
    // kept.
    static const clsUnits fallback;
    numParameter->setMask(
        (gUnits ? *gUnits : fallback).DistanceEditMask(LiveFormats::distanceUnit()));

    // Room for the caption and seven digits.
    const double captionTwips = textTwips(this, caption);
    const double w = captionTwips + textTwips(this, QStringLiteral("9999999"));
    const int fieldHeight = numParameter->sizeHint().height();
    setFixedSize(Geometry::twipsToPixels(w + 400), fieldHeight + Geometry::twipsToPixels(150));
    numParameter->setGeometry(Geometry::twipsToPixels(50), Geometry::twipsToPixels(50),
                              Geometry::twipsToPixels(w * 1.1), fieldHeight);
    numParameter->setCaptionSizePercent(int(Numbers::roundHalfEven(captionTwips / w * 100 - 4)));

    // The field starts from the stored value, fully selected so typing replaces it; without
    // gScratchSetup it starts empty.
    numParameter->setText(gScratchSetup ? Numbers::shortestText(gScratchSetup->Parameter(parameter))
                                        : QString());
    numParameter->edit()->selectAll();
}

// All three keys are consumed. A value that fails the check leaves the pop-up open after its
// warning.
void frmOSEditChart::numParameter_KeyPress(int& KeyAscii) {
    switch (KeyAscii) {
    case 27:
        KeyAscii = 0;
        Unload(false);
        return;
    case 13:
    case 9:
        KeyAscii = 0;
        if (ValidateChartLimit()) {
            StoreChartLimit();
            Unload(true);
        }
        return;
    default:
        return;
    }
}

// With no database or no scratch set-up, the check fails without a warning. Otherwise the model's
// range is checked first. Then a minimum must be below the stored maximum, and a maximum above the
// stored minimum.
bool frmOSEditChart::ValidateChartLimit() {
    if (!gParameterDB || !gScratchSetup)
        return false;
    const ParameterEntry entry{numParameter->Text(), numParameter->Tag(),
                               numParameter->CaptionText()};
    // The limits of the model the chart shows (the scratch set-up's), not the Workspace's.
    bool ok = gParameterDB->InRangeFor(entry, parameter_, gScratchSetup);
    if (ok) {
        ok = parameter_ == kMinRange
                 ? gParameterDB->LessThanValue(entry, gScratchSetup->Parameter(kMaxRange))
                 : gParameterDB->GreaterThanValue(entry, gScratchSetup->Parameter(kMinRange));
    }
    if (!ok)
        Module1::ShowWarning(BoxError, QStringLiteral("Data Edit Error"),
                             QStringLiteral("Range - ") + gParameterDB->RangeError());
    return ok;
}

// Stores only when the field yields a value; the return of Parameter is discarded.
void frmOSEditChart::StoreChartLimit() {
    if (const auto value = numParameter->Value(); value && gScratchSetup)
        (void)gScratchSetup->Parameter(parameter_, *value);
}

// Only the first call acts, so tool-tip removal and done() happen once.
void frmOSEditChart::Unload(bool stored) {
    if (unloaded_)
        return;
    unloaded_ = true;
    modSetControlStyles::RemoveFormToolTips(this);
    done(stored ? Accepted : Rejected);
}

// A right click adds the form's tool tips again; the press still reaches QDialog.
void frmOSEditChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}

// Draws a one-pixel border in the palette's Dark colour. The rectangle is shrunk by one on the
// right and bottom so those lines fall inside the window.
void frmOSEditChart::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
