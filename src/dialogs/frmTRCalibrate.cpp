/*
 * Runs a two-step reference-target calibration wizard over the sensor's Modbus registers. On load
 * it saves registers 0 to 8 and 39, works out where the gain ramp ends, and enters step 1, which
 * puts the sensor in a test configuration with the model's reference window and a ring-down long
 * enough for it. Each NewData call then feeds the live distance into the statistics, lamps and
 * bars. Next stores the verified mean and enters step 2, which writes that mean as the reference
 * distance, and the arrow buttons trim it there. Done restores registers 0 to 8 and keeps the
 * reference distance, while Cancel and reject restore all the saved registers; busy_ and closing_
 * turn the commands away while a request runs or the window closes.
 */
#include "dialogs/frmTRCalibrate.h"

#include "diagram/ProgressBar.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsModbus.h"
#include "ui/ChoiceList.h"
#include "ui/LoadParameterCombo.h"
#include "ui/Module1Windows.h"
#include "ui/MyLabel.h"
#include "ui/PictureButton.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

const QString kCaption = QStringLiteral("Reference Target Calibration");

// Parameter numbers.
constexpr short kRTDistance = 5;
constexpr short kMeasurementInterval = 29;
constexpr short kStartingGain = 63;
constexpr short kEndingGainLimit = 64;
constexpr short kRingDownDelay = 65;
constexpr short kBaseStep = 66;
constexpr short kStepIncrement = 67;
constexpr short kLiveDistance = 77;
constexpr short kCycleCount = 80;
constexpr short kReferenceTargetStatus = 88;
constexpr short kProductID = 99;
constexpr short kPulseWidth1 = 116;
constexpr short kPulseWidth2 = 117;

// Registers.
constexpr int kConfig0 = 0;
constexpr int kRangeMin = 7;
constexpr int kRangeMax = 8;
constexpr int kRingDown = 30;
constexpr int kBaseStepRegister = 31;
constexpr int kReferenceDistance = 39;

constexpr uint16_t kTestConfig0 = 17; // continuous data, RAM refresh, every option off
constexpr int kTopGainIndex = 20;
// Example: a default interval of 0.25 s gives 50 counts.
constexpr double kIntervalStep = 0.005; // seconds per count of registers 4 and 5
constexpr int kWeakEcho = 50;           // a pulse width below this shows red

// The standard reference window of a model class: registers 7 and 8 (counts) and the limits
// (inches) the average must lie between.
struct ReferenceWindow {
    uint16_t rangeMin, rangeMax;
    double lowInches, highInches;
};

// Looks up the window by product ID. Any model number not listed returns nothing, and SetupStep1
// then leaves registers 7 and 8 as read and the limits as they were.
std::optional<ReferenceWindow> referenceWindow(int model) {
    switch (model) {
    case 0:
    case 1:
    case 4:
    case 9:
    case 12:
    case 13:
    case 14:
    case 16:
    case 20:
    case 21:
    case 22:
    case 23:
        return ReferenceWindow{1773, 2364, 6, 8};
    case 2:
    case 5:
    case 10:
    case 17:
        return ReferenceWindow{1920, 2216, 13, 15};
    case 3:
    case 6:
    case 7:
    case 8:
    case 11:
    case 15:
    case 18:
    case 19:
        return ReferenceWindow{1477, 1625, 20, 22};
    default:
        return std::nullopt; // 24: no standard window
    }
}

// Rounds half to even, then clamps into 0 to 65535: 4343.85 gives 4344, a negative value gives 0,
// and 70000 gives 65535.
uint32_t toWord(double value) {
    return static_cast<uint32_t>(std::clamp(Numbers::roundHalfEven(value), 0.0, 65535.0));
}

// Falls back to a default-constructed clsUnits while gUnits is null; that static is built on the
// first such call.
const clsUnits& units() {
    static const clsUnits defaults;
    return gUnits ? *gUnits : defaults;
}

short distanceUnit() {
    return gPreferences ? gPreferences->IntParameter(Pref::DistanceUnits)
                        : short{DistanceUnitChoice::Inches};
}

// Counts the digits after the first point: a format such as 0.00 gives 2, and a format without a
// point gives 0.
int decimalsOf(const QString& format) {
    const int point = format.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(format.size() - point - 1);
}

// A communications error of the wizard's own, unless another sensor answering has ended the
// connection: the main window has said that, and the wizard has closed for it.
void communicationsError(const QString& caption, const QString& text) {
    if (!(gModbus && gModbus->OtherSensorEnded()))
        Module1::ShowWarning(BoxError, caption, text);
}

// Sets a parameter of the Workspace and of the Sensor set-up.
void setBoth(short number, double value) {
    // Null set-ups are skipped, and the setter's result is ignored.
    for (clsSensor* setup : {gWorkspaceSetup, gSensorSetup})
        if (setup)
            (void)setup->Parameter(number, value);
}

// Marks the wizard busy (its commands do nothing) and the program inside a waiting command
// while one of its register requests runs.
struct BusyScope {
    int& count;
    CommandScope scope;
    // A count rather than a flag, so busy_ stays raised until the outermost scope ends.
    explicit BusyScope(int& c) : count(c) { ++count; }
    ~BusyScope() { --count; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

} // namespace

// Form_Load talks to the sensor from inside the constructor, so its failures are only recorded in
// loadOutcome_; Form_Activate reports them once the window shows.
frmTRCalibrate::frmTRCalibrate(QWidget* parent) : QDialog(parent) {
    BuildDesign();
    connect(cmdNext, &QPushButton::clicked, this, &frmTRCalibrate::cmdNext_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmTRCalibrate::cmdPrevious_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmTRCalibrate::cmdDone_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTRCalibrate::cmdCancel_Click);
    connect(cmdResetStats, &QPushButton::clicked, this, &frmTRCalibrate::cmdResetStats_Click);
    connect(chkLimitRange, &QCheckBox::clicked, this, &frmTRCalibrate::chkLimitRange_Click);
    connect(cboStartingGain, &ChoiceList::Click, this, &frmTRCalibrate::cboStartingGain_Click);
    for (PictureButton* b : {butUp, butDown}) {
        const int sign = b == butUp ? 1 : -1;
        // Only the Shift argument is used: it picks a trim of 1 or 10 counts before the click
        // arrives.
        connect(b, &PictureButton::MouseDown, this,
                [this](int, int Shift, float, float) { trimMouseDown(Shift); });
        connect(b, &PictureButton::Click, this, [this, sign] { trimClick(sign); });
        // A quick second click arrives as a double click; it trims all the same.
        connect(b, &PictureButton::DblClick, this, [this, sign] { trimClick(sign); });
        // The filter hides the x10 label when the mouse is released.
        b->installEventFilter(this);
    }
    Form_Load();
    // Another sensor answering ends the connection: the calibration ends as Cancel ends it,
    // with nothing to put back (the bus is closed); a request waiting meanwhile has failed.
    if (gModbus)
        connect(gModbus, &clsModbus::OtherSensorAnswered, this, [this] {
            if (!closing_)
                closeWizard();
        });
}

frmTRCalibrate::~frmTRCalibrate() {
    modSetControlStyles::RemoveFormToolTips(this);
    WindowRegistry::remove(this);
}

// ---- Opening ---------------------------------------------------------------------------------

void frmTRCalibrate::Form_Load() {
    // Held for the whole load, so any command that arrives while the entry reads and the step 1
    // writes run is ignored.
    BusyScope busy(busy_);
    // 1. Where the Workspace's gain ramp ends, in counts.
    if (gWorkspaceSetup) {
        const clsSensor& w = *gWorkspaceSetup;
        const int64_t start = static_cast<int64_t>(w.Parameter(kStartingGain));
        const int64_t top = kTopGainIndex - static_cast<int64_t>(w.Parameter(kEndingGainLimit));
        const int64_t base = static_cast<int64_t>(w.Parameter(kBaseStep));
        const int64_t increment = static_cast<int64_t>(w.Parameter(kStepIncrement));
        int64_t end = static_cast<int64_t>(w.Parameter(kRingDownDelay));
        // rampEndCount_ is the ring-down delay plus, for each i from start to top, base + (i -
        // start) * increment. Example: ring-down 100, start 2, ending limit 15 (so top 5), base 10
        // and increment 2 give 100 + 10 + 12 + 14 + 16 = 152. With start above top the sum is
        // empty, and the end is the ring-down alone.
        for (int64_t i = start; i <= top; ++i)
            end += base + (i - start) * increment;
        // Kept so that cboStartingGain_Click can refit the base step to this same end.
        rampEndCount_ = static_cast<int32_t>(end);
    }
    // 2. The statistics skip five samples after every reset.
    step_ = 0;
    stats_.IgnoreCount(5);
    stats_.UseIgnore(true);
    // 3. The model's default measurement interval, in 5 ms counts.
    if (gParameterDB && gSensorSetup)
        intervalCount_ = static_cast<int16_t>(Numbers::roundHalfEven(
            gParameterDB->DefValue(kMeasurementInterval, gSensorSetup) / kIntervalStep));
    // 4.
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    // 5.
    modComboOption::LoadParameterCombo(cboStartingGain, kStartingGain);
    if (gWorkspaceSetup)
        cboStartingGain->setListIndex(static_cast<int>(gWorkspaceSetup->Parameter(kStartingGain)));
    // Remembered so that a refused list click can put the shown index back.
    shownGainIndex_ = cboStartingGain->ListIndex();
    // 6.
    for (MyLabel* l : {lblHiLimit, lblTarget, lblLowLimit, lblRefStatus})
        l->setCaption(QString());
    // Both step frames take the same position, and showStep makes one of them visible at a time.
    Module1::CopyControlPosition(fraCalibrate, fraRefTarget);
    // 7.
    decimals_ = decimalsOf(units().DistanceFormatString(distanceUnit()));
    // 8, 9.
    if (!ReadEntrySettings())
        loadOutcome_ = 1;
    else
        loadOutcome_ = GotoStep(1) ? 0 : 2;
    // 10.
    pbPulseWidth1->setBarColor(BarGreen);
}

// Reads registers 0 to 8, 39 and 30 into work_, then copies only 0 to 8 and 39 into entry_; those
// are what RestoreEntrySettings writes back. Any failed read returns false and leaves entry_
// untouched.
bool frmTRCalibrate::ReadEntrySettings() {
    // Register 30 too: step 1 raises the sensor's own ring-down and never lowers it.
    if (!readRegisters(0, 9, work_) || !readRegisters(kReferenceDistance, 1, work_) ||
        !readRegisters(kRingDown, 1, work_))
        return false;
    std::copy_n(work_.begin(), 9, entry_.begin());
    entry_[kReferenceDistance] = work_[kReferenceDistance];
    return true;
}

void frmTRCalibrate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show schedules Form_Activate. Later shows of the same window do nothing.
    if (!activated_) {
        activated_ = true;
        // After the window has come up, so the box stands over it.
        QTimer::singleShot(0, this, &frmTRCalibrate::Form_Activate);
    }
}

void frmTRCalibrate::Form_Activate() {
    // Only a failed load is reported, and only while closing has not begun. The wizard then closes
    // without putting anything back on the sensor.
    if (closing_ || (loadOutcome_ != 1 && loadOutcome_ != 2))
        return;
    communicationsError(
        kCaption,
        loadOutcome_ == 1
            ? QStringLiteral(
                  "Communications error with Sensor while acquiring current settings - Terminal.")
            : QStringLiteral(
                  "Communications error with Sensor while setting up for calibration - Terminal."));
    closeWizard();
}

// ---- Steps -----------------------------------------------------------------------------------

bool frmTRCalibrate::GotoStep(int n) {
    if (!gModbus)
        return false;
    // The read task is stopped while the step's register writes run, and started again whatever
    // the outcome. Only on success does step_ change, the frames switch and a stats reset get
    // requested, so the next NewData starts the new step's statistics from scratch.
    gModbus->DisableReadTask();
    const bool ok = n == 1 ? SetupStep1() : SetupStep2();
    if (!ok) {
        gModbus->EnableReadTask();
        return false;
    }
    step_ = n;
    showStep(n);
    resetRequest_ = true;
    gModbus->EnableReadTask();
    return true;
}

void frmTRCalibrate::showStep(int n) {
    fraRefTarget->setVisible(n == 1);
    cmdNext->setVisible(n == 1);
    fraCalibrate->setVisible(n == 2);
    cmdPrevious->setVisible(n == 2);
    cmdDone->setVisible(n == 2);
}

bool frmTRCalibrate::SetupStep1() {
    // Builds the test block in work_: register 0 gets the test configuration, 2 and 4 get zero, 5
    // gets the default interval count, and 1, 3 and 6 keep their entry values.
    setWord(0, kTestConfig0);
    work_[1] = entry_[1];
    setWord(2, 0);
    work_[3] = entry_[3];
    setWord(4, 0);
    work_[5] = intervalCount_;
    work_[6] = entry_[6];

    const int model = gSensorSetup ? static_cast<int>(gSensorSetup->Parameter(kProductID)) : 0;
    if (const auto window = referenceWindow(model)) {
        setWord(kRangeMin, window->rangeMin);
        setWord(kRangeMax, window->rangeMax);
        lowLimit_ = window->lowInches;
        highLimit_ = window->highInches;
    }
    // The limits are scaled from inches by dcf / inchesPerCount. With a zero factor they stay
    // unscaled.
    const double inchesPerCount = modModelModule::ProductID2CF(static_cast<short>(model));
    const double dcf = gSensorSetup ? gSensorSetup->GetDCF() : 0;
    if (inchesPerCount != 0) {
        lowLimit_ = lowLimit_ * dcf / inchesPerCount;
        highLimit_ = highLimit_ * dcf / inchesPerCount;
    }
    chkLimitRange->setText(QStringLiteral("Limit Range (") + distanceText(lowLimit_) +
                           QStringLiteral(" to ") + distanceText(highLimit_) + QLatin1Char(' ') +
                           units().DistanceUnitsAbr(distanceUnit()) + QLatin1Char(')'));

    // The ring-down floor is 2.1 times the middle of registers 7 and 8 as they now stand: 1773 and
    // 2364 give 2068.5 * 2.1 = 4343.85, so 4344.
    const uint32_t minimumRingDown = toWord((word(kRangeMin) + word(kRangeMax)) / 2.0 * 2.1);
    if (!writeRegisters(0, 9, work_))
        return false;
    // Register 30 is only raised here. When it is raised, the ring-down delay parameter of both
    // set-ups follows, so cboStartingGain_Click works from the new value.
    if (word(kRingDown) < minimumRingDown) {
        setWord(kRingDown, minimumRingDown);
        if (!writeRegisters(kRingDown, 1, work_))
            return false;
        setBoth(kRingDownDelay, minimumRingDown);
    }
    return true;
}

bool frmTRCalibrate::SetupStep2() {
    // Register 0 goes back to its entry value, while registers 1 to 6 keep their step 1 values.
    work_[kConfig0] = entry_[kConfig0];
    if (!writeRegisters(kConfig0, 1, work_))
        return false;
    const double dcf = gSensorSetup ? gSensorSetup->GetDCF() : 0;
    // The mean is written as a count, mean / dcf rounded half to even: a mean of 12.5 with a dcf
    // of 0.01 gives 1250. A zero dcf writes 0.
    const double counts = dcf != 0 ? Numbers::roundHalfEven(averageDistance_ / dcf) : 0;
    setWord(kReferenceDistance, static_cast<uint32_t>(static_cast<int64_t>(counts)));
    if (!writeRegisters(kReferenceDistance, 1, work_))
        return false;
    setBoth(kRTDistance, averageDistance_);
    // Restored in work_ as well, so from here on work_ holds the entry window in registers 7 and
    // 8.
    work_[kRangeMin] = entry_[kRangeMin];
    work_[kRangeMax] = entry_[kRangeMax];
    return writeRegisters(kRangeMin, 2, work_);
}

// Restores registers 0 to 8 only, so Done keeps the calibrated reference distance in register 39.
bool frmTRCalibrate::RestoreEntryRegisters() {
    std::copy_n(entry_.begin(), 9, work_.begin());
    return writeRegisters(0, 9, work_);
}

// Cancel's path: writes registers 0 to 8, then 39, each from entry_. Register 30 is not among
// them.
bool frmTRCalibrate::RestoreEntrySettings() {
    if (!RestoreEntryRegisters())
        return false;
    work_[kReferenceDistance] = entry_[kReferenceDistance];
    return writeRegisters(kReferenceDistance, 1, work_);
}

// ---- Samples ---------------------------------------------------------------------------------

void frmTRCalibrate::NewData() {
    if (!gSensorSetup)
        return;
    const clsSensor& s = *gSensorSetup;
    const double distance = s.Parameter(kLiveDistance);
    // A sample that arrives after a reset request is not counted. Instead it clears the fields,
    // turns every lamp red and starts new statistics.
    if (resetRequest_) {
        resetRequest_ = false;
        stats_.ResetStats();
        for (QLineEdit* t : {txtStatsMin, txtStatsMax, txtStatsRange, txtStatsSD, txtStatsErrors,
                             txtStartRefTarget, txtCalDistance})
            t->clear();
        for (MyLabel* l : {lblHiLimit, lblTarget, lblLowLimit, lblRefStatus})
            setLamp(l, false);
        return;
    }
    stats_.NewSample(distance, s.Parameter(kCycleCount));

    if (step_ == 1) {
        // Verification is set true for each sample and falls back on no target or on a mean
        // outside the limits. cmdNext_Click reads the last result.
        verified_ = true;
        showBar(pbPulseWidth1, static_cast<int>(s.Parameter(kPulseWidth1)), BarGreen);
        if (distance == 0) {
            for (MyLabel* l : {lblTarget, lblLowLimit, lblHiLimit})
                setLamp(l, false);
            txtStartRefTarget->setText(QStringLiteral("No Target"));
            verified_ = false;
        } else {
            setLamp(lblTarget, true);
            // In single precision, as the limits were always compared: a mean equal to a limit
            // is inside.
            const float mean = static_cast<float>(stats_.AveDistance());
            // With the limits removed neither test can fail, so both limit lamps stay green.
            const bool aboveHigh = mean > static_cast<float>(highLimit_) && !limitsRemoved_;
            const bool belowLow = mean < static_cast<float>(lowLimit_) && !limitsRemoved_;
            setLamp(lblHiLimit, !aboveHigh);
            setLamp(lblLowLimit, !belowLow);
            if (aboveHigh || belowLow)
                verified_ = false;
            txtStartRefTarget->setText(distanceText(stats_.AveDistance()));
        }
    } else if (step_ == 2) {
        if (distance == 0) {
            txtCalDistance->setText(QStringLiteral("No Target"));
            showBar(pbPulseWidth2, 0, BarBlue);
        } else {
            txtCalDistance->setText(distanceText(stats_.AveDistance()));
            showBar(pbPulseWidth2, static_cast<int>(s.Parameter(kPulseWidth2)), BarBlue);
        }
        // The lamp turns green only when parameter 88 equals 1; any other value shows red.
        setLamp(lblRefStatus, s.Parameter(kReferenceTargetStatus) == 1);
    }

    // The statistics fields stay as cleared until NumOfSamples reaches 1. With decimals_ at 2, for
    // example, the standard deviation shows 4 digits.
    if (stats_.NumOfSamples() >= 1) {
        txtStatsRange->setText(distanceText(stats_.Range()));
        txtStatsMin->setText(distanceText(stats_.MinDistance()));
        txtStatsMax->setText(distanceText(stats_.MaxDistance()));
        txtStatsSD->setText(Numbers::fixedText(stats_.SDDistance(), decimals_ + 2));
        txtStatsErrors->setText(QString::number(stats_.ErrCount()));
    }
}

// Marks the current step's reading as a data error. The statistics and step 1's verified flag are
// left as they were.
void frmTRCalibrate::ErrorInData() {
    if (step_ == 1) {
        for (MyLabel* l : {lblTarget, lblLowLimit, lblHiLimit})
            setLamp(l, false);
        txtStartRefTarget->setText(QStringLiteral("Data Error"));
    } else if (step_ == 2) {
        setLamp(lblRefStatus, false);
        txtCalDistance->setText(QStringLiteral("Data Error"));
    }
}

// ---- Commands --------------------------------------------------------------------------------

void frmTRCalibrate::cmdNext_Click() {
    if (busy_ || closing_ || step_ != 1)
        return;
    BusyScope busy(busy_);
    // Only a counted sample makes a reference distance: after a reset the mean reads 0.
    if (verified_ && stats_.NumOfSamples() >= 1) {
        averageDistance_ = stats_.AveDistance();
        // A failed step change ends the wizard. The error shows, unless another sensor ended the
        // link, and the window closes without restoring.
        if (!GotoStep(2)) {
            communicationsError(kCaption,
                                QStringLiteral("Communications error with Sensor - Terminal."));
            closeWizard();
        }
        return;
    }
    Module1::ShowWarning(BoxWarningQuestion, kCaption,
                         QStringLiteral("The Reference Target has not been verified.\r\n\r\n"
                                        "Do you wish to remove the standard reference distance "
                                        "limits?\r\n\r\nSelect 'YES' and attempt the operation "
                                        "again."));
    // After the question, a set gAnswer unticks the box and writes the entry range registers, so
    // the sensor drops the standard window and the lamps ignore the limits.
    if (gAnswer && !closing_) {
        chkLimitRange->setChecked(false);
        ApplyLimitRange();
    }
}

void frmTRCalibrate::cmdPrevious_Click() {
    if (busy_ || closing_ || step_ != 2)
        return;
    BusyScope busy(busy_);
    if (!GotoStep(1)) {
        communicationsError(kCaption,
                            QStringLiteral("Communications error with Sensor - Terminal."));
        closeWizard();
    }
}

void frmTRCalibrate::cmdDone_Click() {
    if (busy_ || closing_ || step_ != 2)
        return;
    BusyScope busy(busy_);
    // Done closes accepted even when this write fails; the failure is only reported.
    if (!RestoreEntryRegisters())
        communicationsError(
            kCaption,
            QStringLiteral(
                "Communications error with Sensor while performing completion - Terminal."));
    closing_ = true;
    QDialog::done(QDialog::Accepted);
}

void frmTRCalibrate::cmdCancel_Click() {
    if (busy_ || closing_)
        return;
    // Nothing was read or set up: there is nothing to put back.
    if (loadOutcome_ != 0 || step_ == 0) {
        closeWizard();
        return;
    }
    BusyScope busy(busy_);
    // Restores registers 0 to 8 and 39. The wizard closes whether or not that succeeds.
    if (!RestoreEntrySettings())
        communicationsError(
            kCaption, QStringLiteral("Communications error with Sensor restoring entry settings."));
    closeWizard();
}

// Escape and the title bar's close button go through Cancel, so they are ignored while busy and
// restore the entry settings otherwise.
void frmTRCalibrate::reject() {
    cmdCancel_Click();
}

void frmTRCalibrate::cmdResetStats_Click() {
    if (busy_)
        return;
    // Only requests the reset; the next NewData carries it out.
    resetRequest_ = true;
}

void frmTRCalibrate::chkLimitRange_Click() {
    if (busy_ || closing_) {
        // Put the box back: the click does nothing while a request waits.
        chkLimitRange->setChecked(!limitsRemoved_);
        return;
    }
    BusyScope busy(busy_);
    ApplyLimitRange();
}

void frmTRCalibrate::ApplyLimitRange() {
    // A failed write is not reported.
    if (chkLimitRange->isChecked()) {
        limitsRemoved_ = false;
        (void)writeRegisters(kRangeMin, 2, work_);
    } else {
        limitsRemoved_ = true;
        (void)writeRegisters(kRangeMin, 2, entry_);
    }
}

void frmTRCalibrate::cboStartingGain_Click() {
    if (busy_ || closing_ || !gWorkspaceSetup || !gSensorSetup) {
        // A refused click puts the previously shown index back.
        cboStartingGain->setListIndex(shownGainIndex_);
        return;
    }
    BusyScope busy(busy_);
    const int s = cboStartingGain->ListIndex();
    shownGainIndex_ = s;
    const clsSensor& w = *gWorkspaceSetup;
    // The ramp keeps its end: the base step follows the new start.
    const int64_t r = static_cast<int64_t>(w.Parameter(kRingDownDelay));
    const int64_t d = static_cast<int64_t>(w.Parameter(kStepIncrement));
    const int64_t t = kTopGainIndex - static_cast<int64_t>(w.Parameter(kEndingGainLimit));
    const int64_t n = std::max<int64_t>(1, t - s + 1);
    // b solves rampEnd = r + n * b + d * n(n - 1) / 2 for n = t - s + 1 gains. Example with end
    // 152, r 100, d 2 and t 5: start 2 gives n = 4 and (152 - 100 - 12) / 4 = 10; start 3 gives n
    // = 3 and 46 / 3 = 15.33, which rounds to 15.
    double b = Numbers::roundHalfEven(double(rampEndCount_ - r - d * (n * (n - 1) / 2)) / n);
    // A raised ring-down can leave too little for the ramp: keep the step inside its limits.
    if (gParameterDB)
        b = std::clamp(b, gParameterDB->MinValue(kBaseStep, gSensorSetup),
                       gParameterDB->MaxValue(kBaseStep, gSensorSetup));
    work_[kBaseStepRegister] = static_cast<int16_t>(b);
    // The base step parameters change only if the register write succeeded. The starting gain
    // parameters and the sensor gain are written either way, and a stats reset is requested.
    if (writeRegisters(kBaseStepRegister, 1, work_))
        setBoth(kBaseStep, b);
    setBoth(kStartingGain, s);
    (void)gSensorSetup->WriteSensorGain();
    resetRequest_ = true;
}

void frmTRCalibrate::trimMouseDown(int Shift) {
    if (busy_)
        return;
    // The lowest bit of Shift set gives steps of 10 counts, otherwise steps of 1; lblx10 shows
    // while the step is 10.
    trimStep_ = (Shift & 1) ? 10 : 1;
    lblx10->setVisible(trimStep_ == 10);
}

void frmTRCalibrate::trimClick(int sign) {
    if (busy_ || closing_ || step_ != 2)
        return;
    const int step = sign * trimStep_;
    // The reference distance stays a 16-bit count: a trim past either end sends nothing.
    const int64_t target = int64_t(word(kReferenceDistance)) + step;
    // Checked first against the last known count, so an out-of-range trim sends nothing.
    // AdjustReferenceDistance checks again against the sensor's own value.
    if (target < 0 || target > 0xFFFF)
        return;
    BusyScope busy(busy_);
    const Trim result = AdjustReferenceDistance(step);
    // Done restarts the statistics from the current average. Unchanged does nothing.
    if (result == Trim::Done)
        stats_.ResetToCurrentAverage();
    else if (result == Trim::Failed)
        communicationsError(
            kCaption, QStringLiteral("Communications error with Sensor while adjusting value."));
}

// Reads register 39 afresh, adds the step and writes the result. It then sets the mean to count *
// dcf (parameter 5 on both set-ups) and the ring-down to the count plus a twentieth. Example:
// count 2000 trimmed up by 10 gives 2010, and the ring-down is 2010 + 100.5 = 2110.5, rounded half
// to even to 2110.
frmTRCalibrate::Trim frmTRCalibrate::AdjustReferenceDistance(int step) {
    if (!readRegisters(kReferenceDistance, 1, work_))
        return Trim::Failed;
    const int64_t value = int64_t(word(kReferenceDistance)) + step;
    if (value < 0 || value > 0xFFFF)
        return Trim::Unchanged; // the sensor's value was at the end already: nothing to send
    setWord(kReferenceDistance, static_cast<uint32_t>(value));
    if (!writeRegisters(kReferenceDistance, 1, work_))
        return Trim::Failed;
    const double dcf = gSensorSetup ? gSensorSetup->GetDCF() : 0;
    averageDistance_ = double(value) * dcf;
    setBoth(kRTDistance, averageDistance_);
    const uint32_t ringDown = toWord(double(value) + double(value) / 20.0);
    setWord(kRingDown, ringDown);
    if (!writeRegisters(kRingDown, 1, work_))
        return Trim::Failed;
    setBoth(kRingDownDelay, ringDown);
    return Trim::Done;
}

// ---- Helpers ---------------------------------------------------------------------------------

bool frmTRCalibrate::readRegisters(int first, int count, Block& block) {
    // Returns false at once when no Modbus object exists. Each call passes the whole block, and
    // the code keeps register r at block[r].
    return gModbus && gModbus->ReadRegisters(static_cast<short>(first), static_cast<short>(count),
                                             std::span<int16_t>(block));
}

bool frmTRCalibrate::writeRegisters(int first, int count, const Block& block) {
    return gModbus && gModbus->WriteRegisters(static_cast<short>(first), static_cast<short>(count),
                                              std::span<const int16_t>(block));
}

void frmTRCalibrate::setLamp(MyLabel* lamp, bool green) {
    lamp->setBackColor(green ? LampGreen : LampRed);
}

void frmTRCalibrate::showBar(ProgressBar* bar, int value, uint32_t okColor) {
    bar->setValue(value);
    // Below 50 the bar turns red whatever the step's colour: 49 is red, and 50 takes okColor.
    bar->setBarColor(value < kWeakEcho ? BarRed : okColor);
}

QString frmTRCalibrate::distanceText(double value) const {
    return Numbers::fixedText(value, decimals_);
}

// Closes rejected without touching the sensor. The commands and the other-sensor handler that test
// closing_ then do nothing.
void frmTRCalibrate::closeWizard() {
    closing_ = true;
    QDialog::done(QDialog::Rejected);
}

void frmTRCalibrate::mousePressEvent(QMouseEvent* event) {
    // A right click anywhere on the form reloads its tooltips before the base handling runs.
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}

bool frmTRCalibrate::eventFilter(QObject* watched, QEvent* event) {
    // Any mouse release on either arrow hides the x10 label, and the event still passes on to the
    // base filter.
    if ((watched == butUp || watched == butDown) && event->type() == QEvent::MouseButtonRelease)
        lblx10->hide();
    return QDialog::eventFilter(watched, event);
}
