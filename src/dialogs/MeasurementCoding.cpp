/*
 * Converts the Measure dialog's entries for measurement activation and temperature compensation to
 * and from sensor parameters, reading through a ParameterGet and writing through a ParameterSet.
 * The decoders read the raw values and fall back to a default entry for any combination they do
 * not recognise.
 */
#include "dialogs/MeasurementCoding.h"

#include "sensor/modEnums.h"

namespace MeasurementCoding {
namespace {

namespace MA = MeasurementActivationOption;
namespace TC = TemperatureCompensationOption;

constexpr short kRTTmpCmp = 1;
constexpr short kSlfHeatOffset = 4;
constexpr short kRTRunningAverage = 6;
constexpr short kTeachButton = 12;
constexpr short kTempComp = 13;
constexpr short kTempCompOffset = 14;
constexpr short kRunMode = 16;
constexpr short kMasterSlaveMode = 60;
constexpr short kSlaveID = 61;

// A value that is a whole number 0 .. 255 (every field coded here), else -1.
int whole(double value) {
    // Exact comparison: 3.5, -1, 256 and NaN all give -1.
    for (int n = 0; n <= 255; ++n)
        if (value == n)
            return n;
    return -1;
}

} // namespace

short DecodeMeasurementActivation(const ParameterGet& get) {
    const int role = whole(get(kMasterSlaveMode));
    if (role == MasterSlaveModeOption::None) {
        const int runMode = whole(get(kRunMode));
        if (runMode == RunModeOption::ModbusStreaming)
            return StreamingEntry;
        if (runMode == RunModeOption::PolledHold)
            return MA::StartOnPoll;
        return MA::Continuous; // continuous, and the reserved mode 2
    }
    // A master or slave decodes by its phase alone, whatever the run mode.
    const int phase = whole(get(kSlaveID));
    // A phase outside A..E falls back to Continuous.
    if (phase < SlaveIDOption::A || phase > SlaveIDOption::E)
        return MA::Continuous;
    if (role == MasterSlaveModeOption::Master)
        return static_cast<short>(MA::SyncMaster1Phase + phase);
    if (role == MasterSlaveModeOption::Slave)
        return static_cast<short>(MA::SyncSlavePhase1 + phase);
    return MA::Continuous;
}

void EncodeMeasurementActivation(short entry, const ParameterSet& set) {
    int runMode = RunModeOption::ContinuousData;
    int role = MasterSlaveModeOption::None;
    int phase = SlaveIDOption::A;
    // Continuous keeps the defaults: continuous data, no role, phase A.
    if (entry == MA::Continuous) {
    } else if (entry == MA::StartOnPoll) {
        runMode = RunModeOption::PolledHold;
    } else if (entry >= MA::SyncMaster1Phase && entry <= MA::SyncMaster5Phases) {
        role = MasterSlaveModeOption::Master;
        phase = entry - MA::SyncMaster1Phase;
    } else if (entry >= MA::SyncSlavePhase1 && entry <= MA::SyncSlavePhase5) {
        role = MasterSlaveModeOption::Slave;
        phase = entry - MA::SyncSlavePhase1;
    } else {
        runMode = RunModeOption::ModbusStreaming; // entry 12, or no selection
    }
    set(kRunMode, runMode);
    set(kMasterSlaveMode, role);
    set(kSlaveID, phase);
    // Only a master gets the teach button enabled; other entries leave parameter 12 as it was.
    if (role == MasterSlaveModeOption::Master)
        set(kTeachButton, TeachButtonOption::Enabled);
}

bool IsSyncActivation(short entry) {
    return entry >= MA::SyncMaster1Phase && entry <= MA::SyncSlavePhase5;
}

short DecodeTemperatureCompensation(const ParameterGet& get) {
    // Compensation counts as on only when parameter 13 is exactly 1.
    if (whole(get(kTempComp)) != 1)
        return TC::None;
    const int refTarget = whole(get(kRTTmpCmp));
    if (refTarget == 1)
        return TC::ReferenceTarget;
    if (refTarget != 0)
        return TC::None;
    const int selfHeat = whole(get(kSlfHeatOffset));
    if (selfHeat == 0)
        return TC::InternalConstantPwr;
    if (selfHeat == 1)
        return get(kTempCompOffset) != 0 ? TC::InternalCustom : TC::InternalPeriodicPwr;
    return TC::None;
}

void EncodeTemperatureCompensation(short entry, std::optional<double> bodyRise, bool averagingOn,
                                   const ParameterSet& set) {
    // None, constant power and reference target leave the offset parameter as it was.
    switch (entry) {
    case TC::None:
    case TC::InternalConstantPwr:
    case TC::ReferenceTarget:
        set(kTempComp, entry == TC::None ? 0 : 1);
        set(kSlfHeatOffset, 0);
        set(kRTTmpCmp, entry == TC::ReferenceTarget ? 1 : 0);
        break;
    case TC::InternalPeriodicPwr:
    case TC::InternalCustom:
        if (entry == TC::InternalPeriodicPwr)
            set(kTempCompOffset, 0);
        else if (bodyRise)
            set(kTempCompOffset, *bodyRise);
        set(kTempComp, 1);
        set(kSlfHeatOffset, 1);
        set(kRTTmpCmp, 0);
        break;
    default:
        // An unknown entry writes no compensation parameter, but the averaging below is still set.
        break;
    }
    set(kRTRunningAverage,
        averagingOn ? RTRunningAverageOption::Samples16 : RTRunningAverageOption::Samples1);
}

} // namespace MeasurementCoding
