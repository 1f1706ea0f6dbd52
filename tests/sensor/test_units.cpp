/*
 * Tests clsUnits, which turns a distance unit choice and a model ID into names, abbreviations,
 * conversion factors, edit masks, format strings and decimal places. A table pins every output for
 * each choice, and out-of-range choices fall back to Inches. Further tests cover the
 * model-dependent Counts factor and its once-per-ID error report, the precision steps of the User
 * unit as its scale changes, the user unit abbreviations, and agreement between masks, formats and
 * decimal counts.
 */
#include "platform/MessageService.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"

#include <gtest/gtest.h>

namespace {

// Unknown-model reports are remembered per ID between calls, so they are cleared before and after
// each test to keep the once-only report from carrying over; boxes collects the message requests
// that the tests inspect.
struct UnitsTest : ::testing::Test {
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder guard{&boxes};
    clsUnits units;
    void SetUp() override { modModelModule::resetUnknownModelReports(); }
    void TearDown() override { modModelModule::resetUnknownModelReports(); }
};

} // namespace

// Rows 8 and -1 lie outside the choices and must give the Inches values. Factors use model 1000,
// where Counts is 1 / 0.003384, about 295.508.
TEST_F(UnitsTest, EveryChoice) {
    struct Row {
        short choice;
        const char *name, *abr;
        double factor;
        const char *speed, *mask, *speedMask, *format, *speedFormat;
        short decimals, speedDecimals;
    } rows[] = {
        {0, "Inches", "in", 1, "in/sec", "$3.2", "$3.5", "0.00", "0.00000", 2, 5},
        {1, "Feet", "ft", 1.0 / 12, "ft/sec", "$2.3", "$2.6", "0.000", "0.000000", 3, 6},
        {2, "Yards", "yd", 1.0 / 36, "yrd/sec", "$2.4", "$1.7", "0.0000", "0.0000000", 4, 7},
        {3, "mm", "mm", 25.4, "mm/sec", "$5.1", "$4.4", "0.0", "0.0000", 1, 4},
        {4, "cm", "cm", 2.54, "cm/sec", "$4.2", "$3.5", "0.00", "0.00000", 2, 5},
        {5, "Meters", "m", 0.0254, "m/sec", "$2.4", "$1.7", "0.0000", "0.0000000", 4, 7},
        {6, "Counts", "#", 1 / 0.003384, "#/sec", "$5", "$5.3", "0", "0.000", 0, 3},
        {7, "User", "User", 1, "User/sec", "$5.2", "$5.3", "0.00", "0.000", 2, 3},
        {8, "Inches", "in", 1, "in/sec", "$3.2", "$3.5", "0.00", "0.00000", 2, 5},
        {-1, "Inches", "in", 1, "in/sec", "$3.2", "$3.5", "0.00", "0.00000", 2, 5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.choice);
        EXPECT_EQ(units.DistanceUnits(r.choice), r.name);
        EXPECT_EQ(units.DistanceUnitsAbr(r.choice), r.abr);
        // EXPECT_EQ on doubles needs the factor computed exactly as written in the row, for
        // example 1.0 / 12 for Feet.
        EXPECT_EQ(units.ConversionFactor(1000, r.choice), r.factor);
        EXPECT_EQ(units.SpeedUnits(r.choice), r.speed);
        EXPECT_EQ(units.DistanceEditMask(r.choice), r.mask);
        EXPECT_EQ(units.SpeedEditMask(r.choice), r.speedMask);
        EXPECT_EQ(units.DistanceFormatString(r.choice), r.format);
        EXPECT_EQ(units.SpeedFormatString(r.choice), r.speedFormat);
        EXPECT_EQ(units.DistanceDecimalPlaces(r.choice), r.decimals);
        EXPECT_EQ(units.SpeedDecimalPlaces(r.choice), r.speedDecimals);
    }
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(UnitsTest, CountsFollowTheModel) {
    // Model 3000 halves the model-1000 Counts factor and model 4000 quarters it: 295.508 / 2 =
    // 147.754, and 295.508 / 4 = 73.877.
    EXPECT_NEAR(units.ConversionFactor(1000, DistanceUnitChoice::Counts), 295.508, 0.001);
    EXPECT_NEAR(units.ConversionFactor(3000, DistanceUnitChoice::Counts), 147.754, 0.001);
    EXPECT_NEAR(units.ConversionFactor(4000, DistanceUnitChoice::Counts), 73.877, 0.001);
    // Other units ignore the model, known or not.
    EXPECT_EQ(units.ConversionFactor(4004, DistanceUnitChoice::Meters), 0.0254);
    EXPECT_TRUE(boxes.requests.empty());
    // An unknown model: answered like Inches, reported once for that ID.
    EXPECT_EQ(units.ConversionFactor(4004, DistanceUnitChoice::Counts), 1.0);
    EXPECT_EQ(units.ConversionFactor(4004, DistanceUnitChoice::Counts), 1.0);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, "Error in ModelID2CF");
}

TEST_F(UnitsTest, UserUnitPrecisionThresholds) {
    struct Case {
        double scale; // passed to UserScale
        const char *mask, *format;
        short decimals;
    } cases[] = {
        {1.0, "$5.1", "0.0", 1},                 // about 295.5
        {0.003384, "$5.2", "0.00", 2},           // exactly 1: not above 1
        {0.003384 * 0.5, "$5.2", "0.00", 2},     // 0.5
        {0.1 * 0.003384, "$5.3", "0.000", 3},    // about 0.1
        {0.05 * 0.003384, "$5.3", "0.000", 3},   // 0.05
        {0.001 * 0.003384, "$5.4", "0.0000", 4}, // 0.001
    };
    for (const auto& c : cases) {
        units.UserScale(c.scale);
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(units.DistanceEditMask(DistanceUnitChoice::User), c.mask);
        EXPECT_EQ(units.DistanceFormatString(DistanceUnitChoice::User), c.format);
        EXPECT_EQ(units.DistanceDecimalPlaces(DistanceUnitChoice::User), c.decimals);
        EXPECT_EQ(units.SpeedDecimalPlaces(DistanceUnitChoice::User), 3);
        EXPECT_EQ(units.ConversionFactor(1000, DistanceUnitChoice::User), c.scale / 0.003384);
    }
}

TEST_F(UnitsTest, UserFactorExactlyOnTheBoundaries) {
    // The comparisons are strict: a factor of exactly 1, 0.1 or 0.01 takes the finer precision.
    struct Case {
        double factor;
        const char* mask;
    } cases[] = {{1.0, "$5.2"}, {0.1, "$5.3"}, {0.01, "$5.4"}};
    // The ASSERT confirms the factor lands exactly on the boundary; otherwise rounding would put
    // it on one side and the mask check would prove nothing.
    for (const auto& c : cases) {
        units.UserScale(c.factor * 0.003384);
        ASSERT_EQ(units.ConversionFactor(1000, DistanceUnitChoice::User), c.factor);
        EXPECT_EQ(units.DistanceEditMask(DistanceUnitChoice::User), c.mask) << c.factor;
    }
}

// Only the listed spellings get short forms. Matching is case-sensitive, so "liters" and an
// unknown name such as "Barrels" serve unchanged as their own abbreviation.
TEST_F(UnitsTest, UserUnitNamesAndAbbreviations) {
    struct Case {
        const char *name, *abr;
    } cases[] = {{"Gallons", "gal"},    {"ImpGallons", "ig"},  {"CubicFeet", "ft3"},
                 {"Liters", "l"},       {"CubicMeters", "m3"}, {"liters", "liters"},
                 {"Barrels", "Barrels"}};
    for (const auto& c : cases) {
        units.UserUnits(QString::fromLatin1(c.name));
        EXPECT_EQ(units.DistanceUnitsAbr(DistanceUnitChoice::User), c.abr);
        EXPECT_EQ(units.DistanceUnits(DistanceUnitChoice::User), c.name);
        EXPECT_EQ(units.SpeedUnits(DistanceUnitChoice::User), QString(c.name) + "/sec");
    }
}

TEST_F(UnitsTest, MaskFormatAndDecimalsAgree) {
    // Scales 1.0, 0.003384 and 0.0002 give User factors of about 295.5, exactly 1 and about 0.059,
    // which hit the one, two and three decimal steps. Choices -1 and 8 also check the fallback.
    for (double scale : {1.0, 0.003384, 0.0002}) {
        units.UserScale(scale);
        for (short choice = -1; choice <= 8; ++choice) {
            const QString mask = units.DistanceEditMask(choice);
            // Mask decimals are the number after the dot, so $3.2 gives 2; a mask without a dot,
            // such as $5 for Counts, has none.
            const int maskDecimals = mask.contains('.') ? mask.section('.', 1).toInt() : 0;
            const QString format = units.DistanceFormatString(choice);
            // Format decimals are the count of zeros after the dot, so 0.000 gives 3 and 0 gives
            // none.
            const int formatDecimals = format.contains('.') ? format.section('.', 1).size() : 0;
            EXPECT_EQ(maskDecimals, units.DistanceDecimalPlaces(choice)) << choice;
            EXPECT_EQ(formatDecimals, units.DistanceDecimalPlaces(choice)) << choice;
            const QString speedMask = units.SpeedEditMask(choice);
            // Every speed mask and format in the table above has a dot, so these checks skip the
            // no-dot case.
            EXPECT_EQ(speedMask.section('.', 1).toInt(), units.SpeedDecimalPlaces(choice));
            EXPECT_EQ(units.SpeedFormatString(choice).section('.', 1).size(),
                      units.SpeedDecimalPlaces(choice));
        }
    }
}
