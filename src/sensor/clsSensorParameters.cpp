// The numbered parameters: each number selects a field of the record and a rule that scales it
// into user units and back.
#include "sensor/clsSensor.h"

#include "platform/Numbers.h"
#include "sensor/clsUnits.h"
#include "sensor/modEnums.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"

#include <array>
#include <cmath>

namespace {

// Each rule says how a parameter's raw field turns into a user value and back. Parameter and
// setParameter both switch on it.
enum class Rule : uint8_t {
    None,
    Byte,
    Word,
    UWord,
    Long,
    Distance,
    Delay,
    Tenth,
    Interval,
    Volt,
    Milliamp,
    Speed,
    Offset,
    StartGain,
    EndGain,
    Baud,
    Model,
    LiveVolt,
    LiveMilliamp,
    Temperature,
    Scale,
    ReadOnlyByte,
    ReadOnlyWord,
    ReadOnlyDistance,
};

using R = SensorRecord;

// Each P overload sets at most one of the three member pointers, matching the field's type. The
// rule picks which pointer is dereferenced, and CopyParameterField copies through whichever one is
// non-null.
struct ParamDef {
    Rule rule = Rule::None;
    uint8_t R::*b = nullptr;
    int16_t R::*w = nullptr;
    int32_t R::*l = nullptr;
};

// Builds an empty entry with rule None: reading it gives 0, writing it does nothing, and copying
// skips it.
constexpr ParamDef P() {
    return {};
}
constexpr ParamDef P(Rule rule) {
    return {rule, nullptr, nullptr, nullptr};
}
constexpr ParamDef P(Rule rule, uint8_t R::*f) {
    return {rule, f, nullptr, nullptr};
}
constexpr ParamDef P(Rule rule, int16_t R::*f) {
    return {rule, nullptr, f, nullptr};
}
constexpr ParamDef P(Rule rule, int32_t R::*f) {
    return {rule, nullptr, nullptr, f};
}

using enum Rule;

// The index into this array is the parameter number. Scale (114) carries no member pointer; the
// code reaches UserCurveScale by name instead.
constexpr std::array<ParamDef, clsSensor::ParameterCount> kParams{{
    P(Byte, &R::FarRangeBoost),                   // 0
    P(Byte, &R::RTTmpCmp),                        // 1
    P(Byte, &R::PulseLimit),                      // 2
    P(Byte, &R::LimitMaxGain),                    // 3
    P(Byte, &R::SlfHeatOffset),                   // 4
    P(Distance, &R::RTDistance),                  // 5
    P(Word, &R::RTRunningAverage),                // 6
    P(Byte, &R::FastReply),                       // 7
    P(Byte, &R::MRMode),                          // 8
    P(Byte, &R::AutoDrvCtl),                      // 9
    P(Byte, &R::ShortMode),                       // 10
    P(Byte, &R::LowPower),                        // 11
    P(Byte, &R::TeachButton),                     // 12
    P(Byte, &R::TempComp),                        // 13
    P(Offset, &R::TempCompOffset),                // 14
    P(Byte, &R::RAMRefresh),                      // 15
    P(Byte, &R::RunMode),                         // 16
    P(Byte, &R::LOSVoltage),                      // 17
    P(Byte, &R::LOSCurrent),                      // 18
    P(Byte, &R::VoltagePU),                       // 19
    P(Byte, &R::LOEVoltage),                      // 20
    P(Byte, &R::CurrentPU),                       // 21
    P(Byte, &R::LOECurrent),                      // 22
    P(Byte, &R::OutputLimitingMode),              // 23
    P(Byte, &R::EliminationMode),                 // 24
    P(Byte, &R::FilteringMode),                   // 25
    P(Byte, &R::XYMatches),                       // 26
    P(Byte, &R::XYSamples),                       // 27
    P(Byte, &R::Measurements2Average),            // 28
    P(Interval, &R::MeasurementInterval),         // 29
    P(Word, &R::TransmitPulses),                  // 30
    P(Distance, &R::MinRange),                    // 31
    P(Distance, &R::MaxRange),                    // 32
    P(Distance, &R::AnalogMinEndpoint),           // 33
    P(Distance, &R::AnalogMaxEndPoint),           // 34
    P(Volt, &R::AnalogVMin),                      // 35
    P(Volt, &R::AnalogVMax),                      // 36
    P(Milliamp, &R::AnalogIMin),                  // 37
    P(Milliamp, &R::AnalogIMax),                  // 38
    P(Delay, &R::AnalogLOEDelay),                 // 39
    P(Byte, &R::LOSSwitch1),                      // 40
    P(Byte, &R::Switch1PwrUp),                    // 41
    P(Byte, &R::Switch1WMode),                    // 42
    P(Byte, &R::Switch1Polarity),                 // 43
    P(Byte, &R::LOESwitch1),                      // 44
    P(Distance, &R::Switch1Setpoint),             // 45
    P(Distance, &R::Switch1Hysteresis_Setpoint2), // 46
    P(Delay, &R::Switch1OnDelay),                 // 47
    P(Delay, &R::Switch1OffDelay),                // 48
    P(Delay, &R::Switch1LOEDelay),                // 49
    P(Byte, &R::LOSSwitch2),                      // 50
    P(Byte, &R::Switch2PwrUp),                    // 51
    P(Byte, &R::Switch2WMode),                    // 52
    P(Byte, &R::Switch2Polarity),                 // 53
    P(Byte, &R::LOESwitch2),                      // 54
    P(Distance, &R::Switch2Setpoint),             // 55
    P(Distance, &R::Switch2Hysteresis_Setpoint2), // 56
    P(Delay, &R::Switch2OnDelay),                 // 57
    P(Delay, &R::Switch2OffDelay),                // 58
    P(Delay, &R::Switch2LOEDelay),                // 59
    P(Byte, &R::MasterSlaveMode),                 // 60
    P(Byte, &R::SlaveID),                         // 61
    P(Tenth, &R::SyncLossTime),                   // 62
    P(StartGain, &R::StartingGain),               // 63
    P(EndGain, &R::EndingGainLimit),              // 64
    P(UWord, &R::RingDownDelay),                  // 65
    P(Word, &R::BaseStep),                        // 66
    P(Word, &R::StepIncrement),                   // 67
    P(Word, &R::SFMaxSlew),                       // 68
    P(Word, &R::SFShift),                         // 69
    P(Speed, &R::SlewLimit),                      // 70
    P(Byte, &R::CFCount),                         // 71
    P(),                                          // 72 the description, a text
    P(ReadOnlyByte, &R::TestDistance),            // 73
    P(ReadOnlyWord, &R::LiveRegister513),         // 74
    P(),                                          // 75
    P(ReadOnlyWord, &R::LiveRegister519),         // 76
    P(ReadOnlyDistance, &R::LiveDistance),        // 77
    P(ReadOnlyByte, &R::DeltaTeach),              // 78
    P(ReadOnlyByte, &R::LiveStatusBit9),          // 79
    P(ReadOnlyByte, &R::CycleCount),              // 80
    P(LiveVolt, &R::LiveVoltage),                 // 81
    P(LiveMilliamp, &R::LiveCurrent),             // 82
    P(ReadOnlyWord, &R::OutputStatus),            // 83
    P(Temperature, &R::Temperature),              // 84
    P(ReadOnlyDistance, &R::UnfilteredDistance),  // 85
    P(ReadOnlyWord, &R::LiveRegister528),         // 86
    P(ReadOnlyWord, &R::SensorCommand),           // 87
    P(ReadOnlyByte, &R::ReferenceTargetStatus),   // 88
    P(ReadOnlyByte, &R::LiveStatusBit11),         // 89
    P(Byte, &R::Out2Config),                      // 90
    P(Byte, &R::Out1Config),                      // 91
    P(Word, &R::CalDistance),                     // 92
    P(Word, &R::NetworkAddress),                  // 93
    P(Word, &R::Interface),                       // 94
    P(Baud, &R::Baudrate),                        // 95
    P(Byte, &R::SIndicator),                      // 96
    P(Byte, &R::RIndicator),                      // 97
    P(Word, &R::FirmwareVersion),                 // 98
    P(Model, &R::ModelID),                        // 99
    P(Word, &R::HardwareVersion),                 // 100
    P(ReadOnlyWord, &R::BootloaderVersion),       // 101
    P(Long, &R::SerialNumber),                    // 102
    P(Word, &R::SerCommPassword),                 // 103
    P(Word, &R::CalVoltage),                      // 104
    P(Word, &R::CalCurrent),                      // 105
    P(),                                          // 106
    P(),                                          // 107 option list only
    P(),                                          // 108 option list only
    P(),                                          // 109 option list only
    P(),                                          // 110 option list only
    P(),                                          // 111
    P(),                                          // 112
    P(),                                          // 113
    P(Scale),                                     // 114 UserCurveScale
    P(Byte, &R::UserCurveFlag),                   // 115
    P(ReadOnlyByte, &R::PulseWidth1),             // 116
    P(ReadOnlyByte, &R::PulseWidth2),             // 117
}};

// setParameter and CopyParameterField ignore any number above this. So the pulse widths at 116 and
// 117 can only be read.
constexpr short kLastSettable = 115;

// A stored 200 reads as 200 × 0.005 = 1.00 second, and 1.0 written back stores 200.
constexpr double kDelayStep = 0.005;           // seconds per step of 5 ms
constexpr double kTenthStep = 0.1;             // seconds
constexpr double kIntervalStep = 0.005;        // seconds
constexpr double kVoltStep = 0.05;             // volts
constexpr double kMilliampStep = 0.1;          // milliamperes
// The rule also multiplies by the unit factor, so the resulting speed follows the chosen distance
// unit.
constexpr double kSpeedPerCount = 0.000010327; // inches per second per register unit

// The list position is the user value and the entry is the stored byte, so start gain 3 is stored
// as 128. Reading tries only exact code matches; end gain reading uses ranges.
constexpr std::array<uint8_t, 6> kStartGainCodes{32, 64, 96, 128, 176, 248};
constexpr std::array<uint8_t, 6> kEndGainCodes{16, 32, 48, 64, 80, 96};

// Reads the 16-bit pattern as unsigned: -1 becomes 65535, -32768 becomes 32768.
double unsignedWord(int16_t v) {
    return static_cast<uint16_t>(v);
}

// The list index of a value that equals 0, 1, 2, ... exactly; nullopt for anything else.
std::optional<size_t> exactIndex(double v, size_t count) {
    // Only whole values inside the list qualify: 2.0 gives 2, while 2.5, -1 or 6 with a six-entry
    // list give nullopt.
    for (size_t i = 0; i < count; ++i)
        if (v == static_cast<double>(i))
            return i;
    return std::nullopt;
}

// Any value into a register word: below 0 gives 0, above 65535 gives 65535, else rounded.
std::optional<int16_t> clampToWord(double x) {
    // NaN has no word, and the caller reports it as Overflow. Any other value is clamped rather
    // than rejected, so -5 stores 0 and 70000 stores 65535, which the int16_t field holds as -1
    // and unsignedWord reads back as 65535.
    if (std::isnan(x))
        return std::nullopt;
    if (x < 0)
        return int16_t{0};
    if (x > 65535)
        return static_cast<int16_t>(uint16_t{65535});
    return static_cast<int16_t>(static_cast<uint16_t>(Numbers::roundHalfEven(x, 0)));
}

// Goes through a 16-bit integer first, then keeps only 0 to 255, so 256 or -1 gives nullopt and an
// Overflow status.
std::optional<uint8_t> toByte(double v) {
    const auto r = Numbers::toInt16(v);
    if (!r || *r < 0 || *r > 255)
        return std::nullopt;
    return static_cast<uint8_t>(*r);
}

// Fields a set-up never takes from outside: measurements, read-only words and the like.
bool takesNoValue(Rule rule) {
    // These are the same rules that setParameter ignores in its first case group. A rule added to
    // one list must be added to the other, or copying and setting will disagree.
    switch (rule) {
    case None:
    case ReadOnlyByte:
    case ReadOnlyWord:
    case ReadOnlyDistance:
    case LiveVolt:
    case LiveMilliamp:
    case Temperature:
        return true;
    default:
        return false;
    }
}

} // namespace

// Ok maps to an empty string. The final return covers a status value outside the listed cases.
QString ParameterStatusText(ParameterStatus status) {
    switch (status) {
    case ParameterStatus::Ok:
        return QString();
    case ParameterStatus::Overflow:
        return QStringLiteral("Overflow");
    case ParameterStatus::UnknownModel:
        return QStringLiteral("Unknown sensor model");
    }
    return QString();
}

// The fallback is built once, on the first call made while gUnits is null, and is reused after
// that.
const clsUnits& clsSensor::unitsInUse() {
    static const clsUnits defaults; // only when no global units object exists
    return gUnits ? *gUnits : defaults;
}

// Without preferences, every distance and speed is scaled as inches.
short clsSensor::distanceUnit() {
    return gPreferences ? gPreferences->IntParameter(Pref::DistanceUnits)
                        : short{DistanceUnitChoice::Inches};
}

// nullopt means the model has no known distance per count. Distance rules then read 0 and refuse
// writes with UnknownModel.
std::optional<double> clsSensor::distancePerCount() const {
    return modModelModule::knownDistancePerCount(rec_.ModelID);
}

double clsSensor::unitFactor(short unit) const {
    return unitsInUse().ConversionFactor(rec_.ModelID, unit);
}

// A number outside 0 to ParameterCount - 1 reads as 0, the same as an empty entry.
double clsSensor::Parameter(short pNumber) const {
    if (pNumber < 0 || pNumber >= ParameterCount)
        return 0;
    const ParamDef& d = kParams[static_cast<size_t>(pNumber)];
    switch (d.rule) {
    case None:
        return 0;
    case Byte:
    case ReadOnlyByte:
        return rec_.*d.b;
    case Word:
    case ReadOnlyWord:
        return rec_.*d.w;
    case UWord:
        return unsignedWord(rec_.*d.w);
    case Long:
        return rec_.*d.l;
    // Unknown models read 0. Otherwise raw counts, taken as unsigned, are scaled by the same
    // factor ConversionFactor uses and rounded to the unit's normal decimal places, one fewer than
    // the live distance functions keep.
    case Distance:
    case ReadOnlyDistance: {
        const auto m = distancePerCount();
        if (!m)
            return 0;
        const short unit = distanceUnit();
        const double f = *m * unitFactor(unit);
        return Numbers::roundHalfEven(unsignedWord(rec_.*d.w) * f,
                                      unitsInUse().DistanceDecimalPlaces(unit));
    }
    case Delay:
        return Numbers::roundHalfEven(unsignedWord(rec_.*d.w) * kDelayStep, 2);
    case Tenth:
        return Numbers::roundHalfEven(unsignedWord(rec_.*d.w) * kTenthStep, 1);
    case Interval:
        // The interval is a 32-bit count of 5 ms steps: 200 reads as 1.000 second.
        return Numbers::roundHalfEven(rec_.*d.l * kIntervalStep, 3);
    case Volt:
        // Unlike Delay, the word stays signed here: 100 reads 5.0 V, and -20 reads -1.0 V.
        return Numbers::roundHalfEven(rec_.*d.w * kVoltStep, 1);
    case Milliamp:
        return Numbers::roundHalfEven(rec_.*d.w * kMilliampStep, 1);
    case Speed: {
        const short unit = distanceUnit();
        // The stored 32-bit count times the unit factor times kSpeedPerCount, rounded to the
        // unit's speed decimal places.
        return Numbers::roundHalfEven(rec_.*d.l * (unitFactor(unit) * kSpeedPerCount),
                                      unitsInUse().SpeedDecimalPlaces(unit));
    }
    case Offset:
        // A byte of quarter steps with an offset of 20.5: 82 reads 0, 0 reads -20.5, and 255 reads
        // 43.25.
        return rec_.*d.b / 4.0 - 20.5;
    // An exact code match gives its list position (128 gives 3). A byte that matches no code reads
    // as 0, the same as code 32.
    case StartGain:
        for (size_t i = 0; i < kStartGainCodes.size(); ++i)
            if (rec_.*d.b == kStartGainCodes[i])
                return static_cast<double>(i);
        return 0;
    // Each code reads as the first limit it does not exceed: 16 or less gives 0, 17 to 32 gives 1,
    // 40 gives 2, and anything above 80 gives 5.
    case EndGain: {
        const uint8_t code = rec_.*d.b;
        for (size_t i = 0; i + 1 < kEndGainCodes.size(); ++i)
            if (code <= kEndGainCodes[i])
                return static_cast<double>(i);
        return static_cast<double>(kEndGainCodes.size() - 1);
    }
    // Same exact-match rule as StartGain: an unknown baud code reads as option 0.
    case Baud:
        for (size_t i = 0; i < BaudrateOption::kCodes.size(); ++i)
            if (rec_.*d.w == BaudrateOption::kCodes[i])
                return static_cast<double>(i);
        return 0;
    case Model: {
        // The stored model ID is turned back into its table index. An ID the table lacks reads as
        // index 0.
        const auto index = modModelModule::knownModelIndex(rec_.*d.w);
        return index ? *index : 0;
    }
    case LiveVolt:
        // A raw 4100 reads 10.00 V and 2050 reads 5.00 V. The milliamp rule below uses 20 in place
        // of 10, so 2050 reads 10.00 mA.
        return Numbers::roundHalfEven(rec_.*d.w / 4100.0 * 10.0, 2);
    case LiveMilliamp:
        return Numbers::roundHalfEven(rec_.*d.w / 4100.0 * 20.0, 2);
    case Temperature:
        // The word counts quarter steps, converted with the Celsius-to-Fahrenheit formula: 100
        // gives 25, which gives 77.0.
        return Numbers::roundHalfEven(rec_.*d.w * 0.25 * 9.0 / 5.0 + 32.0, 1);
    case Scale:
        return rec_.UserCurveScale;
    }
    return 0;
}

// Writes in the unit currently chosen in preferences. setParameter takes the unit as an argument.
ParameterStatus clsSensor::Parameter(short pNumber, double vData) {
    return setParameter(pNumber, vData, distanceUnit());
}

// A number outside 0 to kLastSettable is ignored, yet the call still returns Ok.
ParameterStatus clsSensor::setParameter(short pNumber, double vData, short unit) {
    if (pNumber < 0 || pNumber > kLastSettable)
        return ParameterStatus::Ok;
    const ParamDef& d = kParams[static_cast<size_t>(pNumber)];

    // The three stores leave the field unchanged and report Overflow when the conversion gave
    // nullopt. Otherwise they write the value and report Ok.
    auto storeWord = [&](std::optional<int16_t> value) {
        if (!value)
            return ParameterStatus::Overflow;
        rec_.*d.w = *value;
        return ParameterStatus::Ok;
    };
    auto storeLong = [&](std::optional<int32_t> value) {
        if (!value)
            return ParameterStatus::Overflow;
        rec_.*d.l = *value;
        return ParameterStatus::Ok;
    };
    auto storeByte = [&](std::optional<uint8_t> value) {
        if (!value)
            return ParameterStatus::Overflow;
        rec_.*d.b = *value;
        return ParameterStatus::Ok;
    };

    switch (d.rule) {
    case None:
    case ReadOnlyByte:
    case ReadOnlyWord:
    case ReadOnlyDistance:
    case LiveVolt:
    case LiveMilliamp:
    case Temperature:
        return ParameterStatus::Ok;
    case Byte:
        return storeByte(toByte(vData));
    case Word:
        // Unlike UWord, a value Numbers::toInt16 cannot convert is refused with Overflow instead
        // of clamped.
        return storeWord(Numbers::toInt16(vData));
    case UWord:
        return storeWord(clampToWord(vData));
    case Long:
        return storeLong(Numbers::toInt32(vData));
    // This is the reverse of the read. The user value is divided by the per-count factor for the
    // given unit, then clamped into a word. An unknown model leaves the field unchanged and
    // returns UnknownModel.
    case Distance: {
        const auto m = distancePerCount();
        if (!m)
            return ParameterStatus::UnknownModel;
        const double f = *m * unitFactor(unit);
        return storeWord(clampToWord(vData / f));
    }
    case Delay:
        return storeWord(clampToWord(vData / kDelayStep));
    case Tenth:
        return storeWord(clampToWord(vData / kTenthStep));
    case Interval:
        // 1.0 second becomes 1.0 / 0.005 = 200 steps. A result Numbers::toInt32 cannot convert
        // gives Overflow.
        return storeLong(Numbers::toInt32(vData / kIntervalStep));
    case Volt:
        return storeWord(Numbers::toInt16(vData / kVoltStep));
    case Milliamp:
        return storeWord(Numbers::toInt16(vData / kMilliampStep));
    case Speed:
        // Divides by the same product that Parameter multiplies by, so a written speed reads back
        // in the same unit, up to rounding.
        return storeLong(Numbers::toInt32(vData / (unitFactor(unit) * kSpeedPerCount)));
    case Offset:
        // The reverse of the read: 0 stores 82 and -20.5 stores 0. An offset of 44 would need 258
        // and is refused with Overflow.
        return storeByte(toByte((vData + 20.5) * 4.0));
    // Only a whole index in range changes the byte: 3 stores 128. A value such as 3.5 or 7 leaves
    // the byte unchanged, and the call still returns Ok. The EndGain and Baud cases follow the
    // same pattern.
    case StartGain:
        if (const auto i = exactIndex(vData, kStartGainCodes.size()))
            rec_.*d.b = kStartGainCodes[*i];
        return ParameterStatus::Ok;
    case EndGain:
        if (const auto i = exactIndex(vData, kEndGainCodes.size()))
            rec_.*d.b = kEndGainCodes[*i];
        return ParameterStatus::Ok;
    case Baud:
        if (const auto i = exactIndex(vData, BaudrateOption::kCodes.size()))
            rec_.*d.w = BaudrateOption::kCodes[*i];
        return ParameterStatus::Ok;
    case Model: {
        const auto index = Numbers::toInt16(vData);
        if (!index)
            return ParameterStatus::Overflow;
        // An index the table does not know shows the table's message and stores model ID 0.
        rec_.*d.w = modModelModule::ProductID2ModelID(*index);
        // Model ID 0 is how this code detects an index the table does not know. The 0 has already
        // been stored by the time UnknownModel is returned.
        return rec_.*d.w != 0 ? ParameterStatus::Ok : ParameterStatus::UnknownModel;
    }
    case Scale:
        // A scale that is no number would turn every user-unit value into one.
        if (!std::isfinite(vData))
            return ParameterStatus::Overflow;
        rec_.UserCurveScale = vData;
        return ParameterStatus::Ok;
    }
    return ParameterStatus::Ok;
}

// Copies one raw field, with no conversion into user units, so nothing is rounded. It uses the
// same number range and read-only filter as setParameter.
void clsSensor::CopyParameterField(short pNumber, const clsSensor& Source, clsSensor& Destination) {
    if (pNumber < 0 || pNumber > kLastSettable)
        return;
    const ParamDef& d = kParams[static_cast<size_t>(pNumber)];
    if (takesNoValue(d.rule))
        return;
    // Scale has no member pointer in its table entry, so it must be checked before the pointer
    // tests. Otherwise nothing would be copied for it.
    if (d.rule == Scale)
        Destination.rec_.UserCurveScale = Source.rec_.UserCurveScale;
    else if (d.b)
        Destination.rec_.*d.b = Source.rec_.*d.b;
    else if (d.w)
        Destination.rec_.*d.w = Source.rec_.*d.w;
    else if (d.l)
        Destination.rec_.*d.l = Source.rec_.*d.l;
}
