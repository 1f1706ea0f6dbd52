/*
 * Checks the register codec of clsSensor against field tables kept in this file. A fixture loads a
 * register image and decodes it through SetIntRawData. The tests then either compare Fields() with
 * bits taken straight from the image, or edit Fields(), call EncodeRawData and look at which
 * registers changed. Three tables map each field to its register: masked sub-word fields, whole
 * 16-bit words, and 32-bit values split over two registers. Further tests cover the user curve,
 * which is decoded but never written back, the 32-character texts, the word order of longs, a
 * fresh object, byte access and file names.
 */
#include "SensorFixture.h"

#include <bit>

namespace {

using R = SensorRecord;
using Image = std::array<int16_t, clsSensor::RegisterCount>;

// Reinterprets a register's bits as unsigned so masks and shifts work on the raw pattern; for
// example -1 becomes 0xFFFF.
uint16_t u(int16_t w) {
    return static_cast<uint16_t>(w);
}

// The register map written as masks, apart from the codec's own tables.
struct SmallCase {
    const char* name;
    // Pointer to member, so one loop can read or assign the field on any record through .*.
    uint8_t R::*field;
    int reg;
    uint16_t mask;
    bool bit; // a one-bit field: any non-zero value sets it
};
// Each mask is a contiguous run of bits whose lowest set bit gives the shift; for LOSVoltage, mask
// 0x3000 has 12 trailing zeros, so register value 0x2000 decodes to 2.
const SmallCase kSmall[] = {
    {"RTTmpCmp", &R::RTTmpCmp, 0, 0x4000, true},
    {"PulseLimit", &R::PulseLimit, 0, 0x2000, true},
    {"LimitMaxGain", &R::LimitMaxGain, 0, 0x1000, true},
    {"SlfHeatOffset", &R::SlfHeatOffset, 0, 0x0800, true},
    {"FastReply", &R::FastReply, 0, 0x0400, true},
    {"AutoDrvCtl", &R::AutoDrvCtl, 0, 0x0200, true},
    {"ShortMode", &R::ShortMode, 0, 0x0100, true},
    {"LowPower", &R::LowPower, 0, 0x0080, true},
    {"TeachButton", &R::TeachButton, 0, 0x0040, true},
    {"TempComp", &R::TempComp, 0, 0x0020, true},
    {"RAMRefresh", &R::RAMRefresh, 0, 0x0010, true},
    {"MRMode", &R::MRMode, 0, 0x0008, true},
    {"RunMode", &R::RunMode, 0, 0x0003, false},
    {"FarRangeBoost", &R::FarRangeBoost, 1, 0x4000, true},
    {"LOSVoltage", &R::LOSVoltage, 1, 0x3000, false},
    {"LOSCurrent", &R::LOSCurrent, 1, 0x0300, false},
    {"VoltagePU", &R::VoltagePU, 1, 0x0040, true},
    {"LOEVoltage", &R::LOEVoltage, 1, 0x0030, false},
    {"CurrentPU", &R::CurrentPU, 1, 0x0004, true},
    {"LOECurrent", &R::LOECurrent, 1, 0x0003, false},
    {"OutputLimitingMode", &R::OutputLimitingMode, 2, 0xC000, false},
    {"EliminationMode", &R::EliminationMode, 2, 0x3800, false},
    {"FilteringMode", &R::FilteringMode, 2, 0x0700, false},
    {"XYMatches", &R::XYMatches, 2, 0x0070, false},
    {"XYSamples", &R::XYSamples, 2, 0x0007, false},
    {"CFCount", &R::CFCount, 3, 0xFF00, false},
    {"Measurements2Average", &R::Measurements2Average, 3, 0x00FF, false},
    {"LOSSwitch1", &R::LOSSwitch1, 15, 0x0060, false},
    {"Switch1PwrUp", &R::Switch1PwrUp, 15, 0x0010, true},
    {"Switch1WMode", &R::Switch1WMode, 15, 0x0008, true},
    {"Switch1Polarity", &R::Switch1Polarity, 15, 0x0004, true},
    {"LOESwitch1", &R::LOESwitch1, 15, 0x0003, false},
    {"LOSSwitch2", &R::LOSSwitch2, 21, 0x0060, false},
    {"Switch2PwrUp", &R::Switch2PwrUp, 21, 0x0010, true},
    {"Switch2WMode", &R::Switch2WMode, 21, 0x0008, true},
    {"Switch2Polarity", &R::Switch2Polarity, 21, 0x0004, true},
    {"LOESwitch2", &R::LOESwitch2, 21, 0x0003, false},
    {"MasterSlaveMode", &R::MasterSlaveMode, 27, 0x0030, false},
    {"SlaveID", &R::SlaveID, 27, 0x000F, false},
    {"StartingGain", &R::StartingGain, 29, 0x00FF, false},
    {"EndingGainLimit", &R::EndingGainLimit, 29, 0xFF00, false},
    {"TempCompOffset", &R::TempCompOffset, 38, 0x00FF, false},
    {"TestDistance", &R::TestDistance, 512, 0x0001, true},
    {"CycleCount", &R::CycleCount, 521, 0x00FF, false},
    {"DeltaTeach", &R::DeltaTeach, 521, 0x0100, true},
    {"LiveStatusBit9", &R::LiveStatusBit9, 521, 0x0200, true},
    {"ReferenceTargetStatus", &R::ReferenceTargetStatus, 521, 0x0400, true},
    {"LiveStatusBit11", &R::LiveStatusBit11, 521, 0x0800, true},
    {"PulseWidth1", &R::PulseWidth1, 527, 0x00FF, false},
    {"PulseWidth2", &R::PulseWidth2, 527, 0xFF00, false},
    {"Out2Config", &R::Out2Config, 768, 0x0300, false},
    {"Out1Config", &R::Out1Config, 768, 0x0003, false},
    {"SIndicator", &R::SIndicator, 773, 0x0007, false},
    {"RIndicator", &R::RIndicator, 773, 0x0700, false},
};

struct WordCase {
    const char* name;
    int16_t R::*field;
    int reg;
};
// Fields held as one whole signed register, compared and written without masking.
const WordCase kWords[] = {
    {"TransmitPulses", &R::TransmitPulses, 6},
    {"MinRange", &R::MinRange, 7},
    {"MaxRange", &R::MaxRange, 8},
    {"AnalogMinEndpoint", &R::AnalogMinEndpoint, 9},
    {"AnalogMaxEndPoint", &R::AnalogMaxEndPoint, 10},
    {"AnalogVMin", &R::AnalogVMin, 11},
    {"AnalogVMax", &R::AnalogVMax, 12},
    {"AnalogIMin", &R::AnalogIMin, 13},
    {"AnalogIMax", &R::AnalogIMax, 14},
    {"Switch1Setpoint", &R::Switch1Setpoint, 16},
    {"Switch1Hysteresis_Setpoint2", &R::Switch1Hysteresis_Setpoint2, 17},
    {"Switch1OnDelay", &R::Switch1OnDelay, 18},
    {"Switch1OffDelay", &R::Switch1OffDelay, 19},
    {"Switch1LOEDelay", &R::Switch1LOEDelay, 20},
    {"Switch2Setpoint", &R::Switch2Setpoint, 22},
    {"Switch2Hysteresis_Setpoint2", &R::Switch2Hysteresis_Setpoint2, 23},
    {"Switch2OnDelay", &R::Switch2OnDelay, 24},
    {"Switch2OffDelay", &R::Switch2OffDelay, 25},
    {"Switch2LOEDelay", &R::Switch2LOEDelay, 26},
    {"SyncLossTime", &R::SyncLossTime, 28},
    {"RingDownDelay", &R::RingDownDelay, 30},
    {"BaseStep", &R::BaseStep, 31},
    {"StepIncrement", &R::StepIncrement, 32},
    {"SFMaxSlew", &R::SFMaxSlew, 33},
    {"SFShift", &R::SFShift, 34},
    {"AnalogLOEDelay", &R::AnalogLOEDelay, 37},
    {"RTDistance", &R::RTDistance, 39},
    {"RTRunningAverage", &R::RTRunningAverage, 40},
    {"LiveRegister513", &R::LiveRegister513, 513},
    {"LiveRegister514", &R::LiveRegister514, 514},
    {"LiveRegister519", &R::LiveRegister519, 519},
    {"LiveDistance", &R::LiveDistance, 520},
    {"LiveVoltage", &R::LiveVoltage, 522},
    {"LiveCurrent", &R::LiveCurrent, 523},
    {"OutputStatus", &R::OutputStatus, 524},
    {"Temperature", &R::Temperature, 525},
    {"UnfilteredDistance", &R::UnfilteredDistance, 526},
    {"LiveRegister528", &R::LiveRegister528, 528},
    {"SensorCommand", &R::SensorCommand, 529},
    {"FirmwareVersion", &R::FirmwareVersion, 530},
    {"CalDistance", &R::CalDistance, 769},
    {"NetworkAddress", &R::NetworkAddress, 770},
    {"Interface", &R::Interface, 771},
    {"Baudrate", &R::Baudrate, 772},
    {"ModelID", &R::ModelID, 800},
    {"HardwareVersion", &R::HardwareVersion, 801},
    {"SerCommPassword", &R::SerCommPassword, 832},
    {"CalVoltage", &R::CalVoltage, 833},
    {"CalCurrent", &R::CalCurrent, 834},
};

struct LongCase {
    const char* name;
    int32_t R::*field;
    int reg; // high word here, low word in reg + 1
};
// The high word comes first: registers 4 and 5 holding 0x0001 and 0x0000 decode to 65536, as
// WordOrderOfLongs checks.
const LongCase kLongs[] = {
    {"MeasurementInterval", &R::MeasurementInterval, 4},
    {"SlewLimit", &R::SlewLimit, 35},
    {"SerialNumber", &R::SerialNumber, 802},
};

// Keeps one sensor together with the image it was last loaded from, so a test can diff the image
// after encoding against what was loaded.
class SensorRecordTest : public SensorFixture {
protected:
    clsSensor s;
    Image original{};
    void load(uint32_t seed) {
        // Keeps a copy of the random image; passing true as the last argument of SetIntRawData is
        // what the tests rely on to refresh Fields() from the new image.
        original = randomImage(seed);
        s.RegisterImage = original;
        ASSERT_TRUE(s.SetIntRawData(0, 0, true));
    }
    // Registers (other than `except`) that differ from the loaded image.
    std::vector<int> changedBesides(std::initializer_list<int> except) const {
        // Scans every register; an empty result means encoding touched nothing outside the listed
        // registers.
        std::vector<int> changed;
        for (int r = 0; r < clsSensor::RegisterCount; ++r)
            if (s.RegisterImage[r] != original[r] &&
                std::find(except.begin(), except.end(), r) == except.end())
                changed.push_back(r);
        return changed;
    }
};

} // namespace

TEST_F(SensorRecordTest, DecodeReadsEveryFieldFromItsBits) {
    // Several seeds vary the bit patterns, so a wrong mask or shift is unlikely to pass by chance.
    for (uint32_t seed : {1u, 2u, 3u}) {
        load(seed);
        const R& f = s.Fields();
        for (const auto& c : kSmall) {
            // The expected value is the masked bits shifted down by the mask's trailing zeros; for
            // example, mask 0xFF00 on 0xAB12 gives 0xAB.
            const unsigned expected = (u(original[c.reg]) & c.mask) >> std::countr_zero(c.mask);
            EXPECT_EQ(f.*c.field, expected) << c.name;
        }
        for (const auto& c : kWords)
            EXPECT_EQ(f.*c.field, original[c.reg]) << c.name;
        // Rebuilds the 32-bit value from the high word at reg and the low word at reg + 1, and
        // compares unsigned so negative longs match bit for bit.
        for (const auto& c : kLongs)
            EXPECT_EQ(static_cast<uint32_t>(f.*c.field),
                      (uint32_t(u(original[c.reg])) << 16) | u(original[c.reg + 1]))
                << c.name;
        // UserCurveFlag is the high byte of register 1038, so 0x0142 gives 1.
        EXPECT_EQ(f.UserCurveFlag, u(original[1038]) >> 8);
        EXPECT_EQ(f.BootloaderVersion, 0); // register 531 is left to the identification
    }
}

// Decoding and then encoding with no edits must reproduce every register, including registers that
// no field covers.
TEST_F(SensorRecordTest, UneditedRoundTripKeepsEveryRegister) {
    for (uint32_t seed : {7u, 8u, 9u}) {
        load(seed);
        s.EncodeRawData();
        EXPECT_EQ(s.RegisterImage, original) << seed;
    }
}

TEST_F(SensorRecordTest, SettingOneFieldChangesOnlyItsOwnBits) {
    load(11);
    for (const auto& c : kSmall) {
        // 0xFF overflows every field narrower than eight bits and 0 clears the field. 2 is
        // non-zero with bit 0 clear, so a one-bit field that only copied bit 0 would stay clear
        // instead of being set.
        for (uint8_t value : {uint8_t{0xFF}, uint8_t{0}, uint8_t{2}}) {
            // Reloads before each value so every edit starts from the same image.
            load(11);
            s.Fields().*c.field = value;
            s.EncodeRawData();
            EXPECT_TRUE(changedBesides({c.reg}).empty()) << c.name;
            const uint16_t now = u(s.RegisterImage[c.reg]);
            // Bits outside the mask in the field's own register must stay as loaded.
            EXPECT_EQ(now & ~c.mask, u(original[c.reg]) & ~c.mask) << c.name << " " << int(value);
            // One-bit fields take any non-zero value as set; wider ones are masked to width.
            const uint16_t field = (now & c.mask) >> std::countr_zero(c.mask);
            const uint16_t width = c.mask >> std::countr_zero(c.mask);
            // For example, value 0xFF on RunMode (mask 0x0003, width 3) must store 3, and value 2
            // on a one-bit field must store 1.
            const uint16_t expected = c.bit ? (value != 0) : (value & width);
            EXPECT_EQ(field, expected) << c.name << " " << int(value);
        }
    }
    for (const auto& c : kWords) {
        load(11);
        s.Fields().*c.field = 0x1234;
        s.EncodeRawData();
        EXPECT_TRUE(changedBesides({c.reg}).empty()) << c.name;
        EXPECT_EQ(s.RegisterImage[c.reg], 0x1234) << c.name;
    }
    for (const auto& c : kLongs) {
        load(11);
        // 0x8765ABCD has its top bit set, so the long is negative and the two halves show whether
        // the sign spills across words.
        s.Fields().*c.field = static_cast<int32_t>(0x8765ABCDu);
        s.EncodeRawData();
        EXPECT_TRUE(changedBesides({c.reg, c.reg + 1}).empty()) << c.name;
        EXPECT_EQ(u(s.RegisterImage[c.reg]), 0x8765) << c.name;
        EXPECT_EQ(u(s.RegisterImage[c.reg + 1]), 0xABCD) << c.name;
    }
}

// UserCurveScale, UserCurveFlag and CurveUnits are decoded from registers 1024, 1025 and 1038
// onward, but encoding must leave those registers alone.
TEST_F(SensorRecordTest, UserCurveIsNeverEncoded) {
    load(21);
    s.Fields().UserCurveScale = 123.5;
    s.Fields().UserCurveFlag = 0;
    s.CurveUnits("Gallons");
    s.EncodeRawData();
    // Any write of the curve fields would show here as a changed register.
    EXPECT_EQ(s.RegisterImage, original);

    // Registers 1024 and 1025 together hold the scale, and these two words must decode to 1.0.
    s.RegisterImage[1024] = 0x0000;
    s.RegisterImage[1025] = 0x3F80;
    // High byte 0x01 sets UserCurveFlag to 1; the units text starts in the next register.
    s.RegisterImage[1038] = 0x0142;
    // "Liters" low byte first: "iL", "et", "sr"; then blanks and a control byte.
    s.RegisterImage[1039] = 0x694C;
    s.RegisterImage[1040] = 0x6574;
    s.RegisterImage[1041] = 0x7372;
    s.RegisterImage[1042] = 0x2007;
    s.RegisterImage[1043] = 0x4241; // "AB": the ninth and tenth characters
    ASSERT_TRUE(s.SetIntRawData(0, 0, true));
    EXPECT_EQ(s.Fields().UserCurveScale, 1.0);
    EXPECT_EQ(s.Fields().UserCurveFlag, 1);
    EXPECT_EQ(s.CurveUnits(), "Liters  AB");
}

// Description is stored in registers 48 to 63 and Customer in 864 to 879. Each register holds two
// characters with the first in the high byte, and the text is padded with blanks to 32 characters.
TEST_F(SensorRecordTest, ThirtyTwoCharacterTexts) {
    clsSensor t;
    t.Description("Tank 1");
    // 44 characters, so encoding must cut the text to 32 and drop the tail.
    t.Customer(QString(40, 'x') + "tail");
    t.EncodeRawData();
    EXPECT_EQ(u(t.RegisterImage[48]), ('T' << 8) | 'a');
    EXPECT_EQ(u(t.RegisterImage[50]), (' ' << 8) | '1');
    EXPECT_EQ(u(t.RegisterImage[49]), ('n' << 8) | 'k');
    for (int r = 51; r <= 63; ++r)
        EXPECT_EQ(u(t.RegisterImage[r]), 0x2020) << r;
    EXPECT_EQ(u(t.RegisterImage[64]), 0); // nothing beyond the field
    for (int r = 864; r <= 879; ++r)
        EXPECT_EQ(u(t.RegisterImage[r]), 0x7878) << r;
    EXPECT_EQ(t.RegisterImage[880], 0);
    // The setter keeps the whole text until encode.
    EXPECT_EQ(t.Customer().size(), 44);
    ASSERT_TRUE(t.SetIntRawData(0, 0, true));
    EXPECT_EQ(t.Description(), "Tank 1");
    // After a decode, only the 32 stored characters remain.
    EXPECT_EQ(t.Customer(), QString(32, 'x'));

    // Unprintable bytes read as blanks; leading blanks are lost and come back at the end.
    t.RegisterImage[48] = 0x2020;
    // Register 48 gives two blanks, 49 gives 'A' and the unprintable 200, 50 gives byte 7 and 'B',
    // and 51 gives two zero bytes. Each unprintable byte becomes a blank, so the raw text is two
    // blanks, A, two blanks, B and then blanks, which decodes trimmed to "A  B".
    t.RegisterImage[49] = static_cast<int16_t>(0x41C8); // 'A', 200
    t.RegisterImage[50] = 0x0742;                       // 7, 'B'
    t.RegisterImage[51] = 0x0000;
    for (int r = 52; r <= 63; ++r)
        t.RegisterImage[r] = 0x2020;
    ASSERT_TRUE(t.SetIntRawData(0, 0, true));
    EXPECT_EQ(t.Description(), "A  B");
    t.EncodeRawData();
    // Re-encoding left-aligns the trimmed text: 'A' then a blank, then a blank then 'B', with
    // blank padding after.
    EXPECT_EQ(u(t.RegisterImage[48]), 0x4120);
    EXPECT_EQ(u(t.RegisterImage[49]), 0x2042);
    EXPECT_EQ(u(t.RegisterImage[50]), 0x2020); // the zero bytes come back as blanks
    EXPECT_EQ(u(t.RegisterImage[51]), 0x2020);

    // Characters beyond ASCII go out in the Windows code page.
    t.Description(QString::fromUtf8("\u20ac\u00e9"));
    t.EncodeRawData();
    // Both characters land in register 48, the first one in the high byte.
    EXPECT_EQ(u(t.RegisterImage[48]), 0x80E9);
}

// Registers 4 and 5 give 1 << 16 only if the high word is read first. Registers 35 and 36, all
// ones, give 0xFFFFFFFF, which must read back as -1 and not as a large positive value.
TEST_F(SensorRecordTest, WordOrderOfLongs) {
    clsSensor t;
    t.RegisterImage[4] = 1;
    t.RegisterImage[5] = 0;
    t.RegisterImage[35] = -1;
    t.RegisterImage[36] = -1;
    ASSERT_TRUE(t.SetIntRawData(0, 0, true));
    EXPECT_EQ(t.Fields().MeasurementInterval, 65536);
    EXPECT_EQ(t.Fields().SlewLimit, -1);
}

// A new object has ModelID 1000 in its fields while its image is all zeros; decoding that image
// overwrites the defaults.
TEST_F(SensorRecordTest, NewSetUpAndAllZeroImage) {
    clsSensor t;
    EXPECT_EQ(t.Fields().ModelID, 1000);
    EXPECT_EQ(t.Parameter(99), 0);
    for (int r = 0; r < clsSensor::RegisterCount; ++r)
        ASSERT_EQ(t.RegisterImage[r], 0);
    EXPECT_FALSE(t.SensorConnected() || t.FileConnected() || t.FileNotesDirty());
    EXPECT_TRUE(t.Description().isEmpty() && t.ErrorString().isEmpty());
    ASSERT_TRUE(t.SetIntRawData(0, 0, true));
    EXPECT_EQ(t.Fields().ModelID, 0); // not a model of the table
    EXPECT_EQ(t.Fields().MinRange, 0);
    // Decoding model 0 must raise no message request.
    EXPECT_TRUE(boxes.requests.empty());
}

// RawData indexes bytes, two per register with the low byte at the even index, so byte 1600 is the
// low byte of register 800. Register 1536 is the last one reachable, so byte 3073 is the last
// valid index.
TEST_F(SensorRecordTest, ByteAccessAndIndexLimits) {
    clsSensor t;
    t.RegisterImage[0] = 0x1234;
    t.RegisterImage[800] = static_cast<int16_t>(0xABCD);
    t.RegisterImage[1536] = 0x7F01;
    EXPECT_EQ(t.RawData(0), 0x34);
    EXPECT_EQ(t.RawData(1), 0x12);
    EXPECT_EQ(t.RawData(1600), 0xCD);
    EXPECT_EQ(t.RawData(1601), 0xAB);
    EXPECT_EQ(t.RawData(3072), 0x01);
    EXPECT_EQ(t.RawData(3073), 0x7F);
    // Byte indices past either end give a false (zero) result instead of a read outside the image.
    EXPECT_FALSE(t.RawData(3074));
    EXPECT_FALSE(t.RawData(-1));

    // With false, the value is stored but Fields() is not refreshed.
    EXPECT_TRUE(t.SetIntRawData(1536, -5, false));
    EXPECT_EQ(t.RegisterImage[1536], -5);
    EXPECT_EQ(t.Fields().ModelID, 1000); // no decode
    const Image before = t.RegisterImage;
    // Registers past either end are rejected with false and leave the image unchanged.
    EXPECT_FALSE(t.SetIntRawData(1537, 1, false));
    EXPECT_FALSE(t.SetIntRawData(-1, 1, false));
    EXPECT_EQ(t.RegisterImage, before);
}

// filename() takes either a slash or a backslash as the separator and returns only the last path
// part, while FullFilename() returns the path exactly as set.
TEST_F(SensorRecordTest, FileNames) {
    struct Case {
        const char *path, *name;
    } cases[] = {{"/home/u/Configurations/tank.cfg", "tank.cfg"},
                 {"C:\\Configs\\tank.cfg", "tank.cfg"},
                 {"tank.cfg", "tank.cfg"},
                 {"", ""}};
    for (const auto& c : cases) {
        s.filename(c.path);
        EXPECT_EQ(s.filename(), c.name);
        EXPECT_EQ(s.FullFilename(), c.path);
    }
}
