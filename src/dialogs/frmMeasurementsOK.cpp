// The Measure dialog's OK: its own checks, the limits of the boxes, then the write-back.
#include "dialogs/MeasurementCoding.h"
#include "dialogs/frmMeasurements.h"

#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modEnums.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"

#include <QCheckBox>
#include <QRadioButton>
#include <cmath>

namespace {

namespace MA = MeasurementActivationOption;

// Message lines are joined with CR LF.
const QString kCrLf = QStringLiteral("\r\n");

// The warning text is built from lines joined by kCrLf, where each empty QString gives a blank
// line.
QString syncWarning() {
    return QStringList{
        QStringLiteral("These settings will create a SYNC sensor if transferred to the sensor!"),
        QString(),
        QStringLiteral("If this is a VEDO-xxxx-232 series, the sensor's RS-232 ") +
            QStringLiteral("interface will change to RS-485 and your present ") +
            QStringLiteral("Brennomat") + QStringLiteral(" ") +
            QStringLiteral("connection will no longer operate!"),
        QString(),
        QStringLiteral("Brennomat") + QStringLiteral(" operation can be restored by:"),
        QString(),
        QStringLiteral("1) Turning SYNC off using pushbutton TEACH 15."),
        QStringLiteral("2) Establishing an RS-485 connection then changing"),
        QStringLiteral("    the 'Measurement Activation' to 'Continuous'"),
        QStringLiteral("    or 'Start on Poll'"),
        QString(),
        QStringLiteral("Do you want to continue?"),
    }
        .join(kCrLf);
}

// The smallest rate of the box's decimals that the Workspace stores as a register above 0. In
// the finer units one step of the last decimal is less than half a register, and a rate that
// stores 0 would read back 0: the rate limit switched on with nothing to limit by.
double smallestStoredRate(short unit) {
    // For example, with 2 decimals the step is 0.01, and the rates tried are 0.01, 0.02, … up to
    // 10.00.
    const short decimals = gUnits->SpeedDecimalPlaces(unit);
    const double step = std::pow(10.0, -decimals);
    // Each trial rate is written to a copy, so the Workspace itself never changes during the
    // search.
    clsSensor probe = *gWorkspaceSetup;
    for (int n = 1; n <= 1000; ++n) {
        // Half-even rounding to the box's decimals removes the drift in n * step; for example, 3 *
        // 0.1 gives 0.30000000000000004.
        const double rate = Numbers::roundHalfEven(n * step, decimals);
        // A rate qualifies only if parameter 70 accepts it and the stored SlewLimit field comes
        // out above 0.
        if (probe.Parameter(70, rate) == ParameterStatus::Ok && probe.Fields().SlewLimit > 0)
            return rate;
    }
    // If no rate within 1000 steps qualifies, the single step is returned.
    return step;
}

} // namespace

// The coding lives in MeasurementCoding. This dialog supplies the chosen activation and routes
// each resulting register through WriteValue.
void frmMeasurements::EncodeMeasurementActivation() {
    MeasurementCoding::EncodeMeasurementActivation(ActivationEntry(),
                                                   [this](short p, double v) { WriteValue(p, v); });
}

void frmMeasurements::EncodeTemperatureCompensation() {
    // An unchanged Body Rise box leaves parameter 14 exactly as it is.
    std::optional<double> bodyRise;
    if (BoxChanged(numTempCompOffset))
        bodyRise = numTempCompOffset->Value();
    // The third argument is true when the first averaging option is not checked.
    MeasurementCoding::EncodeTemperatureCompensation(
        static_cast<short>(cboTemperatureCompensation->ListIndex()), bodyRise,
        !optAveraging[0]->isChecked(), [this](short p, double v) { WriteValue(p, v); });
}

// While a mode is off, its count gets the ordinary range check. While it is on, the range starts
// at minimumWhileOn instead. A failure shows the prefix followed by the database's range error and
// returns false.
bool frmMeasurements::CheckCount(MaskedEdit* box, short pNumber, const QString& prefix, bool modeOn,
                                 double minimumWhileOn) {
    if (!modeOn)
        return CheckRange(box, pNumber, prefix);
    const ParameterEntry entry{box->Text(), box->Tag(), box->CaptionText()};
    if (gParameterDB->InRangeFrom(entry, pNumber, minimumWhileOn))
        return true;
    ShowError(prefix + gParameterDB->RangeError());
    return false;
}

// Runs the checks in order and stops at the first failure, each showing its own message. The order
// is: activation allowed for the model, Start on Poll conflicts, SYNC confirmation, box ranges, X
// against Y, and then the filter boxes.
bool frmMeasurements::CheckEntries() {
    const short activation = ActivationEntry();
    const short model = static_cast<short>(gWorkspaceSetup->Parameter(99));
    // REMOTE models accept only Continuous, Start on Poll or the streaming entry.
    if (modModelModule::IsREMOTE(model) && activation != MA::Continuous &&
        activation != MA::StartOnPoll && activation != MeasurementCoding::StreamingEntry) {
        ShowError(QStringLiteral("Invalid Measurement Activation") + kCrLf +
                  QStringLiteral("for this model sensor.") + kCrLf +
                  QStringLiteral("Select Continuous or Start on Poll"));
        return false;
    }
    if (activation == MA::StartOnPoll) {
        QString condition;
        // Only the first conflict found is reported: X of Y first, then Slow/Fast, then Running
        // Average.
        if (cboEliminationMode->ListIndex() == EliminationModeOption::XOfYSamples)
            condition = QStringLiteral("'Input Rejection'='X of Y Samples'");
        else if (cboOutputLimitingMode->ListIndex() == OutputLimitingModeOption::SlowFast)
            condition = QStringLiteral("'Distance Limiting'='Slow/Fast'");
        else if (cboFilteringMode->ListIndex() == FilteringModeOption::RunningAverage)
            condition = QStringLiteral("'Averaging'='Running Average'");
        if (!condition.isEmpty()) {
            ShowError(condition + kCrLf + QStringLiteral("may not be used when") + kCrLf +
                      QStringLiteral("'Measurement Activation'='Start on Poll'"));
            return false;
        }
    }
    if (IsSyncActivation()) {
        // The question's answer arrives in gAnswer, and a "no" keeps the dialog open.
        Module1::ShowWarning(BoxWarningQuestion, QStringLiteral("Communications"), syncWarning());
        if (!gAnswer)
            return false;
    }

    // Counts that may rest at 0 while their mode is off must be 1 or more while it is on.
    const int elimination = cboEliminationMode->ListIndex();
    const bool xOfY = elimination == EliminationModeOption::XOfYSamples;
    const bool closerFarther = elimination == EliminationModeOption::FarthestOfSamples ||
                               elimination == EliminationModeOption::ClosestOfSamples;
    const int filtering = cboFilteringMode->ListIndex();
    const bool averaging = filtering == FilteringModeOption::RunningAverage ||
                           filtering == FilteringModeOption::BoxCarAverage;
    const bool rateOfChange =
        cboOutputLimitingMode->ListIndex() == OutputLimitingModeOption::RateOfChange;
    // Transmit pulses are only required to be at least the minimum while auto drive is unchecked.
    const bool pulsesUsed = !chkAutoDrive->isChecked();

    const QString masterSlave = QStringLiteral("Master/Slave - ");
    const QString ultrasonic = QStringLiteral("Ultrasonic - ");
    const QString filters = QStringLiteral("Filter Options - ");
    // The || chain stops at the first box that fails, so only one error is shown.
    if (!CheckRange(numSyncLossTime, 62, masterSlave) ||
        !CheckRange(numMeasurementInterval, 29, ultrasonic) ||
        !CheckCount(numTransmitPulses, 30, ultrasonic, pulsesUsed) ||
        !CheckCount(numMeasurements2Average, 28, filters, averaging) ||
        !CheckCount(numXYSamples, 27, filters, xOfY) ||
        !CheckCount(numXYMatches, 26, filters, xOfY))
        return false;

    // An empty box counts as 0 here. For example, X = 5 with Y = 3 is refused.
    if (numXYMatches->Value().value_or(0) > numXYSamples->Value().value_or(0)) {
        ShowError(QStringLiteral("Filter Options - The value of parameter 'X Matches' ") +
                  QStringLiteral("must be less than or equal to parameter 'Y Samples'."));
        return false;
    }

    // The rate is a speed: "at least one" means the least rate the sensor keeps above 0.
    const short unit = gPreferences->IntParameter(Pref::DistanceUnits);
    return CheckRange(numSFMaxSlew, 68, filters) && CheckRange(numSFShift, 69, filters) &&
           CheckCount(numSlewLimit, 70, filters, rateOfChange,
                      rateOfChange ? smallestStoredRate(unit) : 0) &&
           CheckCount(numCFCount, 71, filters, closerFarther) &&
           CheckRange(numTempCompOffset, 14, QStringLiteral("Temp Comp Offset - "));
}

// Writes every setting to its register. Activation and temperature compensation go through
// MeasurementCoding, lists and boxes go to their parameter numbers, held gains are written only
// when changed, and the four check boxes become 0 or 1 in parameters 7 to 10.
void frmMeasurements::WriteEntries() {
    EncodeMeasurementActivation();
    EncodeTemperatureCompensation();
    WriteList(cboLowPower, 11);
    WriteBox(numMeasurementInterval, 29);
    WriteBox(numTransmitPulses, 30);
    WriteList(cboFarRangeBoost, 0);
    WriteBox(numSyncLossTime, 62);
    // The held gains; one the dialog did not change keeps its register exactly.
    const auto writeHeld = [this](short p, double value, double loaded) {
        if (value != loaded)
            WriteValue(p, value);
    };
    // held_ is compared against loaded_ field by field as doubles.
    writeHeld(63, held_.StartingGain, loaded_.StartingGain);
    writeHeld(64, held_.EndingGain, loaded_.EndingGain);
    writeHeld(65, held_.Ringdown, loaded_.Ringdown);
    writeHeld(66, held_.BaseStep, loaded_.BaseStep);
    writeHeld(67, held_.Increment, loaded_.Increment);
    writeHeld(3, held_.LimitMaxGain, loaded_.LimitMaxGain);
    WriteList(cboEliminationMode, 24);
    WriteBox(numXYMatches, 26);
    WriteBox(numXYSamples, 27);
    WriteList(cboFilteringMode, 25);
    WriteBox(numMeasurements2Average, 28);
    WriteList(cboOutputLimitingMode, 23);
    WriteBox(numSFMaxSlew, 68);
    WriteBox(numSFShift, 69);
    WriteBox(numSlewLimit, 70);
    WriteBox(numCFCount, 71);
    // Each check box is stored as 1 when checked and 0 otherwise.
    WriteValue(7, chkFastReply->isChecked() ? 1 : 0);
    WriteValue(8, chkMRMode->isChecked() ? 1 : 0);
    WriteValue(9, chkAutoDrive->isChecked() ? 1 : 0);
    WriteValue(10, chkShortMode->isChecked() ? 1 : 0);
}

// Nothing is written unless every check passes. The dialog closes only when WriteBack reports that
// the write succeeded.
void frmMeasurements::cmdOK_Click() {
    if (!CheckEntries())
        return;
    if (WriteBack([this] { WriteEntries(); }))
        accept();
}
