/*
 * Tests reading and writing set-up values by parameter number through clsSensor::Parameter. The
 * fixture's load zeroes the image, writes the model into register 800 and decodes, so every case
 * starts from known fields. The get test reads one number. The set test writes one value, encodes
 * and checks a single register as unsigned. Further tests cover the user-curve values, the user
 * unit, unit changes, unknown models, missing global objects and not-a-number input.
 */
#include "SensorFixture.h"

#include <vector>

namespace {

using Regs = std::vector<std::pair<int, int>>; // register, value (0 to 65535 or negative)

// Short names for the display units keep each case on one line.
constexpr short IN = DistanceUnitChoice::Inches;
constexpr short FT = DistanceUnitChoice::Feet;
constexpr short MM = DistanceUnitChoice::mm;
constexpr short M = DistanceUnitChoice::Meters;
constexpr short CNT = DistanceUnitChoice::Counts;
constexpr short USR = DistanceUnitChoice::User;

class SensorParameterTest : public SensorFixture {
protected:
    // One set-up is reused by every case; load resets it each time.
    clsSensor s;
    // An image of zeros with the given registers and model, decoded.
    void load(short model, const Regs& regs) {
        // Zeroing the whole image leaves every register a case does not name at 0, so one case
        // cannot leak into the next.
        s.RegisterImage.fill(0);
        s.RegisterImage[800] = model;
        for (auto [reg, value] : regs)
            s.RegisterImage[reg] = static_cast<int16_t>(value);
        // ASSERT in a void helper ends only this call. The case then reads whatever the failed
        // decode left.
        ASSERT_TRUE(s.SetIntRawData(0, 0, true));
    }
};

} // namespace

TEST_F(SensorParameterTest, GetByRule) {
    // Each case gives the unit, the model, the registers to set, the parameter number and the
    // value Parameter must return. Offset 14 reads register 38 as value / 4 - 20.5, so 82 gives 0
    // and 255 gives 43.25. Interval 29 joins registers 4 (high) and 5 (low) into a signed 32-bit
    // count of 0.005 steps, so 300 gives 1.5 and all ones gives -0.005.
    struct Case {
        short unit;
        short model;
        Regs regs;
        short parameter;
        double expected;
    } cases[] = {
        // bits and bit fields (byte)
        {IN, 1000, {{0, 0x4003}}, 16, 3},
        {IN, 1000, {{0, 0x4003}}, 1, 1},
        {IN, 1000, {{0, 0x4003}}, 2, 0},
        {IN, 1000, {{3, 0xA05F}}, 71, 0xA0},
        {IN, 1000, {{27, 0x003F}}, 60, 3},
        // word, uword, long
        {IN, 1000, {{40, -3}}, 6, -3},
        {IN, 1000, {{30, 0xFFFF}}, 65, 65535},
        {IN, 1000, {{30, 0x8000}}, 65, 32768},
        {IN, 1000, {{802, 1}, {803, 0}}, 102, 65536},
        {IN, 1000, {{802, 0xFFFF}, {803, 0xFFFE}}, 102, -2},
        // offset: value / 4 - 20.5, not rounded
        {IN, 1000, {{38, 82}}, 14, 0},
        {IN, 1000, {{38, 0}}, 14, -20.5},
        {IN, 1000, {{38, 255}}, 14, 43.25},
        {IN, 1000, {{38, 1}}, 14, -20.25},
        // interval, delay, tenth
        {IN, 1000, {{5, 300}}, 29, 1.5},
        {IN, 1000, {{4, 0xFFFF}, {5, 0xFFFF}}, 29, -0.005},
        {IN, 1000, {{18, 0xFFFF}}, 47, 327.68},
        {IN, 1000, {{18, 3}}, 47, 0.02}, // 0.015: the tie goes to the even 0.02
        {IN, 1000, {{18, 1}}, 47, 0.0},  // 0.005 -> 0.00
        {IN, 1000, {{37, 5}}, 39, 0.02}, // 0.025 -> 0.02
        {IN, 1000, {{28, 25}}, 62, 2.5},
        {IN, 1000, {{28, 0xFFFF}}, 62, 6553.5},
        // volt and milliamp (signed)
        {IN, 1000, {{11, 3}}, 35, 0.2}, // 0.15 -> 0.2
        {IN, 1000, {{11, 5}}, 35, 0.2}, // 0.25 -> 0.2
        {IN, 1000, {{12, -3}}, 36, -0.2},
        {IN, 1000, {{13, 25}}, 37, 2.5},
        {IN, 1000, {{14, 200}}, 38, 20.0},
        // gain and baud codes
        {IN, 1000, {{29, 100}}, 63, 0},
        {IN, 1000, {{29, 176}}, 63, 4},
        {IN, 1000, {{29, 248}}, 63, 5},
        {IN, 1000, {{29, 0}}, 63, 0},
        {IN, 1000, {{29, 20 << 8}}, 64, 1},
        {IN, 1000, {{29, 200 << 8}}, 64, 5},
        {IN, 1000, {{29, 16 << 8}}, 64, 0},
        {IN, 1000, {{29, 17 << 8}}, 64, 1},
        {IN, 1000, {{29, 80 << 8}}, 64, 4},
        {IN, 1000, {{29, 81 << 8}}, 64, 5},
        {IN, 1000, {{772, 103}}, 95, 0},
        {IN, 1000, {{772, 21}}, 95, 4},
        {IN, 1000, {{772, 52}}, 95, 0},
        // live values
        {IN, 1000, {{525, 100}}, 84, 77.0},
        {IN, 1000, {{525, -40}}, 84, 14.0},
        {IN, 1000, {{522, 2050}}, 81, 5.00},
        {IN, 1000, {{523, 1000}}, 82, 4.88},
        {IN, 1000, {{522, -410}}, 81, -1.0},
        {IN, 1000, {{521, 0x0DFE}}, 80, 0xFE},
        {IN, 1000, {{521, 0x0DFE}}, 78, 1},
        {IN, 1000, {{521, 0x0DFE}}, 79, 0},
        {IN, 1000, {{521, 0x0DFE}}, 88, 1},
        {IN, 1000, {{521, 0x0DFE}}, 89, 1},
        {IN, 1000, {{527, 0x1280}}, 116, 0x80},
        {IN, 1000, {{527, 0x1280}}, 117, 0x12},
        {IN, 1000, {{524, -1}}, 83, -1},
        {IN, 1000, {{512, 0xFFFF}}, 73, 1},
        // distances: count times F, rounded to the unit's decimals; read as unsigned
        {IN, 1000, {{7, 2068}}, 31, 7.00},
        {IN, 1000, {{7, 40000}}, 31, 135.36},
        {IN, 1000, {{7, 1875}}, 31, 6.34},  // 6.345: the tie goes to the even 6.34
        {IN, 1000, {{8, 625}}, 32, 2.12},   // 2.115 -> 2.12
        {IN, 3000, {{7, 1000}}, 31, 6.77},  // 6.768
        {IN, 4000, {{8, 1000}}, 32, 13.54}, // 13.536
        {FT, 1000, {{9, 2068}}, 33, 0.583},
        {MM, 1000, {{10, 2068}}, 34, 177.8},
        {M, 1000, {{16, 2068}}, 45, 0.1778},
        {CNT, 1000, {{17, 2068}}, 46, 2068},
        {CNT, 3000, {{22, 65535}}, 55, 65535},
        {CNT, 4000, {{23, 12345}}, 56, 12345},
        {CNT, 6001, {{39, 1}}, 5, 1},
        {IN, 1000, {{520, 0xFFFF}}, 77, 221.77}, // 65535 * 0.003384 = 221.770...
        {CNT, 1000, {{526, 40000}}, 85, 40000},
        // speed: field * u * 0.000010327, to the speed decimals
        {IN, 1000, {{35, 1}, {36, 0x86A0}}, 70, 1.0327},
        {MM, 1000, {{35, 1}, {36, 0x86A0}}, 70, 26.2306},
        {CNT, 1000, {{35, 0}, {36, 1000}}, 70, 3.052},
        // model and user curve
        {IN, 5000, {}, 99, 24},
        {IN, 1009, {}, 99, 23},
        {IN, 1000, {{1024, 0}, {1025, 0x3F80}}, 114, 1.0},
        {IN, 1000, {{1038, 0x0100}}, 115, 1},
        // numbers without a field
        {IN, 1000, {{48, 0x4142}}, 72, 0},
        {IN, 1000, {{514, 7}}, 75, 0},
        {IN, 1000, {}, 106, 0},
        {IN, 1000, {}, 107, 0},
        {IN, 1000, {}, 113, 0},
        {IN, 1000, {}, 118, 0},
        {IN, 1000, {}, 200, 0},
        {IN, 1000, {}, -1, 0},
    };
    // Distances multiply the unsigned count by the model's factor and round to the unit's
    // decimals: two for inches, three for feet, one for millimetres, four for metres and none for
    // counts. For example, 2068 × 0.003384 = 6.998112 gives 7.00 in, 0.583 ft, 177.8 mm and 0.1778
    // m. Speed joins registers 35 and 36 into 0x186A0 = 100000, so 100000 × 0.000010327 gives
    // 1.0327 in inches and 26.2306 with the 25.4 of millimetres.
    for (const auto& c : cases) {
        setUnit(c.unit);
        // Starting gain 63 and baud 95 need an exact code, and give 0 for any other (100, 0, 52).
        // Ending gain 64 maps the high byte of register 29 by thresholds: 16 gives 0, 17 and 20
        // give 1, 80 gives 4, and 81 or more give 5.
        load(c.model, c.regs);
        // Numbers with no field, such as 72 even with text in register 48, or outside the table
        // such as 200 and -1, read 0. Model 99 reads the list index of the model ID, for example
        // 24 for 5000.
        EXPECT_DOUBLE_EQ(s.Parameter(c.parameter), c.expected)
            << "parameter " << c.parameter << " unit " << c.unit << " model " << c.model;
    }
    // None of these known models or values may raise a message box.
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(SensorParameterTest, SetByRule) {
    using St = ParameterStatus;
    // Each case sets one value on a loaded image and then encodes. It checks the returned status
    // and one register read as unsigned. After Overflow, the register must keep what load put
    // there.
    struct Case {
        short unit;
        short model;
        Regs before;
        short parameter;
        double value;
        St status;
        int reg;
        int expected; // the register after encode, as unsigned
    } cases[] = {
        // byte: rounded half-even, 0 to 255, else refused
        {IN, 1000, {}, 0, 256, St::Overflow, 1, 0},
        {IN, 1000, {}, 0, 2, St::Ok, 1, 0x4000}, // a one-bit field takes 2 as set
        {IN, 1000, {{1, 0x4000}}, 0, 0.4, St::Ok, 1, 0},
        {IN, 1000, {}, 0, -1, St::Overflow, 1, 0},
        {IN, 1000, {}, 28, 254.5, St::Ok, 3, 254},
        {IN, 1000, {}, 28, 255.5, St::Overflow, 3, 0},
        {IN, 1000, {}, 16, 3, St::Ok, 0, 3},
        {IN, 1000, {}, 16, 7, St::Ok, 0, 3},        // stored 7, masked to the 2-bit field
        {IN, 1000, {}, 61, 0x1F, St::Ok, 27, 0x0F}, // never reaches MasterSlaveMode
        // word: rounded half-even, signed 16-bit
        {IN, 1000, {}, 30, 32766.5, St::Ok, 6, 32766},
        {IN, 1000, {}, 30, 32767.5, St::Overflow, 6, 0},
        {IN, 1000, {}, 6, -32768, St::Ok, 40, 0x8000},
        {IN, 1000, {}, 6, -32768.6, St::Overflow, 40, 0},
        // uword, delay, tenth: clamped, never refused
        {IN, 1000, {}, 65, 70000, St::Ok, 30, 65535},
        {IN, 1000, {{30, 9}}, 65, -3, St::Ok, 30, 0},
        {IN, 1000, {}, 65, 40000, St::Ok, 30, 40000},
        {IN, 1000, {}, 47, -1, St::Ok, 18, 0},
        {IN, 1000, {}, 47, 400, St::Ok, 18, 65535},
        {IN, 1000, {}, 47, 0.0125, St::Ok, 18, 2}, // 2.5 steps -> 2
        {IN, 1000, {}, 47, 0.0175, St::Ok, 18, 4}, // 3.5 steps -> 4
        {IN, 1000, {}, 62, 2.5, St::Ok, 28, 25},
        {IN, 1000, {}, 62, 1e9, St::Ok, 28, 65535},
        // interval: v / 0.005, signed 32-bit
        {IN, 1000, {}, 29, 0.1, St::Ok, 5, 20},
        {IN, 1000, {}, 29, 327.68, St::Ok, 4, 1},
        {IN, 1000, {}, 29, 1.1e7, St::Overflow, 5, 0},
        // volt and milliamp
        {IN, 1000, {}, 35, 1.65, St::Ok, 11, 33},
        {IN, 1000, {}, 36, -0.15, St::Ok, 12, 0xFFFD},
        {IN, 1000, {}, 36, 1638.4, St::Overflow, 12, 0},
        {IN, 1000, {}, 37, 0.25, St::Ok, 13, 2},
        {IN, 1000, {}, 38, 20, St::Ok, 14, 200},
        {IN, 1000, {}, 38, 3276.8, St::Overflow, 14, 0},
        // offset: (v + 20.5) * 4
        {IN, 1000, {}, 14, 0, St::Ok, 38, 82},
        {IN, 1000, {}, 14, 43.25, St::Ok, 38, 255},
        {IN, 1000, {{38, 7}}, 14, 44, St::Overflow, 38, 7},
        {IN, 1000, {{38, 7}}, 14, -21, St::Overflow, 38, 7},
        // code tables: only an exact list index
        {IN, 1000, {{29, 96}}, 63, 2.5, St::Ok, 29, 96},
        {IN, 1000, {}, 63, 5, St::Ok, 29, 248},
        {IN, 1000, {}, 63, 0, St::Ok, 29, 32},
        {IN, 1000, {{29, 0x2020}}, 64, 3, St::Ok, 29, 0x4020},
        {IN, 1000, {{29, 0x2020}}, 64, 6, St::Ok, 29, 0x2020},
        {IN, 1000, {{772, 51}}, 95, 5, St::Ok, 772, 51},
        {IN, 1000, {}, 95, 4, St::Ok, 772, 21},
        {IN, 1000, {}, 95, 0, St::Ok, 772, 103},
        // distances: v / F clamped to a register word
        {IN, 1000, {}, 31, 7.00, St::Ok, 7, 2069},
        {IN, 1000, {{7, 5}}, 31, -5, St::Ok, 7, 0},
        {IN, 1000, {}, 31, 1e9, St::Ok, 7, 65535},
        {IN, 1000, {}, 32, 135.36, St::Ok, 8, 40000},
        {IN, 3000, {}, 45, 6.768, St::Ok, 16, 1000},
        {MM, 4000, {}, 46, 343.8144, St::Ok, 17, 1000}, // 1000 counts in mm
        {CNT, 1000, {}, 55, 2068, St::Ok, 22, 2068},
        {CNT, 4000, {}, 56, 12345.5, St::Ok, 23, 12346},
        {CNT, 1000, {}, 5, 65535, St::Ok, 39, 65535},
        // speed
        {IN, 1000, {}, 70, 1.0327, St::Ok, 36, 0x86A0},
        {IN, 1000, {}, 70, 1e6, St::Overflow, 36, 0},
        // long
        {IN, 1000, {}, 102, 2147483647, St::Ok, 803, 0xFFFF},
        {IN, 1000, {}, 102, 2147483648.0, St::Overflow, 803, 0},
        // model: the model ID of the index
        {IN, 1000, {}, 99, 24, St::Ok, 800, 5000},
        {IN, 1000, {}, 99, 2.5, St::Ok, 800, 3000}, // rounded half-even to 2
        // read-only and fieldless numbers change nothing
        {IN, 1000, {{520, 9}}, 77, 5, St::Ok, 520, 9},
        {IN, 1000, {{527, 9}}, 116, 5, St::Ok, 527, 9},
        {IN, 1000, {{521, 9}}, 80, 5, St::Ok, 521, 9},
        {IN, 1000, {{525, 9}}, 84, 5, St::Ok, 525, 9},
        {IN, 1000, {{531, 9}}, 101, 5, St::Ok, 531, 9},
        {IN, 1000, {{48, 0x4142}}, 72, 5, St::Ok, 48, 0x4142},
        {IN, 1000, {{514, 9}}, 75, 5, St::Ok, 514, 9},
        {IN, 1000, {}, 200, 5, St::Ok, 0, 0},
        {IN, 1000, {}, -1, 5, St::Ok, 0, 0},
    };
    // Rounding is half to even: byte 254.5 stores 254, while 255.5 rounds to 256 and is refused.
    // Delay 0.0125 is 2.5 steps and stores 2, and 0.0175 stores 4. A distance of 7.00 in is
    // 2068.56 counts and stores 2069. Unsigned words, delays, tenths and distances clamp
    // out-of-range numbers to 0..65535 instead of refusing them.
    for (const auto& c : cases) {
        setUnit(c.unit);
        load(c.model, c.before);
        // Scaled values divide by their step before rounding. Volts 35 and 36 use 0.05: 1.65
        // stores 33, and -0.15 stores -3 as 0xFFFD. Milliamps 37 and 38 use 0.1. Results beyond
        // signed 16 bits, such as 1638.4 V giving 32768 steps, are refused.
        const St status = s.Parameter(c.parameter, c.value);
        // Encoding writes the fields back into the image, so the checked register shows what the
        // set stored.
        s.EncodeRawData();
        const auto where = testing::Message() << "parameter " << c.parameter << " value " << c.value
                                              << " unit " << c.unit;
        EXPECT_EQ(status, c.status) << where;
        // Code tables store only an exact list index. A value of 2.5, or an index past the list
        // such as 6 for ending gain or 5 for baud, answers Ok but leaves the register as loaded.
        // Model 99 instead rounds, so 2.5 gives index 2 and model 3000.
        EXPECT_EQ(static_cast<uint16_t>(s.RegisterImage[c.reg]), c.expected) << where;
    }
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(SensorParameterTest, UserCurveScaleAndFlag) {
    load(1000, {});
    EXPECT_EQ(s.Parameter(114, 2.75), ParameterStatus::Ok);
    EXPECT_EQ(s.Parameter(114), 2.75);
    EXPECT_EQ(s.Parameter(115, 1), ParameterStatus::Ok);
    EXPECT_EQ(s.Parameter(115), 1);
    EXPECT_EQ(s.Parameter(116, 1), ParameterStatus::Ok); // ignored
    // 116 reads the low byte of live register 527, which load zeroed, so the ignored set leaves it
    // at 0.
    EXPECT_EQ(s.Parameter(116), 0);
}

TEST_F(SensorParameterTest, UserUnitScalesByTheCurve) {
    setUnit(USR);
    units.UserScale(0.5); // half a user unit per count on the smallest models
    struct Case {
        short model;
        double expected;
    } cases[] = {{1000, 50.0}, {3000, 100.0}, {4000, 200.0}};
    for (const auto& c : cases) {
        load(c.model, {{7, 100}});
        EXPECT_DOUBLE_EQ(s.Parameter(31), c.expected) << c.model;
    }
}

TEST_F(SensorParameterTest, UnitChangeTakesEffectOnTheNextAccess) {
    load(1000, {{7, 2068}});
    EXPECT_DOUBLE_EQ(s.Parameter(31), 7.00);
    // No reload happens between reads, so the new unit applies to values already decoded.
    setUnit(CNT);
    EXPECT_DOUBLE_EQ(s.Parameter(31), 2068);
    setUnit(9); // outside the choices: inches
    EXPECT_DOUBLE_EQ(s.Parameter(31), 7.00);
}

TEST_F(SensorParameterTest, UnknownModelIsReportedOnceAndRefusesDistances) {
    load(4004, {{7, 2068}, {6, 10}, {35, 0}, {36, 1000}});
    // Model 4004 has no factor, so distances and the model index read 0. Number 30, which needs no
    // model, still reads its register.
    EXPECT_EQ(s.Parameter(31), 0);
    EXPECT_EQ(s.Parameter(32), 0);
    EXPECT_EQ(s.Parameter(99), 0);
    EXPECT_EQ(s.Parameter(30), 10); // no model needed
    EXPECT_EQ(s.Parameter(31, 5.0), ParameterStatus::UnknownModel);
    // The refused set leaves MinRange at the 2068 that load put there.
    EXPECT_EQ(s.Fields().MinRange, 2068);
    EXPECT_EQ(s.ConversionFactor(), 0);
    // Many lookups fail for this ID, yet only one box is raised, carrying the text of the lookup
    // that met the ID first, here the distance read.
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].kind, MessageService::BoxKind::Plain);
    EXPECT_EQ(boxes.requests[0].text, "Error in ModelID2CF");

    // Counts of an unknown model answer like inches, no division by zero and no new box.
    setUnit(CNT);
    EXPECT_EQ(s.Parameter(31), 0);
    EXPECT_DOUBLE_EQ(s.Parameter(70), 0.01); // 1000 * 1 * 0.000010327 to 3 decimals
    EXPECT_EQ(boxes.requests.size(), 1u);

    // A second unknown ID is reported once too; a known one again reports nothing.
    load(0, {});
    EXPECT_EQ(s.Parameter(99), 0);
    EXPECT_EQ(s.Parameter(31), 0);
    // For ID 0 the model index was read first, so the single box carries that lookup's text.
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(boxes.requests[1].text, "Error in ModelID2ProductID");
    load(1000, {{7, 2068}});
    EXPECT_EQ(s.Parameter(31), 2068);
    // Reloading a known model raises no new box, and counts show the raw 2068.
    EXPECT_EQ(boxes.requests.size(), 2u);
}

TEST_F(SensorParameterTest, UnknownModelIndexStoresNoModel) {
    load(1000, {});
    // Index 25 is one past the 25 models numbered 0 to 24. The failed set leaves ModelID at 0
    // rather than model 1000's ID.
    EXPECT_EQ(s.Parameter(99, 25), ParameterStatus::UnknownModel);
    EXPECT_EQ(s.Fields().ModelID, 0);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, "Error in ProductID2ModelID");
    // 40000 is refused as Overflow without a box, while -1 gives UnknownModel and a second box.
    EXPECT_EQ(s.Parameter(99, 40000), ParameterStatus::Overflow);
    EXPECT_EQ(s.Parameter(99, -1), ParameterStatus::UnknownModel);
    EXPECT_EQ(boxes.requests.size(), 2u); // a set is an explicit act: reported each time
}

TEST_F(SensorParameterTest, WithoutGlobalObjectsInchesAreUsed) {
    // With both global objects null, reading and writing fall back to inches: 7.00 in stores 2069
    // counts as it does with the objects present.
    gPreferences = nullptr;
    gUnits = nullptr;
    load(1000, {{7, 2068}});
    EXPECT_DOUBLE_EQ(s.Parameter(31), 7.00);
    EXPECT_EQ(s.Parameter(31, 7.00), ParameterStatus::Ok);
    EXPECT_EQ(s.Fields().MinRange, 2069);
}

TEST_F(SensorParameterTest, NotANumberIsRefused) {
    load(1000, {{7, 5}, {18, 5}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is refused under every rule tried: bytes, words, distances, delays, intervals, volts,
    // speed, offset, long, model, unsigned words and the curve scale.
    for (short p : {0, 30, 31, 47, 29, 35, 70, 14, 102, 99, 65, 114})
        EXPECT_EQ(s.Parameter(p, nan), ParameterStatus::Overflow) << p;
    // The refused sets leave the loaded MinRange and Switch1OnDelay in place.
    EXPECT_EQ(s.Fields().MinRange, 5);
    EXPECT_EQ(s.Fields().Switch1OnDelay, 5);
    // The user-curve scale keeps its number against infinities too.
    ASSERT_EQ(s.Parameter(114, 2.75), ParameterStatus::Ok);
    // The curve scale holds a double, and both infinities are refused as well, so 2.75 survives
    // all three attempts.
    for (double v :
         {nan, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(s.Parameter(114, v), ParameterStatus::Overflow) << v;
    EXPECT_EQ(s.Parameter(114), 2.75);
}
