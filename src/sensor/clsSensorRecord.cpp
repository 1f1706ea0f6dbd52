// The register image, the decoded record and the conversions between them.
#include "sensor/clsSensor.h"

#include "platform/IniFile.h"

#include <bit>
#include <cstring>

namespace {

// A field of one to eight bits inside a register. `bit` fields take any non-zero value as 1 on
// the way in; wider fields are masked to their width.
struct SmallField {
    // Pointer to the SensorRecord member that DecodeRawData fills from the register and
    // EncodeRawData writes back into it.
    uint8_t SensorRecord::*field;
    short reg;
    // Highest bit of the field. The field covers bits topBit down to topBit - width + 1. For
    // example, RunMode {0, 1, 2} is bits 1..0 of register 0, and CFCount {3, 15, 8} is bits 15..8
    // of register 3.
    short topBit;
    short width;
    // When true, the field goes through GetRegisterBit and SetRegisterBit with topBit as the bit
    // index, and width is not used.
    bool bit;
};

// A whole 16-bit register copied to or from an int16_t member, with no masking.
struct WordField {
    int16_t SensorRecord::*field;
    short reg;
};

// A 32-bit member stored in two consecutive registers, high word first, through GetRegisterDWord
// and SetRegisterDWord.
struct LongField {
    int32_t SensorRecord::*field;
    short reg; // high word; reg + 1 holds the low word
};

using R = SensorRecord;

// Decode and encode both walk this table, so one entry gives a field both directions. Fields that
// share a register cover separate bits, so encode order does not matter. Bits that no entry covers
// keep whatever the image already held.
constexpr SmallField kSmallFields[] = {
    // Config 0
    {&R::RTTmpCmp, 0, 14, 1, true},
    {&R::PulseLimit, 0, 13, 1, true},
    {&R::LimitMaxGain, 0, 12, 1, true},
    {&R::SlfHeatOffset, 0, 11, 1, true},
    {&R::FastReply, 0, 10, 1, true},
    {&R::AutoDrvCtl, 0, 9, 1, true},
    {&R::ShortMode, 0, 8, 1, true},
    {&R::LowPower, 0, 7, 1, true},
    {&R::TeachButton, 0, 6, 1, true},
    {&R::TempComp, 0, 5, 1, true},
    {&R::RAMRefresh, 0, 4, 1, true},
    {&R::MRMode, 0, 3, 1, true},
    {&R::RunMode, 0, 1, 2, false},
    // Config 1
    {&R::FarRangeBoost, 1, 14, 1, true},
    {&R::LOSVoltage, 1, 13, 2, false},
    {&R::LOSCurrent, 1, 9, 2, false},
    {&R::VoltagePU, 1, 6, 1, true},
    {&R::LOEVoltage, 1, 5, 2, false},
    {&R::CurrentPU, 1, 2, 1, true},
    {&R::LOECurrent, 1, 1, 2, false},
    // Filters
    {&R::OutputLimitingMode, 2, 15, 2, false},
    {&R::EliminationMode, 2, 13, 3, false},
    {&R::FilteringMode, 2, 10, 3, false},
    {&R::XYMatches, 2, 6, 3, false},
    {&R::XYSamples, 2, 2, 3, false},
    // Count / Measurements2Average
    {&R::CFCount, 3, 15, 8, false},
    {&R::Measurements2Average, 3, 7, 8, false},
    // Switch 1 and 2 configuration
    {&R::LOSSwitch1, 15, 6, 2, false},
    {&R::Switch1PwrUp, 15, 4, 1, true},
    {&R::Switch1WMode, 15, 3, 1, true},
    {&R::Switch1Polarity, 15, 2, 1, true},
    {&R::LOESwitch1, 15, 1, 2, false},
    {&R::LOSSwitch2, 21, 6, 2, false},
    {&R::Switch2PwrUp, 21, 4, 1, true},
    {&R::Switch2WMode, 21, 3, 1, true},
    {&R::Switch2Polarity, 21, 2, 1, true},
    {&R::LOESwitch2, 21, 1, 2, false},
    // Master/slave, gains, temperature offset
    {&R::MasterSlaveMode, 27, 5, 2, false},
    {&R::SlaveID, 27, 3, 4, false},
    {&R::StartingGain, 29, 7, 8, false},
    {&R::EndingGainLimit, 29, 15, 8, false},
    {&R::TempCompOffset, 38, 7, 8, false},
    // Live block
    {&R::TestDistance, 512, 0, 1, true},
    {&R::CycleCount, 521, 7, 8, false},
    {&R::DeltaTeach, 521, 8, 1, true},
    {&R::LiveStatusBit9, 521, 9, 1, true},
    {&R::ReferenceTargetStatus, 521, 10, 1, true},
    {&R::LiveStatusBit11, 521, 11, 1, true},
    {&R::PulseWidth1, 527, 7, 8, false},
    {&R::PulseWidth2, 527, 15, 8, false},
    // System block
    {&R::Out2Config, 768, 9, 2, false},
    {&R::Out1Config, 768, 1, 2, false},
    {&R::SIndicator, 773, 2, 3, false},
    {&R::RIndicator, 773, 10, 3, false},
};

constexpr WordField kWordFields[] = {
    {&R::TransmitPulses, 6},
    {&R::MinRange, 7},
    {&R::MaxRange, 8},
    {&R::AnalogMinEndpoint, 9},
    {&R::AnalogMaxEndPoint, 10},
    {&R::AnalogVMin, 11},
    {&R::AnalogVMax, 12},
    {&R::AnalogIMin, 13},
    {&R::AnalogIMax, 14},
    {&R::Switch1Setpoint, 16},
    {&R::Switch1Hysteresis_Setpoint2, 17},
    {&R::Switch1OnDelay, 18},
    {&R::Switch1OffDelay, 19},
    {&R::Switch1LOEDelay, 20},
    {&R::Switch2Setpoint, 22},
    {&R::Switch2Hysteresis_Setpoint2, 23},
    {&R::Switch2OnDelay, 24},
    {&R::Switch2OffDelay, 25},
    {&R::Switch2LOEDelay, 26},
    {&R::SyncLossTime, 28},
    {&R::RingDownDelay, 30},
    {&R::BaseStep, 31},
    {&R::StepIncrement, 32},
    {&R::SFMaxSlew, 33},
    {&R::SFShift, 34},
    {&R::AnalogLOEDelay, 37},
    {&R::RTDistance, 39},
    {&R::RTRunningAverage, 40},
    {&R::LiveRegister513, 513},
    {&R::LiveRegister514, 514},
    {&R::LiveRegister519, 519},
    {&R::LiveDistance, 520},
    {&R::LiveVoltage, 522},
    {&R::LiveCurrent, 523},
    {&R::OutputStatus, 524},
    {&R::Temperature, 525},
    {&R::UnfilteredDistance, 526},
    {&R::LiveRegister528, 528},
    {&R::SensorCommand, 529},
    {&R::FirmwareVersion, 530},
    {&R::CalDistance, 769},
    {&R::NetworkAddress, 770},
    {&R::Interface, 771},
    {&R::Baudrate, 772},
    {&R::ModelID, 800},
    {&R::HardwareVersion, 801},
    {&R::SerCommPassword, 832},
    {&R::CalVoltage, 833},
    {&R::CalCurrent, 834},
};

// Each entry also uses the register after it: 4-5, 35-36 and 802-803. None of those second
// registers appears in kWordFields.
constexpr LongField kLongFields[] = {
    {&R::MeasurementInterval, 4},
    {&R::SlewLimit, 35},
    {&R::SerialNumber, 802},
};

// Start of the 16 registers (48 to 63) that hold the 32-character description, high byte first.
// kCustomerRegister uses the same layout at 864 to 879.
constexpr int kDescriptionRegister = 48;
constexpr int kCustomerRegister = 864;
// A float read with the low word first from 1024 and 1025. The flag is the high byte of 1038, and
// the units are 10 characters read low byte first from 1039 to 1043. All three are only decoded,
// never encoded.
constexpr int kUserCurveScaleRegister = 1024;
constexpr int kUserCurveFlagRegister = 1038;
constexpr int kCurveUnitsRegister = 1039;
constexpr int kCurveUnitsLength = 10;
constexpr int kText16Length = 32;
// DecodeLiveFields refreshes only fields whose register lies in 520..527. Live fields at 512, 513,
// 514, 519, 528, 529 and 530 are left as they were.
constexpr int kLiveFirst = 520;
constexpr int kLiveLast = 527;

// Text bytes the sensor may hold that are not printable read as blanks.
QChar textChar(unsigned byte) {
    // Any byte outside 32..126 becomes a blank, including the NUL bytes of an empty text area.
    // Those blanks are later removed by trimmed().
    return (byte < 32 || byte > 126) ? QLatin1Char(' ') : QChar(static_cast<char16_t>(byte));
}

} // namespace

// Only the record is set here. EncodeRawData is what copies ModelID into register 800.
clsSensor::clsSensor() {
    rec_.ModelID = 1000;
}

// ---- register encodings -------------------------------------------------------------------

uint8_t clsSensor::GetRegisterBit(int reg, int bit) const {
    // An out-of-range register reads as 0, which cannot be told apart from a clear bit.
    if (!validRegister(reg))
        return 0;
    // The cast to uint16_t before shifting keeps bit 15 of a negative word from sign-extending
    // into the result.
    return (static_cast<uint16_t>(RegisterImage[reg]) >> bit) & 1u;
}

// Any non-zero value sets the bit and zero clears it. An invalid register returns false and leaves
// the image unchanged.
bool clsSensor::SetRegisterBit(int reg, int bit, int value) {
    if (!validRegister(reg))
        return false;
    uint16_t word = static_cast<uint16_t>(RegisterImage[reg]);
    const uint16_t mask = static_cast<uint16_t>(1u << bit);
    word = value != 0 ? (word | mask) : (word & ~mask);
    RegisterImage[reg] = static_cast<int16_t>(word);
    return true;
}

uint16_t clsSensor::GetRegisterBits(int reg, int topBit, int width) const {
    if (!validRegister(reg))
        return 0;
    // Example: topBit 13 and width 3 give shift 11 and mask 0x3800. A word of 0x5A00 then yields
    // (0x5A00 & 0x3800) >> 11 = 0x1800 >> 11 = 3.
    const int shift = topBit - width + 1;
    // The mask is built in 32 bits, so a width of 16 does not overflow.
    const uint32_t mask = ((1u << width) - 1u) << shift;
    return static_cast<uint16_t>((static_cast<uint16_t>(RegisterImage[reg]) & mask) >> shift);
}

// The value is cut to the field width before it is placed, so width 2 with value 5 stores 1. All
// other bits of the word are kept.
bool clsSensor::SetRegisterBits(int reg, int topBit, int width, unsigned value) {
    if (!validRegister(reg))
        return false;
    const int shift = topBit - width + 1;
    const uint32_t valueMask = (1u << width) - 1u;
    const uint32_t mask = valueMask << shift;
    uint32_t word = static_cast<uint16_t>(RegisterImage[reg]);
    word = (word & ~mask) | ((value & valueMask) << shift);
    RegisterImage[reg] = static_cast<int16_t>(static_cast<uint16_t>(word));
    return true;
}

// An invalid register reads as 0 and a write to it returns false, the same rule the bit accessors
// follow.
int16_t clsSensor::GetRegister(int reg) const {
    return validRegister(reg) ? RegisterImage[reg] : int16_t{0};
}

bool clsSensor::SetRegister(int reg, int16_t value) {
    if (!validRegister(reg))
        return false;
    RegisterImage[reg] = value;
    return true;
}

// High word at reg and low word at reg + 1. For example, 0x0001 and 0x86A0 give 0x000186A0 =
// 100000. Either register out of range gives 0.
int32_t clsSensor::GetRegisterDWord(int reg) const {
    if (!validRegister(reg) || !validRegister(reg + 1))
        return 0;
    const uint32_t high = static_cast<uint16_t>(RegisterImage[reg]);
    const uint32_t low = static_cast<uint16_t>(RegisterImage[reg + 1]);
    return static_cast<int32_t>((high << 16) | low);
}

// Inverse of GetRegisterDWord: -1 becomes 0xFFFF in both registers.
bool clsSensor::SetRegisterDWord(int reg, int32_t value) {
    if (!validRegister(reg) || !validRegister(reg + 1))
        return false;
    const uint32_t v = static_cast<uint32_t>(value);
    RegisterImage[reg] = static_cast<int16_t>(static_cast<uint16_t>(v >> 16));
    RegisterImage[reg + 1] = static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFFu));
    return true;
}

// The word order is the reverse of the DWord accessors, low word first. The 32 bits are
// reinterpreted as an IEEE float, so 0x0000 at reg and 0x3F80 at reg + 1 give 1.0.
double clsSensor::GetRegisterSingle(int reg) const {
    if (!validRegister(reg) || !validRegister(reg + 1))
        return 0;
    const uint32_t low = static_cast<uint16_t>(RegisterImage[reg]);
    const uint32_t high = static_cast<uint16_t>(RegisterImage[reg + 1]);
    return static_cast<double>(std::bit_cast<float>((high << 16) | low));
}

// Reads 16 registers as 32 characters, high byte before low byte in each register. The trim drops
// leading as well as trailing blanks. An out-of-range span gives an empty string.
QString clsSensor::GetRegisterString16(int reg) const {
    if (!validRegister(reg) || !validRegister(reg + kText16Length / 2 - 1))
        return QString();
    QString text;
    text.reserve(kText16Length);
    for (int i = 0; i < kText16Length / 2; ++i) {
        const uint16_t word = static_cast<uint16_t>(RegisterImage[reg + i]);
        text += textChar(word >> 8);
        text += textChar(word & 0xFFu);
    }
    return text.trimmed();
}

bool clsSensor::SetRegisterString16(int reg, const QString& text) {
    if (!validRegister(reg) || !validRegister(reg + kText16Length / 2 - 1))
        return false;
    // Text longer than 32 characters is cut, and shorter text is padded with blanks. Because the
    // getter trims, a text with leading or trailing blanks does not survive a round trip
    // unchanged.
    QString padded = text.left(kText16Length);
    padded = padded.leftJustified(kText16Length, QLatin1Char(' '));
    // One byte per 16-bit character: a surrogate pair would otherwise encode as one byte and
    // leave the text short of its 32 bytes.
    for (QChar& c : padded)
        if (c.isSurrogate())
            c = QLatin1Char('?');
    const QByteArray bytes = TextCodec::encodeWindows1252(padded);
    // Byte 2i goes to the high half and byte 2i+1 to the low half, mirroring GetRegisterString16.
    for (int i = 0; i < kText16Length / 2; ++i) {
        const uint16_t high = static_cast<uint8_t>(bytes.at(2 * i));
        const uint16_t low = static_cast<uint8_t>(bytes.at(2 * i + 1));
        RegisterImage[reg + i] = static_cast<int16_t>(static_cast<uint16_t>((high << 8) | low));
    }
    return true;
}

// Unlike the 16-register text, this reads the low byte first. n characters span (n + 1) / 2
// registers, so n = 10 reads reg..reg+4. An odd n uses only the low byte of the last register. n
// <= 0 gives an empty string.
QString clsSensor::GetRegisterString(int reg, int n) const {
    if (n <= 0 || !validRegister(reg) || !validRegister(reg + (n - 1) / 2))
        return QString();
    QString text;
    text.reserve(n);
    for (int k = 0; k < n; ++k) {
        const uint16_t word = static_cast<uint16_t>(RegisterImage[reg + k / 2]);
        text += textChar(k % 2 == 0 ? (word & 0xFFu) : (word >> 8));
    }
    return text.trimmed();
}

// ---- decode and encode --------------------------------------------------------------------

void clsSensor::DecodeRawData() {
    // Bit fields decode to 0 or 1. Wider fields are at most 8 bits wide, so the narrowing cast
    // keeps the whole value.
    for (const SmallField& f : kSmallFields)
        rec_.*f.field = f.bit ? GetRegisterBit(f.reg, f.topBit)
                              : static_cast<uint8_t>(GetRegisterBits(f.reg, f.topBit, f.width));
    for (const WordField& f : kWordFields)
        rec_.*f.field = GetRegister(f.reg);
    for (const LongField& f : kLongFields)
        rec_.*f.field = GetRegisterDWord(f.reg);
    rec_.Description = GetRegisterString16(kDescriptionRegister);
    rec_.Customer = GetRegisterString16(kCustomerRegister);
    rec_.UserCurveScale = GetRegisterSingle(kUserCurveScaleRegister);
    rec_.UserCurveFlag = static_cast<uint8_t>(GetRegisterBits(kUserCurveFlagRegister, 15, 8));
    rec_.CurveUnits = GetRegisterString(kCurveUnitsRegister, kCurveUnitsLength);
}

// Writes the record back into the image so the file writers see current values. Text areas are
// padded with blanks, and the float scale, flag and units are not written.
void clsSensor::EncodeRawData() {
    for (const SmallField& f : kSmallFields) {
        if (f.bit)
            SetRegisterBit(f.reg, f.topBit, rec_.*f.field);
        else
            SetRegisterBits(f.reg, f.topBit, f.width, rec_.*f.field);
    }
    for (const WordField& f : kWordFields)
        SetRegister(f.reg, rec_.*f.field);
    for (const LongField& f : kLongFields)
        SetRegisterDWord(f.reg, rec_.*f.field);
    SetRegisterString16(kDescriptionRegister, rec_.Description);
    SetRegisterString16(kCustomerRegister, rec_.Customer);
    // The user curve (registers 1024 to 1055) stays as the sensor sent it.
}

// Refreshes only the record fields whose registers are in the live range, leaving set-up fields,
// long fields and texts as they are. Those other fields therefore need not match the image.
void clsSensor::DecodeLiveFields() {
    for (const SmallField& f : kSmallFields)
        if (f.reg >= kLiveFirst && f.reg <= kLiveLast)
            rec_.*f.field = f.bit ? GetRegisterBit(f.reg, f.topBit)
                                  : static_cast<uint8_t>(GetRegisterBits(f.reg, f.topBit, f.width));
    for (const WordField& f : kWordFields)
        if (f.reg >= kLiveFirst && f.reg <= kLiveLast)
            rec_.*f.field = GetRegister(f.reg);
}

// ---- byte access and plain properties -----------------------------------------------------

std::optional<uint8_t> clsSensor::RawData(int Index) const {
    // Byte addressing over the image: byte Index lives in register Index / 2, with even indexes as
    // the low byte and odd as the high byte. For example, Index 5 is the high byte of register 2.
    // This is the same byte order that ReadSensorFile loads.
    if (Index < 0 || Index >= RawByteCount)
        return std::nullopt;
    const uint16_t word = static_cast<uint16_t>(RegisterImage[Index / 2]);
    return static_cast<uint8_t>(Index % 2 == 1 ? (word >> 8) : (word & 0xFFu));
}

// With Decode true, Index and Value are ignored and the whole image is decoded into the record.
// Otherwise one register is written and the record is not touched.
bool clsSensor::SetIntRawData(int Index, int16_t Value, bool Decode) {
    if (Decode) {
        DecodeRawData();
        return true;
    }
    return SetRegister(Index, Value);
}

// Keeps the full path, and the part after the last '/' or '\\' as the short name. "C:\\a/b.cfg"
// gives "b.cfg", and a path with no separator is its own name.
void clsSensor::filename(const QString& path) {
    FullFilename_ = path;
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    filename_ = cut < 0 ? path : path.mid(cut + 1);
}
