/*
 * The sensor target range test window. The constructor builds the widgets, then Form_Load reads
 * the units, masks and sensor range into the two range boxes, whose last valid texts are kept for
 * refusals and Repeat. Start runs RunScan in place. It writes each window's bounds to the sensor's
 * RAM, polls the live block, appends a report per window with hits, and always finishes in
 * EndingSteps, which resets the sensor and resumes the read task. SetRangeTestState's 0, 1 and 2
 * decide which controls show, and stop_, regs_, samples_ and stats_ are shared by the scan steps.
 */
#include "maintenance/frmRangeTest.h"

#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/Wait.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/clsStatistics.h"
#include "services/clsTollvaneINI.h"
#include "transport/ModbusMaster.h"
#include "transport/clsModbus.h"
#include "ui/Fonts.h"
#include "ui/MSendInput.h"
#include "ui/MaskedEdit.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Report lines end in CR LF in results_; AppendRangeResult turns them into plain line feeds only
// for the text box.
const QString kCrLf = QStringLiteral("\r\n");

// Register numbers, used directly as indices into regs_ (1025 entries). The live read of
// kLiveCount registers from kLiveFirst covers 520 to 526, so kUnfilteredDistance is its last
// register.
constexpr int kRamConfig0 = 256;
constexpr int kRamRangeMin = 263;
constexpr int kLiveFirst = 520;
constexpr int kLiveCount = 7;
constexpr int kUnfilteredDistance = 526;
constexpr int kCommand = 529;
constexpr int16_t kPolledHold = 3;
constexpr int16_t kReset = 256;

// Another sensor answering ended the connection: the main window has said so, and the bus
// is closed, so the scan ends with no error of its own and no reset.
bool otherSensorEnded() {
    return gModbus && gModbus->OtherSensorEnded();
}

// A message about a failed request, unless the other sensor's message has been shown.
void requestFailed(const QString& text) {
    if (!otherSensorEnded())
        MessageService::plainMessageBox(text);
}

// Counts the characters after the first point: "0.00" gives 2, "0" gives 0.
int decimalsOf(const QString& format) {
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(format.size() - point - 1);
}

// A hidden widget keeps its space, so switching frames and buttons that share a grid cell never
// resizes or shifts the fixed-size window.
void keepRoomWhenHidden(QWidget* w) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

// With auto-default and default off, Enter in a range box does not click a button;
// HandleNumberFieldKey turns it into Tab instead.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Shows the window being scanned without ever taking the focus.
QLineEdit* makeReadOnlyBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

int twips(double t) {
    return Geometry::twipsToPixels(t);
}

} // namespace

// Form_Load fills controls that BuildDesign creates, so the two must run in this order.
frmRangeTest::frmRangeTest(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRangeTest"));
    setWindowTitle(QStringLiteral("Sensor Target Range Test"));
    // No close box: Exit (or Esc while no scan runs) leaves the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    BuildDesign();
    WindowRegistry::add(this);
    Form_Load();
}

frmRangeTest::~frmRangeTest() {
    Module1::ReleaseControlSignals(this);
    modSetControlStyles::RemoveFormToolTips(this);
}

void frmRangeTest::BuildDesign() {
    fraRange = new QGroupBox(QStringLiteral("Range to Test"), this);
    fraRange->setObjectName(QStringLiteral("fraRange"));
    numScanMin = new MaskedEdit(fraRange);
    numScanMin->setObjectName(QStringLiteral("numScanMin"));
    numScanMin->setCaptionText(QStringLiteral("Minimum:"));
    numScanMax = new MaskedEdit(fraRange);
    numScanMax->setObjectName(QStringLiteral("numScanMax"));
    numScanMax->setCaptionText(QStringLiteral("Maximum:"));
    lblUnits3 = makeLabel(fraRange, "lblUnits3");
    lblUnits4 = makeLabel(fraRange, "lblUnits4");
    chkShowSamples = new QCheckBox(QStringLiteral("Show Sample Data"), fraRange);
    chkShowSamples->setObjectName(QStringLiteral("chkShowSamples"));
    auto* range = new QGridLayout(fraRange);
    for (MaskedEdit* box : {numScanMin, numScanMax}) {
        box->edit()->setMinimumWidth(80);
        box->setCaptionSizePercent(-1);
    }
    range->addWidget(numScanMin, 0, 0);
    range->addWidget(lblUnits3, 0, 1);
    range->addWidget(numScanMax, 1, 0);
    range->addWidget(lblUnits4, 1, 1);
    range->addWidget(chkShowSamples, 2, 0, 1, 2);
    // The empty third column takes the extra width, so the boxes and unit labels stay packed to
    // the left.
    range->setColumnStretch(2, 1);

    fraTesting = new QGroupBox(QStringLiteral("Testing"), this);
    fraTesting->setObjectName(QStringLiteral("fraTesting"));
    txtMin = makeReadOnlyBox(fraTesting, "txtMin");
    lblUnits1 = makeLabel(fraTesting, "lblUnits1");
    lblTo = makeLabel(fraTesting, "lblTo", QStringLiteral("to"));
    txtMax = makeReadOnlyBox(fraTesting, "txtMax");
    lblUnits2 = makeLabel(fraTesting, "lblUnits2");
    lblQualify = makeLabel(fraTesting, "lblQualify", QStringLiteral("Qualifying..."));
    QFont bold = lblQualify->font();
    bold.setBold(true);
    lblQualify->setFont(bold);
    keepRoomWhenHidden(lblQualify);
    for (QLineEdit* box : {txtMin, txtMax})
        box->setFixedWidth(70);
    // Left to right at the design's distances (twips) after the control before.
    auto* testing = new QHBoxLayout;
    testing->setSpacing(0);
    testing->addWidget(txtMin);
    testing->addSpacing(twips(20));
    testing->addWidget(lblUnits1);
    testing->addSpacing(twips(100));
    testing->addWidget(lblTo);
    testing->addSpacing(twips(200));
    testing->addWidget(txtMax);
    testing->addSpacing(twips(20));
    testing->addWidget(lblUnits2);
    testing->addSpacing(twips(200));
    testing->addWidget(lblQualify);
    testing->addStretch();
    auto* testingFrame = new QVBoxLayout(fraTesting);
    testingFrame->addLayout(testing);
    testingFrame->addStretch();

    txtResults = new QPlainTextEdit(this);
    txtResults->setObjectName(QStringLiteral("txtResults"));
    txtResults->setReadOnly(true);
    txtResults->setFont(Fonts::fixedFont(8.25));
    txtResults->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtResults->setMinimumSize(730, 280); // ten samples to a line
    keepRoomWhenHidden(txtResults);

    cmdStart = makeButton(this, "cmdStart", "Start");
    cmdStop = makeButton(this, "cmdStop", "Stop");
    cmdRepeat = makeButton(this, "cmdRepeat", "Repeat");
    cmdExit = makeButton(this, "cmdExit", "Exit");
    for (QWidget* w : {static_cast<QWidget*>(fraRange), static_cast<QWidget*>(fraTesting),
                       static_cast<QWidget*>(cmdStart), static_cast<QWidget*>(cmdStop),
                       static_cast<QWidget*>(cmdRepeat), static_cast<QWidget*>(cmdExit)})
        keepRoomWhenHidden(w);

    // The two frames share one place, and so do Start, Stop and Repeat.
    auto* top = new QGridLayout;
    // In state 0 only fraRange shows, and in state 1 only fraTesting. In state 2 neither shows,
    // but both keep their room.
    top->addWidget(fraRange, 0, 0);
    top->addWidget(fraTesting, 0, 0);
    auto* buttons = new QGridLayout;
    buttons->addWidget(cmdStart, 0, 0);
    buttons->addWidget(cmdStop, 0, 0);
    buttons->addWidget(cmdRepeat, 0, 0);
    // Exit has a column of its own, so it stays in place while the other three swap.
    buttons->addWidget(cmdExit, 0, 1);
    buttons->setColumnStretch(2, 1);
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addLayout(top);
    main->addWidget(txtResults);
    main->addLayout(buttons);

    connect(cmdStart, &QPushButton::clicked, this, &frmRangeTest::cmdStart_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmRangeTest::cmdStop_Click);
    connect(cmdRepeat, &QPushButton::clicked, this, &frmRangeTest::cmdRepeat_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmRangeTest::cmdExit_Click);
    for (MaskedEdit* box : {numScanMin, numScanMax}) {
        // The key code is passed by reference, so the handler can swallow a key by setting it to
        // 0.
        connect(box, &MaskedEdit::KeyPress, this,
                [this, box](int& KeyAscii) { HandleNumberFieldKey(box, KeyAscii); });
        connect(box, &MaskedEdit::LostFocus, this, [this, box] {
            // Once per focus change inside the window: not when the window itself loses the
            // focus, and not for the moves a refusal makes (its message box, the focus put back).
            const QWidget* now = QApplication::focusWidget();
            // The focus moving to the box itself or to a child of it, such as its edit field, is
            // not leaving the box.
            if (validating_ || !now || now->window() != this || now == box ||
                box->isAncestorOf(now))
                return;
            if (box == numScanMin)
                numScanMin_LostFocus();
            else
                numScanMax_LostFocus();
        });
    }
}

void frmRangeTest::Form_Load() {
    adjustSize();
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);

    results_.clear();
    txtResults->clear();
    stop_ = false;
    // Without the parameter database or the set-up, the limit is 0, and numScanMax_LostFocus then
    // refuses any positive maximum.
    scanLimit_ = gParameterDB && gSensorSetup ? gParameterDB->MaxValue(32, gSensorSetup) : 0;
    SetRangeTestState(0);

    const short unit = gPreferences ? gPreferences->IntParameter(Pref::DistanceUnits) : 0;
    const clsUnits units;
    // A local default units object stands in when there is no global one.
    const clsUnits& u = gUnits ? *gUnits : units;
    unitAbr_ = u.DistanceUnitsAbr(unit);
    distanceFormat_ = u.DistanceFormatString(unit);
    // Two more decimals than the distance format, or four when it has none: "0.00" becomes
    // "0.0000", and "0" becomes "0.0000".
    statisticsFormat_ =
        distanceFormat_ + (distanceFormat_.contains(QLatin1Char('.')) ? QStringLiteral("00")
                                                                      : QStringLiteral(".0000"));
    for (QLabel* l : {lblUnits1, lblUnits2, lblUnits3, lblUnits4})
        l->setText(unitAbr_);

    const double minRange = gSensorSetup ? gSensorSetup->Parameter(31) : 0;
    const double maxRange = gSensorSetup ? gSensorSetup->Parameter(32) : 0;
    // "$", the whole part's digits with a sign position, ".", the unit's decimals.
    const QString whole = QString::number(static_cast<long long>(std::trunc(std::fabs(maxRange))));
    const QString mask =
        QStringLiteral("$%1.%2").arg(whole.size() + 1).arg(u.DistanceDecimalPlaces(unit));
    for (MaskedEdit* box : {numScanMin, numScanMax})
        box->setMask(mask);
    // These are the last texts that passed validation, put back by Refuse and by Repeat.
    acceptedMin_ = Format(minRange);
    acceptedMax_ = Format(maxRange);
    numScanMin->setText(acceptedMin_);
    numScanMax->setText(acceptedMax_);
}

// Fixed text with as many decimals as the distance format has after its point.
QString frmRangeTest::Format(double value) const {
    return Numbers::fixedText(value, decimalsOf(distanceFormat_));
}

// Exit is hidden only while running, so Stop is then the only button.
void frmRangeTest::SetRangeTestState(short state) {
    if (state < 0 || state > 2)
        return;
    state_ = state;
    cmdStart->setVisible(state == 0);
    cmdStop->setVisible(state == 1);
    cmdRepeat->setVisible(state == 2);
    cmdExit->setVisible(state != 1);
    fraRange->setVisible(state == 0);
    fraTesting->setVisible(state == 1);
    txtResults->setVisible(state != 0);
}

// Scrolls to the end after each append, so the newest line stays in view during a scan.
void frmRangeTest::AppendRangeResult(const QString& text) {
    results_ += text;
    QTextCursor end(txtResults->document());
    end.movePosition(QTextCursor::End);
    QString shown = text;
    shown.replace(kCrLf, QStringLiteral("\n"));
    end.insertText(shown);
    txtResults->verticalScrollBar()->setValue(txtResults->verticalScrollBar()->maximum());
}

// ---- Buttons and keys --------------------------------------------------------------------------

void frmRangeTest::cmdStart_Click() {
    // Without the connection there is nothing to scan (the main window has said why).
    if (state_ != 0 || !gSensorSetup || !gSensorSetup->SensorConnected())
        return;
    // The whole scan runs synchronously inside this click; control returns only after EndingSteps.
    CommandScope scope;
    RunScan();
}

void frmRangeTest::cmdStop_Click() {
    // The read loop checks this after each yield to events, so a scan ends within one read, and
    // the window in progress is not reported.
    stop_ = true;
}

// The range boxes get back their last accepted texts, and a fresh report starts.
void frmRangeTest::cmdRepeat_Click() {
    if (state_ != 2)
        return;
    results_.clear();
    txtResults->clear();
    stop_ = false;
    // The range as last accepted.
    numScanMin->setText(acceptedMin_);
    numScanMax->setText(acceptedMax_);
    SetRangeTestState(0);
}

void frmRangeTest::cmdExit_Click() {
    // While a scan runs, Exit does nothing; Stop has to end the scan first.
    if (state_ == 1)
        return;
    done(QDialog::Rejected);
}

void frmRangeTest::reject() {
    // Esc and a close from the window manager: Exit, and nothing while a scan runs.
    cmdExit_Click();
}

void frmRangeTest::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}

void frmRangeTest::HandleNumberFieldKey(MaskedEdit* box, int& KeyAscii) {
    // 27 is Esc and 13 is Enter. Setting the code to 0 keeps the box from handling the key itself.
    if (KeyAscii == 27) {
        box->UndoAll();
        KeyAscii = 0;
    } else if (KeyAscii == 13) {
        KeyAscii = 0;
        MSendInput::SendKeySequence(QStringLiteral("{Tab}"));
    }
}

// ---- Validation --------------------------------------------------------------------------------

void frmRangeTest::numScanMax_LostFocus() {
    // The order of the checks decides the message. With a minimum of 10 and a maximum of 5, the
    // first message shows. With a minimum of 10, a maximum of 500 and a limit of 300, the second
    // one shows. Only the maximum is checked against the limit.
    const double minimum = Numbers::leadingValue(numScanMin->Text());
    const double maximum = Numbers::leadingValue(numScanMax->Text());
    if (maximum <= minimum)
        Refuse(numScanMax,
               QStringLiteral("The Maximum Scan Value must be greater than the Minimum Scan Value"),
               acceptedMax_);
    else if (maximum > scanLimit_)
        Refuse(numScanMax,
               QStringLiteral("The Maximum Scan Value may not be larger than ") +
                   Format(scanLimit_),
               acceptedMax_);
    else
        acceptedMax_ = numScanMax->Text();
}

void frmRangeTest::numScanMin_LostFocus() {
    const double minimum = Numbers::leadingValue(numScanMin->Text());
    const double maximum = Numbers::leadingValue(numScanMax->Text());
    if (minimum >= maximum)
        Refuse(numScanMin,
               QStringLiteral("The Minimum Scan Value must be less than the Maximum Scan Value"),
               acceptedMin_);
    else
        acceptedMin_ = numScanMin->Text();
}

// validating_ is set around the message box and the focus move, so the LostFocus handler ignores
// the focus changes these cause. The box gets back its last accepted text and the focus.
void frmRangeTest::Refuse(MaskedEdit* box, const QString& message, const QString& acceptedText) {
    validating_ = true;
    MessageService::plainMessageBox(message);
    box->setText(acceptedText);
    box->setFocus(Qt::OtherFocusReason);
    validating_ = false;
}

// ---- The scan ----------------------------------------------------------------------------------

void frmRangeTest::RunScan() {
    // Nothing is changed on this early return. Every later exit goes through EndingSteps.
    if (!gModbus || !gSensorSetup)
        return;
    // State 1 is set first, so Stop shows and Exit and Esc are blocked before the bus is used.
    SetRangeTestState(1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    stats_ = std::make_unique<clsStatistics>();
    stats_->UseIgnore(false);
    // The cyclic reads stay paused until EndingSteps enables them again.
    gModbus->DisableReadTask();
    // W is the number of counts in one inch. At 0.004 inch per count it is floor(250) = 250. With
    // a factor of 0 or less, W is 0, and the loop below scans one single-count window and ends.
    const short model = short(Numbers::roundHalfEven(gSensorSetup->Parameter(99)));
    const double inchesPerCount = modModelModule::ProductID2CF(model);
    const int W = inchesPerCount > 0 ? int(std::floor(1.0 / inchesPerCount)) : 0;

    regs_[kRamConfig0] = kPolledHold;
    // When this first write fails, the scan still goes through EndingSteps, and so still resets
    // the sensor.
    if (!gModbus->WriteRegisters(kRamConfig0, 1, regs_)) {
        requestFailed(QStringLiteral("Error setting sensor to Polled Run in RAM"));
        EndingSteps();
        return;
    }
    results_.clear();
    txtResults->clear();
    AppendRangeResult(QStringLiteral("Testing ") + acceptedMin_ + QStringLiteral(" - ") +
                      acceptedMax_ + QStringLiteral(" ") + unitAbr_ + kCrLf);

    double CF = gSensorSetup->ConversionFactor();
    // Display text to sensor counts: "12.00" with a factor of 0.01 gives 1200.
    const auto toCount = [&](const QString& text) {
        return int32_t(Numbers::roundHalfEven(Numbers::leadingValue(text) / CF));
    };
    const int32_t lastOfScan = toCount(acceptedMax_);
    int32_t first = toCount(acceptedMin_);
    // With a minimum of 1000 counts and W 250, the first window is 1000..1250, even when the scan
    // ends at 1100.
    int32_t last = first + W; // the first window is not cut at the end of the scan
    for (;;) {
        // The factor is read again for each window, and the window texts use its current value.
        CF = gSensorSetup->ConversionFactor();
        const QString minText = Format(first * CF);
        const QString maxText = Format(last * CF);
        txtMin->setText(minText);
        txtMax->setText(maxText);
        txtMin->repaint();
        txtMax->repaint();

        // Only the low 16 bits of each count are sent, in the two registers from kRamRangeMin.
        regs_[kRamRangeMin] = int16_t(uint16_t(first & 0xFFFF));
        regs_[kRamRangeMin + 1] = int16_t(uint16_t(last & 0xFFFF));
        if (!gModbus->WriteRegisters(kRamRangeMin, 2, regs_)) {
            requestFailed(QStringLiteral("Error setting sensor min/max range in RAM"));
            break;
        }
        // The pause after the range write, with no events handled, comes before the first read of
        // the window.
        Wait::sleepNoEvents(100);

        const QString label = minText + QStringLiteral(" - ") + maxText + QStringLiteral(" ") +
                              unitAbr_ + QStringLiteral("  =>  ");
        // A window with no target is given up after 10 reads. The first hit raises the limit to
        // 100 reads in all, counting the reads already done. So hits never exceed 100, and
        // samples_[hits] stays within its 101 entries.
        int readLimit = 10;
        int reads = 0;
        int hits = 0;
        // The "Qualifying..." label shows only once the window has a hit.
        lblQualify->hide();
        stats_->ResetStats();
        bool ended = false;
        for (;;) {
            if (!gModbus->ReadRegisters(kLiveFirst, kLiveCount, regs_)) {
                requestFailed(QStringLiteral("Error reading sensor distance"));
                ended = true;
                break;
            }
            // A zero distance counts as no target for this read.
            if (regs_[kUnfilteredDistance] != 0) {
                ++hits;
                const double sample =
                    uint16_t(regs_[kUnfilteredDistance]) * gSensorSetup->ConversionFactor();
                stats_->NewSample(sample, hits); // every hit counts as a new sample
                samples_[size_t(hits)] = sample;
                readLimit = 100;
                lblQualify->show();
            }
            ++reads;
            // A hit on the tenth read raises the limit before this check, so that read does not
            // end the window.
            if (reads == readLimit)
                break;
            // This is the only place Stop, or any other click, is handled during the scan. The
            // read that ends a window skips it.
            Wait::doEvents();
            if (stop_) {
                ended = true; // the window in progress reports nothing
                break;
            }
        }
        // A failed read or Stop ends the scan without the window's report, but still goes through
        // EndingSteps.
        if (ended)
            break;
        if (hits > 0) {
            // Any hit sets readLimit to 100, so the strength shown is the hit count as a
            // percentage: 37 hits give " 37%".
            AppendRangeResult(WindowReport(label, hits, readLimit));
            txtResults->repaint();
        }
        // Windows follow one count apart and are cut at the scan end. With last 1250, end 1600 and
        // W 250, the next windows are 1251..1501, then 1502..1600. Then 1601 >= 1600 ends the
        // scan. A window that would be a single count is not scanned.
        const int32_t nextFirst = last + 1;
        const int32_t nextLast = std::min(nextFirst + W, lastOfScan);
        if (nextFirst >= nextLast)
            break;
        first = nextFirst;
        last = nextLast;
    }
    EndingSteps();
}

void frmRangeTest::EndingSteps() {
    // When another sensor has ended the connection, the bus is closed, so the reset and the wait
    // are skipped and only the window state is restored.
    if (otherSensorEnded()) {
        QApplication::restoreOverrideCursor();
        stats_.reset();
        SetRangeTestState(2);
        return;
    }
    AppendRangeResult(QStringLiteral("Doing Sensor Reset....."));
    regs_[kCommand] = kReset;
    // A sensor may reset before it answers, so a time-out is what a good reset often looks
    // like; anything else (an exception, a bus that is gone) means it was not done.
    if (!gModbus->WriteRegisters(kCommand, 1, regs_) &&
        gModbus->ErrorString() != clsModbus::ModbusErrorText(ModbusMaster::Timeout))
        MessageService::plainMessageBox(QStringLiteral("Unable to reset the Sensor"));
    // The 3 s wait, with no events handled, comes after the reset and before the read task
    // resumes.
    Wait::sleepNoEvents(3000);
    AppendRangeResult(QStringLiteral("DONE!") + kCrLf);
    gModbus->EnableReadTask();
    QApplication::restoreOverrideCursor();
    stats_.reset();
    SetRangeTestState(2);
}

QString frmRangeTest::WindowReport(const QString& label, int hits, int reads) const {
    // reads is never 0 here, and hits is positive, so the percentage is positive and always gets
    // the leading space.
    const double percent = double(hits) / double(reads) * 100.0;
    QString r = label + QStringLiteral("Target strength = ") +
                (percent >= 0 ? QStringLiteral(" ") : QString()) + Numbers::shortestText(percent) +
                QStringLiteral("%") + kCrLf;
    if (chkShowSamples->isChecked()) {
        r += QStringLiteral("   Sample Data:");
        for (int n = 1; n <= hits; ++n) {
            // Ten samples to a line: samples 1, 11, 21 and so on start a new indented line,
            // numbered with two digits, as "01) ".
            if (n % 10 == 1)
                r += kCrLf + QStringLiteral("   ");
            r += QStringLiteral("%1) ").arg(n, 2, 10, QLatin1Char('0')) +
                 Format(samples_[size_t(n)]) + QStringLiteral(" ");
        }
        r += kCrLf;
    }
    const double average = stats_->AveDistance();
    r += QStringLiteral("   Average = ") + Format(average) + kCrLf;
    r += QStringLiteral("   Low     = ") + Format(stats_->MinDistance()) + kCrLf;
    r += QStringLiteral("   High    = ") + Format(stats_->MaxDistance()) + kCrLf;
    // StdDev and Var are shown only for a nonzero average, with the statistics format's decimals.
    if (average != 0) {
        const int decimals = decimalsOf(statisticsFormat_);
        r += QStringLiteral("   StdDev  = ") + Numbers::fixedText(stats_->SDDistance(), decimals) +
             kCrLf;
        r += QStringLiteral("   Var     = ") + Numbers::fixedText(stats_->Var(), decimals) + kCrLf;
    }
    return r;
}
