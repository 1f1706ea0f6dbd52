/*
 * Shows one live value of the Sensor set-up in a label whose font is fitted to the window's width.
 * The constructor builds the menu, label, Close button and a 100 ms timer, then Reinitialize
 * brings back place, size and mode from the preferences. Every mode choice goes through
 * ShowDisplayMode, which stores the mode, refits the font to the mode's sample text and shows the
 * value at once. Timer1_Timer then keeps the value current, and Form_Unload stores place and size
 * in twips. FitToWindow measures with measure_, which setTextMeasurer can replace.
 */
#include "monitoring/frmLargeDisplay.h"

#include "monitoring/LiveFormats.h"
#include "platform/Geometry.h"
#include "platform/Numbers.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/Fonts.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>

namespace {

// Parameter numbers of the Sensor set-up, read through live().
constexpr short kLiveDistance = 77;
constexpr short kCycleCount = 80;
constexpr short kLiveVoltage = 81;
constexpr short kLiveCurrent = 82;
constexpr short kOutputStatus = 83;
constexpr short kUnfilteredDistance = 85;
constexpr short kOut2Config = 90;
constexpr short kOut1Config = 91;
// Gap between the Close button and the window's bottom right corner.
constexpr int kMarginTwips = 30;
// The font search tries 400, 392, … 8 points: fifty sizes, with 8 itself the last one tried.
constexpr int kLargestPoints = 400;
constexpr int kSmallestPoints = 8;
constexpr int kPointStep = 8;
// Design size and font of the window; the constructor turns the twips into pixels.
const double kDesignWidthTwips = 9210;
const double kDesignHeightTwips = 2610;
const double kDesignPoints = 8.25;

// Without a Sensor set-up every value reads 0, so each mode still shows a number.
double live(short n) {
    return gSensorSetup ? gSensorSetup->Parameter(n) : 0;
}

// A default clsUnits stands in when gUnits is null; it is static so the returned reference
// outlives the call.
const clsUnits& units() {
    static const clsUnits fallback;
    return gUnits ? *gUnits : fallback;
}

// The default measurer: an empty rectangle with AlignCenter gives the size the text needs when
// laid out.
QSize measureText(const QFont& font, const QString& text) {
    // As a label lays the text out, leading included.
    return QFontMetrics(font).boundingRect(QRect(), Qt::AlignCenter, text).size();
}

} // namespace

// measure_ is set in the initialiser list because Reinitialize, run from this constructor, already
// fits the font with it.
frmLargeDisplay::frmLargeDisplay(QWidget* parent)
    : MonitoringWindow(QStringLiteral("frmLargeDisplay"), QStringLiteral("tbrLargeDisplay"),
                       parent),
      measure_(measureText) {
    setWindowTitle(QStringLiteral("Large Display"));
    setFont(Fonts::fixedFont(kDesignPoints, true));
    // Must come before Reinitialize: ShowDisplayMode and FitToWindow use the menu, label and
    // button it creates.
    buildControls();
    resize(Geometry::twipsToPixels(kDesignWidthTwips), Geometry::twipsToPixels(kDesignHeightTwips));
    Reinitialize();
}

frmLargeDisplay::~frmLargeDisplay() {
    UnloadOnDestroy();
}

void frmLargeDisplay::buildControls() {
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setFont(Fonts::dialogFont());
    mnuMode = menuBar->addMenu(QStringLiteral("Mode"));
    mnuMode->setObjectName(QStringLiteral("mnuMode"));
    // QActionGroup is exclusive by default, so checking one mode unchecks the others.
    auto* group = new QActionGroup(this);
    const auto item = [this, group](const char* name, const char* text) {
        QAction* a = mnuMode->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        group->addAction(a);
        return a;
    };
    mnuDistance = item("mnuDistance", "Distance");
    mnuVoltage = item("mnuVoltage", "Voltage");
    mnuCurrent = item("mnuCurrent", "Current");
    mnuSwitches = item("mnuSwitches", "Switches");
    connect(mnuDistance, &QAction::triggered, this, &frmLargeDisplay::mnuDistance_Click);
    connect(mnuVoltage, &QAction::triggered, this, &frmLargeDisplay::mnuVoltage_Click);
    connect(mnuCurrent, &QAction::triggered, this, &frmLargeDisplay::mnuCurrent_Click);
    connect(mnuSwitches, &QAction::triggered, this, &frmLargeDisplay::mnuSwitches_Click);

    // Placeholder only; Reinitialize replaces it with the current value.
    Label1 = new QLabel(QStringLiteral("No Data"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(pal);

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setFont(Fonts::dialogFont());
    cmdClose->setAutoDefault(false);
    // At least 81 × 25 pixels, larger when the style's size hint asks for it.
    cmdClose->resize(cmdClose->sizeHint().expandedTo(QSize(81, 25)));
    connect(cmdClose, &QPushButton::clicked, this, &frmLargeDisplay::cmdClose_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &frmLargeDisplay::Timer1_Timer);
    Timer1->start();
}

// ---- Place, size and mode ------------------------------------------------------------------

void frmLargeDisplay::Reinitialize() {
    // 1.
    mode_ = ModeDistance;
    mnuDistance->setChecked(true);
    modSetControlStyles::SetControlStyles(this);
    // Set again after SetControlStyles so the label keeps its own background.
    Label1->setAutoFillBackground(true); // the value stays on white
    modSetControlStyles::AddFormToolTips(this);
    // 2.
    BuildDistanceFormat();
    // 3. A stored place and size only when all four are stored.
    const auto stored = [](short n) { return gPreferences ? gPreferences->DoubParameter(n) : 0.0; };
    const double top = stored(Pref::LargeDisplayTop);
    const double left = stored(Pref::LargeDisplayLeft);
    const double width = stored(Pref::LargeDisplayWidth);
    const double height = stored(Pref::LargeDisplayHeight);
    // Any value of 0 or below, which is what a missing preference reads as, centres the window
    // instead; a window stored at the very top or left edge is therefore centred too.
    if (top > 0 && left > 0 && width > 0 && height > 0) {
        resize(Geometry::twipsToPixels(width), Geometry::twipsToPixels(height));
        move(Geometry::twipsToPixels(left), Geometry::twipsToPixels(top));
    } else {
        Module1::CenterForm(this);
    }
    // 4. The stored mode; another number is put back to Distance.
    short mode = gPreferences ? short(gPreferences->IntParameter(Pref::LargeDisplayMode)) : 0;
    // For example a stored 7 is written back as 0 and Distance is shown.
    if (mode < ModeDistance || mode > ModeSwitches) {
        if (gPreferences)
            gPreferences->IntParameter(Pref::LargeDisplayMode, 0);
        mode = ModeDistance;
    }
    // Goes through the menu handlers so that menu check, stored mode, font fit and text all follow
    // one path.
    ChooseMode(mode);
}

void frmLargeDisplay::ChooseMode(short mode) {
    switch (mode) {
    case ModeVoltage:
        mnuVoltage_Click();
        break;
    case ModeCurrent:
        mnuCurrent_Click();
        break;
    case ModeSwitches:
        mnuSwitches_Click();
        break;
    // Also catches any number that is not one of the other three modes.
    default:
        mnuDistance_Click();
        break;
    }
}

void frmLargeDisplay::mnuDistance_Click() {
    mnuDistance->setChecked(true);
    mode_ = ModeDistance;
    ShowDisplayMode();
}

void frmLargeDisplay::mnuVoltage_Click() {
    mnuVoltage->setChecked(true);
    mode_ = ModeVoltage;
    ShowDisplayMode();
}

void frmLargeDisplay::mnuCurrent_Click() {
    mnuCurrent->setChecked(true);
    mode_ = ModeCurrent;
    ShowDisplayMode();
}

void frmLargeDisplay::mnuSwitches_Click() {
    mnuSwitches->setChecked(true);
    mode_ = ModeSwitches;
    ShowDisplayMode();
}

void frmLargeDisplay::ShowDisplayMode() {
    // Written on every change, so the next Reinitialize starts in this mode.
    if (gPreferences)
        gPreferences->IntParameter(Pref::LargeDisplayMode, mode_);
    FitToWindow();
    // The unit texts come with the next tick.
    switch (mode_) {
    case ModeDistance:
        // Distance shows a blank where the unit goes; the tick writes the unit only when a target
        // is seen and the cycle count has moved on.
        Label1->setText(LiveFormats::format(live(kLiveDistance), distanceFormat_) +
                        QLatin1Char(' '));
        break;
    case ModeVoltage:
        Label1->setText(Numbers::fixedText(live(kLiveVoltage), 2));
        break;
    case ModeCurrent:
        Label1->setText(Numbers::fixedText(live(kLiveCurrent), 2));
        break;
    default:
        Label1->setText(FormatSwitchStates());
        break;
    }
}

// The timer stops first so no tick writes to the label while the window closes.
void frmLargeDisplay::Form_Unload() {
    if (Timer1)
        Timer1->stop();
    if (!gPreferences)
        return;
    // The position is the frame's and the size the client area's, the same pair Reinitialize hands
    // to move and resize.
    gPreferences->DoubParameter(Pref::LargeDisplayTop, Geometry::pixelsToTwips(pos().y()));
    gPreferences->DoubParameter(Pref::LargeDisplayLeft, Geometry::pixelsToTwips(pos().x()));
    gPreferences->DoubParameter(Pref::LargeDisplayWidth, Geometry::pixelsToTwips(width()));
    gPreferences->DoubParameter(Pref::LargeDisplayHeight, Geometry::pixelsToTwips(height()));
}

void frmLargeDisplay::cmdClose_Click() {
    CloseByButton();
}

// ---- Formats ----------------------------------------------------------------------------------

frmLargeDisplay::DistanceFormat frmLargeDisplay::DistanceFormatOf(const QString& mask) {
    // Takes the first digit after "$" as the whole digits and the last digit after "." as the
    // decimals: "$3.2" gives format "0.00" and sample "000.00 ", "$4" gives "0" and "0000 ", and a
    // mask that does not match gives "0" and "000 ".
    static const QRegularExpression re(QStringLiteral("^\\$(\\d)(?:\\d*\\.\\d*(\\d))?"));
    const auto m = re.match(mask);
    const int whole = m.hasMatch() ? m.captured(1).toInt() : 3;
    // A "." with no digit after it leaves capture 2 empty, so no decimals.
    const int decimals = m.hasMatch() && m.capturedLength(2) > 0 ? m.captured(2).toInt() : 0;
    DistanceFormat f;
    f.sample = QString(whole, QLatin1Char('0'));
    if (decimals > 0) {
        f.format = QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
        f.sample += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    } else {
        f.format = QStringLiteral("0");
    }
    f.sample += QLatin1Char(' ');
    return f;
}

void frmLargeDisplay::BuildDistanceFormat() {
    const DistanceFormat f =
        DistanceFormatOf(units().DistanceEditMask(LiveFormats::distanceUnit()));
    distanceFormat_ = f.format;
    distanceSample_ = f.sample;
}

QString frmLargeDisplay::FormatSwitchStates(double outputStatus, double out1Config,
                                            double out2Config) {
    // The status is rounded half to even to a whole number before its bits are tested; for example
    // 40 (0x28) with output 1 set to 2 and output 2 set to 0 gives "1=ON 2=NA", as 0x28 & 0x60 is
    // 0x20.
    const long status = long(Numbers::roundHalfEven(outputStatus));
    const auto state = [status](double config, long bits) {
        // Only set-up values exactly 2 or 3 report a state; any other value gives "NA".
        if (config != 2 && config != 3)
            return QStringLiteral("NA");
        return (status & bits) ? QStringLiteral("ON") : QStringLiteral("OFF");
    };
    return QStringLiteral("1=") + state(out1Config, 0x60) + QStringLiteral(" 2=") +
           state(out2Config, 0x18);
}

QString frmLargeDisplay::FormatSwitchStates() const {
    return FormatSwitchStates(live(kOutputStatus), live(kOut1Config), live(kOut2Config));
}

// The font is fitted to these texts, not to the live value, so the size holds while the value
// changes.
QString frmLargeDisplay::SampleText() const {
    switch (mode_) {
    case ModeDistance:
        return distanceSample_ + units().DistanceUnitsAbr(LiveFormats::distanceUnit());
    case ModeVoltage:
        return QStringLiteral("00.00 V");
    case ModeCurrent:
        return QStringLiteral("00.00 mA");
    default:
        return QStringLiteral("1=OFF 2=OFF");
    }
}

// ---- Size and font -----------------------------------------------------------------------------

int frmLargeDisplay::menuHeight() const {
    // The menu bar's preferred height, so the label starts just below it.
    return menuBar ? menuBar->sizeHint().height() : 0;
}

void frmLargeDisplay::resizeEvent(QResizeEvent* event) {
    MonitoringWindow::resizeEvent(event);
    FitToWindow();
}

void frmLargeDisplay::FitToWindow() {
    // Nothing to place before buildControls has made the controls.
    if (!Label1)
        return;
    const int top = menuHeight();
    menuBar->setGeometry(0, 0, width(), top);
    // 1. Close in the bottom right corner of the client area.
    const int margin = Geometry::twipsToPixels(kMarginTwips);
    cmdClose->move(width() - cmdClose->width() - margin, height() - cmdClose->height() - margin);
    // 2. The value as wide as the window.
    const int outerWidth = frameGeometry().width();
    Label1->setGeometry(0, top, outerWidth, Label1->height());
    // 3. 4. The largest size whose sample fits; none fitting leaves the font as it is.
    const QString sample = SampleText();
    // Takes the first size, from the largest down, whose measured sample is strictly narrower than
    // the window; the label's height then follows that size.
    for (int points = kLargestPoints; points >= kSmallestPoints; points -= kPointStep) {
        const QFont font = Fonts::fixedFont(points, true);
        const QSize size = measure_(font, sample);
        if (size.width() < outerWidth) {
            Label1->setFont(font);
            Label1->setGeometry(0, top, outerWidth, size.height());
            break;
        }
    }
    // The label may grow down over the button; raising keeps Close visible and clickable.
    cmdClose->raise();
}

// ---- Tick ----------------------------------------------------------------------------------

void frmLargeDisplay::setValueColor(const QColor& color) {
    QPalette pal = Label1->palette();
    // Skips setPalette when the colour is already right, which is the common case on a 100 ms
    // tick.
    if (pal.color(QPalette::WindowText) == color)
        return;
    pal.setColor(QPalette::WindowText, color);
    Label1->setPalette(pal);
}

void frmLargeDisplay::Timer1_Timer() {
    const double distance = live(kLiveDistance);
    const double raw = live(kUnfilteredDistance);
    const double cycle = live(kCycleCount);
    // A raw distance above 0 counts as a target seen.
    if (raw > 0) {
        setValueColor(Qt::black);
        // lastCycleCount_ starts at 0 and is updated in every mode, so after a switch to Distance
        // the text from ShowDisplayMode stays until the count changes again.
        if (cycle != lastCycleCount_) {
            lastCycleCount_ = cycle;
            if (mode_ == ModeDistance)
                Label1->setText(LiveFormats::format(distance, distanceFormat_) +
                                units().DistanceUnitsAbr(LiveFormats::distanceUnit()));
        }
    } else {
        setValueColor(QColor(255, 0, 0)); // no target: the last distance stays, in red
    }
    // Voltage, current and switches are rewritten on every tick, with or without a target.
    switch (mode_) {
    case ModeVoltage:
        Label1->setText(Numbers::fixedText(live(kLiveVoltage), 2) + QLatin1Char('V'));
        break;
    case ModeCurrent:
        Label1->setText(Numbers::fixedText(live(kLiveCurrent), 2) + QStringLiteral("mA"));
        break;
    case ModeSwitches:
        Label1->setText(FormatSwitchStates());
        break;
    default:
        break;
    }
}
