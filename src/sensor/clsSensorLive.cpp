// Live values, the copy of a set-up, the distance factor and the firmware check.
#include "sensor/clsSensor.h"

#include "platform/Numbers.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"

namespace {

// Compared with the last three decimal digits of FirmwareVersion. 2016 gives 16 and passes, 2015
// gives 15 and fails, and 1016 also passes because the thousands are dropped.
constexpr int kFirstValidFirmwareMinor = 16;

} // namespace

// Assigns the record field by field, so any field left off this list keeps the Destination's own
// value. The live readings, BootloaderVersion and SerCommPassword are left as they were. Copying a
// set-up onto itself changes nothing.
void clsSensor::Copy(const clsSensor& Source, clsSensor& Destination) {
    const SensorRecord& s = Source.rec_;
    SensorRecord& d = Destination.rec_;
    // Raw fields, not parameters in user units: the rounding of a unit would move distances,
    // voltages and delays on every round trip between the set-ups. A model ID the table does
    // not know would leave the Destination without distances; it gets the table's first model,
    // as the model's parameter gives it.
    d.ModelID = modModelModule::IsValidModelID(s.ModelID) ? s.ModelID
                                                          : modModelModule::ProductID2ModelID(0);
    // 0 to 71
    d.FarRangeBoost = s.FarRangeBoost;
    d.RTTmpCmp = s.RTTmpCmp;
    d.PulseLimit = s.PulseLimit;
    d.LimitMaxGain = s.LimitMaxGain;
    d.SlfHeatOffset = s.SlfHeatOffset;
    d.RTDistance = s.RTDistance;
    d.RTRunningAverage = s.RTRunningAverage;
    d.FastReply = s.FastReply;
    d.MRMode = s.MRMode;
    d.AutoDrvCtl = s.AutoDrvCtl;
    d.ShortMode = s.ShortMode;
    d.LowPower = s.LowPower;
    d.TeachButton = s.TeachButton;
    d.TempComp = s.TempComp;
    d.TempCompOffset = s.TempCompOffset;
    d.RAMRefresh = s.RAMRefresh;
    d.RunMode = s.RunMode;
    d.LOSVoltage = s.LOSVoltage;
    d.LOSCurrent = s.LOSCurrent;
    d.VoltagePU = s.VoltagePU;
    d.LOEVoltage = s.LOEVoltage;
    d.CurrentPU = s.CurrentPU;
    d.LOECurrent = s.LOECurrent;
    d.OutputLimitingMode = s.OutputLimitingMode;
    d.EliminationMode = s.EliminationMode;
    d.FilteringMode = s.FilteringMode;
    d.XYMatches = s.XYMatches;
    d.XYSamples = s.XYSamples;
    d.Measurements2Average = s.Measurements2Average;
    d.MeasurementInterval = s.MeasurementInterval;
    d.TransmitPulses = s.TransmitPulses;
    d.MinRange = s.MinRange;
    d.MaxRange = s.MaxRange;
    d.AnalogMinEndpoint = s.AnalogMinEndpoint;
    d.AnalogMaxEndPoint = s.AnalogMaxEndPoint;
    d.AnalogVMin = s.AnalogVMin;
    d.AnalogVMax = s.AnalogVMax;
    d.AnalogIMin = s.AnalogIMin;
    d.AnalogIMax = s.AnalogIMax;
    d.AnalogLOEDelay = s.AnalogLOEDelay;
    d.LOSSwitch1 = s.LOSSwitch1;
    d.Switch1PwrUp = s.Switch1PwrUp;
    d.Switch1WMode = s.Switch1WMode;
    d.Switch1Polarity = s.Switch1Polarity;
    d.LOESwitch1 = s.LOESwitch1;
    d.Switch1Setpoint = s.Switch1Setpoint;
    d.Switch1Hysteresis_Setpoint2 = s.Switch1Hysteresis_Setpoint2;
    d.Switch1OnDelay = s.Switch1OnDelay;
    d.Switch1OffDelay = s.Switch1OffDelay;
    d.Switch1LOEDelay = s.Switch1LOEDelay;
    d.LOSSwitch2 = s.LOSSwitch2;
    d.Switch2PwrUp = s.Switch2PwrUp;
    d.Switch2WMode = s.Switch2WMode;
    d.Switch2Polarity = s.Switch2Polarity;
    d.LOESwitch2 = s.LOESwitch2;
    d.Switch2Setpoint = s.Switch2Setpoint;
    d.Switch2Hysteresis_Setpoint2 = s.Switch2Hysteresis_Setpoint2;
    d.Switch2OnDelay = s.Switch2OnDelay;
    d.Switch2OffDelay = s.Switch2OffDelay;
    d.Switch2LOEDelay = s.Switch2LOEDelay;
    d.MasterSlaveMode = s.MasterSlaveMode;
    d.SlaveID = s.SlaveID;
    d.SyncLossTime = s.SyncLossTime;
    d.StartingGain = s.StartingGain;
    d.EndingGainLimit = s.EndingGainLimit;
    d.RingDownDelay = s.RingDownDelay;
    d.BaseStep = s.BaseStep;
    d.StepIncrement = s.StepIncrement;
    d.SFMaxSlew = s.SFMaxSlew;
    d.SFShift = s.SFShift;
    d.SlewLimit = s.SlewLimit;
    d.CFCount = s.CFCount;
    // Parameter 72 is an empty table entry, so CopyParameterField(72, ...) returns without copying
    // the description; this function does copy it.
    d.Description = s.Description;
    // 90 to 98
    d.Out2Config = s.Out2Config;
    d.Out1Config = s.Out1Config;
    d.CalDistance = s.CalDistance;
    d.NetworkAddress = s.NetworkAddress;
    d.Interface = s.Interface;
    d.Baudrate = s.Baudrate;
    d.SIndicator = s.SIndicator;
    d.RIndicator = s.RIndicator;
    d.FirmwareVersion = s.FirmwareVersion;
    // 100, 102, 104, 105
    d.HardwareVersion = s.HardwareVersion;
    d.SerialNumber = s.SerialNumber;
    d.CalVoltage = s.CalVoltage;
    d.CalCurrent = s.CalCurrent;
    // UserCurveScale is copied as the raw double, as CopyParameterField does for parameter 114.
    // Customer and CurveUnits have no entry in the parameter table.
    d.Customer = s.Customer;
    d.UserCurveScale = s.UserCurveScale;
    d.CurveUnits = s.CurveUnits;
    d.UserCurveFlag = s.UserCurveFlag;
}

// Gives the length of one register count in the chosen distance unit: the model's distance per
// count times the unit's factor. With 0.01 per count and a factor of 2.54, one count is 0.0254. A
// model with no known distance per count gives 0, so every distance derived from it reads 0.
double clsSensor::ConversionFactor() const {
    const auto m = distancePerCount();
    if (!m)
        return 0;
    return *m * unitFactor(distanceUnit());
}

// Returns exactly ConversionFactor(), so both names always agree.
double clsSensor::GetDCF() const {
    return ConversionFactor();
}

bool clsSensor::ValidFirmware() const {
    return rec_.FirmwareVersion % 1000 >= kFirstValidFirmwareMinor;
}

namespace {

// The register is read as unsigned, so a raw -1 counts as 65535. The result keeps one more decimal
// place than the unit normally uses, so a unit shown with two places is rounded to three here.
double liveDistance(const clsSensor& setup, int16_t counts, short unit, const clsUnits& units) {
    const double counted = static_cast<uint16_t>(counts) * setup.ConversionFactor();
    return Numbers::roundHalfEven(counted, units.DistanceDecimalPlaces(unit) + 1);
}

} // namespace

// Reads the LiveDistance field, the same one behind parameter 77, but with the extra decimal
// place.
double clsSensor::GetDistancePlus1DecimalPlace() const {
    return liveDistance(*this, rec_.LiveDistance, distanceUnit(), unitsInUse());
}

// Same steps as GetDistancePlus1DecimalPlace, taken from UnfilteredDistance, the field behind
// parameter 85.
double clsSensor::GetUnfilteredDistancePlus1DecimalPlace() const {
    return liveDistance(*this, rec_.UnfilteredDistance, distanceUnit(), unitsInUse());
}
