/*
 * Shows and edits the user preferences: display units, header and trace colours, help tips and
 * connection settings. The constructor builds the controls in twips and then fills them from
 * gPreferences. The colour boxes, reset buttons and number-box key handler change only the window.
 * Only OK checks the number boxes and then writes every value back, saves and reapplies the
 * timeouts; Cancel closes without storing anything. userUnitList_, set while loading, decides how
 * the units list maps to the stored unit number, both on load and on OK.
 */
#include "dialogs/frmTollvanePrefs.h"

#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsComPort.h"
#include "transport/clsTimeouts.h"
#include "ui/ChoiceList.h"
#include "ui/ColorBox.h"
#include "ui/Colors.h"
#include "ui/MSendInput.h"
#include "ui/MaskedEdit.h"
#include "ui/Module1Windows.h"
#include "ui/MyLabel.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The caption is also the title of the warnings Check shows when an entry is refused.
const QString kCaption = QStringLiteral("User Preferences");

// The trace colours of a new preferences file, set again by the second reset button.
constexpr long kFilteredDrawDone = 32768; // green
constexpr long kFilteredNoEcho = 8421631;
constexpr long kUnfilteredDrawDone = 16711680; // blue
constexpr long kUnfilteredNoEcho = 255;        // red
constexpr long kHeaderForeground = 16711680;   // RGB(0, 0, 255)

// A function-local static, so one chooser is shared by every preferences dialog. It starts empty,
// in which case PickColor falls back to QColorDialog.
frmTollvanePrefs::ColorChooser& colorChooser() {
    static frmTollvanePrefs::ColorChooser chooser;
    return chooser;
}

// Geometry::twipsToPixels does the conversion, so all design numbers in this file are twips.
int px(double twips) {
    return Geometry::twipsToPixels(twips);
}

// Converts left, top, width and height to pixels separately and names the widget, returning it
// with its own type.
template <typename W>
W* placed(W* w, const char* name, double left, double top, double width, double height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(px(left), px(top), px(width), px(height));
    return w;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* text, double left, double top,
                    double width) {
    return placed(new QCheckBox(QString::fromLatin1(text), parent), name, left, top, width, 255);
}

QLabel* label(QWidget* parent, const char* name, const char* text, double left, double top,
              double width) {
    return placed(new QLabel(QString::fromLatin1(text), parent), name, left, top, width, 255);
}

QPushButton* button(QWidget* parent, const char* name, const char* text, double left, double top,
                    double width) {
    return placed(new QPushButton(QString::fromLatin1(text), parent), name, left, top, width, 375);
}

ColorBox* colorBox(QWidget* parent, const char* name, double left, double top) {
    return placed(new ColorBox(parent), name, left, top, 600, 300);
}

// Builds a masked number box with its caption, caption share and mask string. Each string is
// passed to MaskedEdit as given.
MaskedEdit* numberBox(QWidget* parent, const char* name, const char* caption, const char* mask,
                      double left, double top, double width, int captionPercent) {
    auto* box = placed(new MaskedEdit(parent), name, left, top, width, 315);
    box->setCaptionText(QString::fromLatin1(caption));
    box->setCaptionSizePercent(captionPercent);
    box->setMask(QString::fromLatin1(mask));
    return box;
}

} // namespace

// BuildDesign must run first because Form_Load fills the controls it creates.
frmTollvanePrefs::frmTollvanePrefs(QWidget* parent) : QDialog(parent) {
    BuildDesign();
    Form_Load();
}

// Undoes what this window added: its tool tips from Form_Load and its registry entry from
// BuildDesign.
frmTollvanePrefs::~frmTollvanePrefs() {
    modSetControlStyles::RemoveFormToolTips(this);
    WindowRegistry::remove(this);
}

// Replaces the chooser for every dialog opened afterwards, since the chooser is one shared static.
void frmTollvanePrefs::SetColorChooser(ColorChooser chooser) {
    colorChooser() = std::move(chooser);
}

void frmTollvanePrefs::BuildDesign() {
    setObjectName(QStringLiteral("frmTollvanePrefs"));
    setWindowTitle(kCaption);
    // No close box: OK and Cancel are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // Fixed to the design size converted to pixels.
    setFixedSize(px(DesignWidth), px(DesignHeight));

    cboDistanceUnits = placed(new ChoiceList(this), "cboDistanceUnits", 120, 120, 2640, 615);
    cboDistanceUnits->setCaptionText(QStringLiteral("Distance Units:"));

    fraLabels = placed(new QGroupBox(QStringLiteral("Main Screen Parameter Labels"), this),
                       "fraLabels", 120, 840, 5040, 1800);
    chkUseHeaders = checkBox(fraLabels, "chkUseHeaders", "Display Labels", 120, 300, 2400);
    Label10 = label(fraLabels, "Label10", "Foreground:", 120, 750, 1050);
    picHeaderForeground = colorBox(fraLabels, "picHeaderForeground", 1200, 720);
    Label9 = label(fraLabels, "Label9", "Background:", 120, 1170, 1050);
    picHeaderBackground = colorBox(fraLabels, "picHeaderBackground", 1200, 1140);
    lblExample = placed(new MyLabel(fraLabels), "lblExample", 2040, 720, 1320, 300);
    lblExample->setCaption(QStringLiteral("Example:"));
    lblExample->setAlignment(2);
    cmdReset = button(fraLabels, "cmdReset", "Reset to Defaults", 3240, 1260, 1680);

    fraColors =
        placed(new QGroupBox(QStringLiteral("Graph Line Colors for Chart and Logger"), this),
               "fraColors", 120, 2760, 5040, 1800);
    label(fraColors, "lblDraw", "Draw", 2040, 300, 700);
    label(fraColors, "lblDone", "Done", 2760, 300, 700);
    label(fraColors, "lblNoEcho", "No-Echo", 3480, 300, 900);
    label(fraColors, "lblFiltered", "Distance (filtered):", 120, 690, 1860);
    label(fraColors, "lblRaw", "Distance (raw):", 120, 1110, 1860);
    picStripchartFilteredDraw = colorBox(fraColors, "picStripchartFilteredDraw", 2040, 660);
    picStripchartFilteredDone = colorBox(fraColors, "picStripchartFilteredDone", 2760, 660);
    picStripchartFilteredNoEcho = colorBox(fraColors, "picStripchartFilteredNoEcho", 3480, 660);
    picStripchartUnfilteredDraw = colorBox(fraColors, "picStripchartUnfilteredDraw", 2040, 1080);
    picStripchartUnfilteredDone = colorBox(fraColors, "picStripchartUnfilteredDone", 2760, 1080);
    picStripchartUnfilteredNoEcho =
        colorBox(fraColors, "picStripchartUnfilteredNoEcho", 3480, 1080);
    cmdReset2 = button(fraColors, "cmdReset2", "Reset to Defaults", 3240, 1380, 1680);

    fraTTT =
        placed(new QGroupBox(QStringLiteral("Help Tips"), this), "fraTTT", 5400, 120, 5070, 2040);
    chkTTT = checkBox(fraTTT, "chkTTT", "Display Help Tips", 120, 300, 2400);
    numTTTDelayTime = numberBox(fraTTT, "numTTTDelayTime",
                                "Help Tip Display Delay Time (sec):", "$1.1", 120, 660, 4200, -1);
    numTTTVisibleTime =
        numberBox(fraTTT, "numTTTVisibleTime", "Help Tip Display Visible Time (sec):", "$I2(0,32)",
                  120, 1020, 4200, -1);
    cmdResetTTT = button(fraTTT, "cmdResetTTT", "Reset to Defaults", 3240, 1500, 1680);

    fraPorts = placed(new QGroupBox(QStringLiteral("Connection"), this), "fraPorts", 5400, 2280,
                      5070, 1560);
    chkUseIP =
        checkBox(fraPorts, "chkUseIP", "Use IP for Connection (Hardware Required)", 120, 300, 3600);
    // The IP box stays hidden but is still loaded and saved. Its state also decides whether the
    // port survey button shows; that button sits at the same place.
    chkUseIP->hide();
    cmdCPInfo = button(fraPorts, "cmdCPInfo", "COM Port Survey", 120, 300, 1800);
    numBluetoothPollRate = numberBox(fraPorts, "numBluetoothPollRate",
                                     "Poll Rate:", "$I4(100,1000)", 120, 780, 2520, -1);
    numBluetoothTimeout = numberBox(fraPorts, "numBluetoothTimeout",
                                    "Timeout (mSec):", "$I5(0,15000)", 120, 1140, 2520, -1);
    numBluetoothOpenDelay =
        numberBox(fraPorts, "numBluetoothOpenDelay", "Bluetooth Open Delay (mSec):", "$I4(0,5000)",
                  2760, 780, 2220, 70);
    // Both Bluetooth delay boxes stay hidden; Form_Load shows them as 0 and OK always stores 0.
    numBluetoothOpenDelay->hide();
    numBluetoothCloseDelay =
        numberBox(fraPorts, "numBluetoothCloseDelay",
                  "Bluetooth Close Delay (mSec):", "$I4(0,5000)", 2760, 1140, 2220, 70);
    numBluetoothCloseDelay->hide();

    chkResetWarnings =
        checkBox(this, "chkResetWarnings", "Reset Hidden Messages", 5520, 3960, 3600);
    chkResetPopUps = checkBox(this, "chkResetPopUps", "Reset All Popup Windows", 5520, 4290, 3600);
    chkGroupControl =
        checkBox(this, "chkGroupControl", "Reset Group Control Scan Limits", 5520, 4620, 3600);

    cmdCancel = button(this, "cmdCancel", "Cancel", 7680, 5520, 1215);
    cmdOK = button(this, "cmdOK", "OK", 9120, 5520, 1215);
    // With no default button, Enter in a number box cannot trigger OK; HandleNumberFieldKey turns
    // it into Tab instead.
    cmdOK->setDefault(false);
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    // Each of the three check boxes re-runs UpdateVisibility whenever its state changes.
    connect(chkTTT, &QCheckBox::toggled, this, &frmTollvanePrefs::UpdateVisibility);
    connect(chkUseHeaders, &QCheckBox::toggled, this, &frmTollvanePrefs::UpdateVisibility);
    connect(chkUseIP, &QCheckBox::toggled, this, &frmTollvanePrefs::UpdateVisibility);
    // Each colour box opens the picker for itself; the lambda captures which box was clicked.
    for (ColorBox* box :
         {picHeaderForeground, picHeaderBackground, picStripchartFilteredDraw,
          picStripchartFilteredDone, picStripchartFilteredNoEcho, picStripchartUnfilteredDraw,
          picStripchartUnfilteredDone, picStripchartUnfilteredNoEcho})
        connect(box, &ColorBox::Click, this, [this, box] { PickColor(box); });
    // KeyAscii comes by reference, so the handler can swallow the key by setting it to 0.
    for (MaskedEdit* box : {numTTTDelayTime, numTTTVisibleTime, numBluetoothPollRate,
                            numBluetoothTimeout, numBluetoothOpenDelay, numBluetoothCloseDelay})
        connect(box, &MaskedEdit::KeyPress, this,
                [this, box](int& KeyAscii) { HandleNumberFieldKey(box, KeyAscii); });
    connect(cmdReset, &QPushButton::clicked, this, &frmTollvanePrefs::cmdReset_Click);
    connect(cmdReset2, &QPushButton::clicked, this, &frmTollvanePrefs::cmdReset2_Click);
    connect(cmdResetTTT, &QPushButton::clicked, this, &frmTollvanePrefs::cmdResetTTT_Click);
    connect(cmdCPInfo, &QPushButton::clicked, this, &frmTollvanePrefs::cmdCPInfo_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmTollvanePrefs::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTollvanePrefs::cmdCancel_Click);

    WindowRegistry::add(this);
}

// Centres the window, applies the shared styles and tool tips, then copies each stored preference
// into its control.
void frmTollvanePrefs::Form_Load() {
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);

    const clsTollvaneINI& p = *gPreferences;
    const short unit = p.IntParameter(Pref::DistanceUnits);
    const QString userUnits = gUnits ? gUnits->UserUnits() : QStringLiteral("User");
    // userUnitList_ is true when gUnits reports a name other than "User"; with no gUnits it is
    // false. In that case the list has just that unit and Counts.
    userUnitList_ = userUnits != QLatin1String("User");
    if (!userUnitList_) {
        for (const char* name :
             {"Inches", "Feet", "Yards", "Millimeters", "Centimeters", "Meters", "Counts"})
            cboDistanceUnits->AddItem(QString::fromLatin1(name));
        // For example, stored 4 selects Centimeters. A stored value outside 0 to 6, such as 7,
        // falls back to Inches.
        cboDistanceUnits->setListIndex(unit >= 0 && unit < 7 ? unit : 0);
    } else {
        cboDistanceUnits->AddItem(userUnits);
        cboDistanceUnits->AddItem(QStringLiteral("Counts"));
        // Stored 6 (Counts) selects the second entry; any other stored value selects the user
        // unit.
        cboDistanceUnits->setListIndex(unit == 6 ? 1 : 0);
    }

    picStripchartFilteredDone->setBackColor(p.LongParameter(Pref::StripChartColorFilteredDone));
    picStripchartFilteredDraw->setBackColor(p.LongParameter(Pref::StripChartColorFilteredDraw));
    picStripchartFilteredNoEcho->setBackColor(p.LongParameter(Pref::StripChartColorFilteredNoEcho));
    picStripchartUnfilteredDone->setBackColor(p.LongParameter(Pref::StripChartColorUnfilteredDone));
    picStripchartUnfilteredDraw->setBackColor(p.LongParameter(Pref::StripChartColorUnfilteredDraw));
    picStripchartUnfilteredNoEcho->setBackColor(
        p.LongParameter(Pref::StripChartColorUnfilteredNoEcho));
    picHeaderForeground->setBackColor(p.LongParameter(Pref::SystemHeaderForeground));
    picHeaderBackground->setBackColor(p.LongParameter(Pref::SystemHeaderBackground));
    // Back style 1 is set so the sample label shows the header background colour, with the
    // foreground as its text colour.
    lblExample->setBackStyle(1);
    lblExample->setBackColor(picHeaderBackground->BackColor());
    lblExample->setForeColor(picHeaderForeground->BackColor());

    chkUseHeaders->setChecked(p.BoolParameter(Pref::SystemShowHeaders));
    chkTTT->setChecked(p.BoolParameter(Pref::SystemShowTTT));
    chkUseIP->setChecked(p.BoolParameter(Pref::CommunicationsUseIP));

    numBluetoothPollRate->setText(
        QString::number(p.IntParameter(Pref::CommunicationsBluetoothPollRate)));
    numBluetoothTimeout->setText(
        QString::number(p.IntParameter(Pref::CommunicationsBluetoothTimeout)));
    numBluetoothOpenDelay->setText(QStringLiteral("0"));
    numBluetoothCloseDelay->setText(QStringLiteral("0"));
    // Times are stored in milliseconds. The delay is shown in seconds with its fraction, so 1500
    // becomes 1.5. The visible time uses whole-second integer division, so 32500 becomes 32.
    numTTTDelayTime->setText(
        Numbers::shortestText(p.LongParameter(Pref::SystemTTTDelayTime) / 1000.0));
    numTTTVisibleTime->setText(QString::number(p.LongParameter(Pref::SystemTTTVisibleTime) / 1000));

    // Called directly because setChecked emits toggled only on a change, and an unchanged box
    // would leave the visibility unset.
    UpdateVisibility();
}

// Shows the tip timing boxes only while tips are on and the header colour controls only while
// labels are on. The port survey button shows only while IP is off.
void frmTollvanePrefs::UpdateVisibility() {
    const bool tips = chkTTT->isChecked();
    numTTTDelayTime->setVisible(tips);
    numTTTVisibleTime->setVisible(tips);
    const bool headers = chkUseHeaders->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{picHeaderForeground, picHeaderBackground,
                                                      Label10, Label9, lblExample})
        w->setVisible(headers);
    cmdCPInfo->setVisible(!chkUseIP->isChecked());
}

// Starts from the box's current colour. An installed chooser takes priority and signals cancel
// with an empty result; QColorDialog signals cancel with an invalid colour.
void frmTollvanePrefs::PickColor(ColorBox* box) {
    const QColor initial = Colors::fromColorRef(box->BackColor());
    std::optional<QColor> chosen;
    if (colorChooser()) {
        chosen = colorChooser()(initial, this);
    } else {
        const QColor c = QColorDialog::getColor(initial, this);
        if (c.isValid())
            chosen = c;
    }
    if (!chosen)
        return; // cancelled: the box keeps its colour
    box->setBackColor(Colors::toColorRef(*chosen));
    // The sample label follows the header colours immediately; trace colour boxes have no sample.
    if (box == picHeaderBackground)
        lblExample->setBackColor(box->BackColor());
    else if (box == picHeaderForeground)
        lblExample->setForeColor(box->BackColor());
}

void frmTollvanePrefs::HandleNumberFieldKey(MaskedEdit* box, int& KeyAscii) {
    // Esc is key 27 and Enter is key 13. Both are consumed by setting KeyAscii to 0, so the box
    // never sees them.
    if (KeyAscii == 27) {
        // Undo the box's edits; the dialog stays open.
        box->UndoAll();
        KeyAscii = 0;
    } else if (KeyAscii == 13) {
        // Sends a Tab key press so focus moves to the next control.
        MSendInput::SendKeySequence(QStringLiteral("{Tab}"), false);
        KeyAscii = 0;
    }
}

// Resets only the labels group: both check boxes on, blue text, and the form's background colour,
// with the sample updated to match.
void frmTollvanePrefs::cmdReset_Click() {
    chkUseHeaders->setChecked(true);
    chkTTT->setChecked(true);
    picHeaderForeground->setBackColor(kHeaderForeground);
    picHeaderBackground->setBackColor(gFormBackColor);
    lblExample->setBackColor(picHeaderBackground->BackColor());
    lblExample->setForeColor(picHeaderForeground->BackColor());
}

// Draw and Done get the same colour on each trace; only No-Echo differs.
void frmTollvanePrefs::cmdReset2_Click() {
    picStripchartFilteredDraw->setBackColor(kFilteredDrawDone);
    picStripchartFilteredDone->setBackColor(kFilteredDrawDone);
    picStripchartFilteredNoEcho->setBackColor(kFilteredNoEcho);
    picStripchartUnfilteredDraw->setBackColor(kUnfilteredDrawDone);
    picStripchartUnfilteredDone->setBackColor(kUnfilteredDrawDone);
    picStripchartUnfilteredNoEcho->setBackColor(kUnfilteredNoEcho);
}

// Help tip defaults: a 1-second delay, 32 seconds visible, and tips switched on.
void frmTollvanePrefs::cmdResetTTT_Click() {
    numTTTDelayTime->setText(QStringLiteral("1"));
    numTTTVisibleTime->setText(QStringLiteral("32"));
    chkTTT->setChecked(true);
}

void frmTollvanePrefs::cmdCPInfo_Click() {
    // Shows the COM port survey text in an information box.
    Module1::ShowWarning(BoxInfo, QStringLiteral("Com-Port Report"), gComPort->SurveyReport());
}

// Returns ok unchanged; on failure it warns and moves focus to the box at fault, so the user lands
// on the entry to correct.
bool frmTollvanePrefs::Check(bool ok, MaskedEdit* box, const QString& text) {
    if (ok)
        return true;
    Module1::ShowWarning(BoxWarning, kCaption, text);
    box->setFocus();
    return false;
}

void frmTollvanePrefs::cmdOK_Click() {
    // Reads all four entries before checking any. The visible time is rounded half to even, so 2.5
    // becomes 2 and is refused while 3.5 becomes 4.
    const double delay = Numbers::leadingValue(numTTTDelayTime->Text());
    const double display = Numbers::roundHalfEven(Numbers::leadingValue(numTTTVisibleTime->Text()));
    const auto pollRate = Numbers::parseInteger(numBluetoothPollRate->Text(), 100, 1000);
    const auto timeout = Numbers::parseInteger(numBluetoothTimeout->Text(), 0, 15000);
    // The || chain stops at the first refused entry, so only one warning shows and nothing is
    // stored.
    if (!Check(delay >= 0.1, numTTTDelayTime,
               QStringLiteral("Tool Tip Delay Time must be >= 0.1 seconds!")) ||
        !Check(display >= 3, numTTTVisibleTime,
               QStringLiteral("Tool Tip Display Time must be >= 3 seconds!")) ||
        !Check(pollRate.has_value(), numBluetoothPollRate,
               QStringLiteral("Bluetooth Poll Rate must be a whole number from 100 to 1000!")) ||
        !Check(timeout.has_value(), numBluetoothTimeout,
               QStringLiteral("Bluetooth Timeout must be a whole number from 0 to 15000 mSec!")))
        return;

    clsTollvaneINI& p = *gPreferences;
    // Only once the entries are accepted, so Cancel after a refused OK stores nothing.
    if (chkGroupControl->isChecked()) {
        // Resets the group control scan range to addresses 1 to 10.
        p.IntParameter(Pref::GroupControlScanAddressStart, 1);
        p.IntParameter(Pref::GroupControlScanAddressLimit, 10);
    }
    if (chkResetWarnings->isChecked()) {
        p.BoolParameter(Pref::SystemIgnoreDPIWarning, false);
        p.BoolParameter(Pref::SystemShowNewFeatures, true);
    }
    if (chkResetPopUps->isChecked()) {
        // The remembered positions of the live windows (the large display keeps its size).
        for (short n : {Pref::LargeDisplayLeft, Pref::LargeDisplayTop, Pref::StatisticsTop,
                        Pref::StatisticsLeft, Pref::StripChartTop, Pref::StripChartLeft})
            p.DoubParameter(n, 0);
    }
    p.LongParameter(Pref::StripChartColorFilteredDone, picStripchartFilteredDone->BackColor());
    p.LongParameter(Pref::StripChartColorFilteredDraw, picStripchartFilteredDraw->BackColor());
    p.LongParameter(Pref::StripChartColorFilteredNoEcho, picStripchartFilteredNoEcho->BackColor());
    p.LongParameter(Pref::StripChartColorUnfilteredDone, picStripchartUnfilteredDone->BackColor());
    p.LongParameter(Pref::StripChartColorUnfilteredDraw, picStripchartUnfilteredDraw->BackColor());
    p.LongParameter(Pref::StripChartColorUnfilteredNoEcho,
                    picStripchartUnfilteredNoEcho->BackColor());

    const int selected = cboDistanceUnits->ListIndex();
    // With the standard list the index is the stored unit, and no selection (-1) stores 0. With
    // the user list, the second entry stores 6 (Counts) and anything else stores 7.
    if (!userUnitList_)
        p.IntParameter(Pref::DistanceUnits, static_cast<short>(selected < 0 ? 0 : selected));
    else
        p.IntParameter(Pref::DistanceUnits, selected == 1 ? 6 : 7);

    // The starting port is always stored as 1, whatever was set before.
    p.IntParameter(Pref::CommunicationsStartingCommPort, 1);
    p.BoolParameter(Pref::CommunicationsUseIP, chkUseIP->isChecked());
    // The two Bluetooth numbers come from the values parseInteger accepted above.
    p.IntParameter(Pref::CommunicationsBluetoothPollRate, static_cast<short>(*pollRate));
    p.IntParameter(Pref::CommunicationsBluetoothTimeout, static_cast<short>(*timeout));
    p.IntParameter(Pref::CommunicationsBluetoothOpenDelay, 0);
    p.IntParameter(Pref::CommunicationsBluetoothCloseDelay, 0);
    p.LongParameter(Pref::SystemHeaderBackground, picHeaderBackground->BackColor());
    p.LongParameter(Pref::SystemHeaderForeground, picHeaderForeground->BackColor());
    p.BoolParameter(Pref::SystemShowHeaders, chkUseHeaders->isChecked());
    p.BoolParameter(Pref::SystemShowTTT, chkTTT->isChecked());
    // Seconds go back to milliseconds: a delay of 1.5 becomes 1500. The visible time is already
    // whole, so 4 becomes 4000.
    p.LongParameter(Pref::SystemTTTDelayTime,
                    static_cast<int32_t>(Numbers::roundHalfEven(delay * 1000)));
    p.LongParameter(Pref::SystemTTTVisibleTime,
                    static_cast<int32_t>(Numbers::roundHalfEven(display * 1000)));

    // Saves first, then reapplies the timeouts so the new poll rate and timeout take effect, and
    // only then closes with accept.
    p.Save(); // a failed save is not reported here; the values stay in the store
    gTimeouts->SetTimeouts();
    accept();
}

void frmTollvanePrefs::cmdCancel_Click() {
    // Closes without writing, because the store is changed only in cmdOK_Click.
    reject();
}

void frmTollvanePrefs::keyPressEvent(QKeyEvent* event) {
    // Esc is no way out of this dialog (the number boxes use it to undo).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmTollvanePrefs::closeEvent(QCloseEvent* event) {
    // The window manager's close is no way out either: the dialog has no close box.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmTollvanePrefs::mousePressEvent(QMouseEvent* event) {
    // A right click anywhere on the form adds its tool tips again, then normal mouse handling goes
    // on.
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}
