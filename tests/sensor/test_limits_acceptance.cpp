// The installed limits file against everything that relies on it: for every model and every
// distance unit a new set-up of that model loads without an overflow, needs no correction,
// satisfies what the dialogs and editors demand of it, and every limit fits its register field
// and its dialog entry.
#include "test_limits_fixture.h"

#include "platform/Numbers.h"
#include "sensor/modGainTable.h"
#include "sensor/modModelModule.h"
#include "sensor/modValidate.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

struct LimitsAcceptance : LimitsFixture {
    void SetUp() override {
        LimitsFixture::SetUp();
        gParameterDB =
            new clsParameterDB(QStringLiteral(BRENNOMAT_SOURCE_DATA_DIR "/defaults.dat"));
        ASSERT_TRUE(gParameterDB->FileLoaded());
        modGainTable::LoadGainTable();
    }
    void TearDown() override {
        gGainTable.clear();
        LimitsFixture::TearDown();
    }
};

const short kDefaulted[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  13, 14, 15,
                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,  29, 30, 31,
                            32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,  45, 46, 47,
                            48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,  61, 62, 63,
                            64, 65, 66, 67, 68, 69, 70, 71, 90, 91, 96, 97, 114, 115};
const short kDistances[] = {5, 31, 32, 33, 34, 45, 46, 55, 56};

// The entry mask of the dialogs and the in-place editor, "" where no entry edits the value.
QString entryMask(short p, short units) {
    if (clsParameterDB::IsSpeedParameter(p))
        return gUnits->SpeedEditMask(units);
    if (clsParameterDB::IsDistanceParameter(p))
        return gUnits->DistanceEditMask(units);
    switch (p) {
    case 62:
        return "$4.1";
    case 29:
        return "$4.3";
    case 14:
        return "$-2.2";
    case 30:
        return "$2";
    case 26:
    case 27:
    case 69:
        return "$1";
    case 28:
    case 68:
    case 71:
        return "$3";
    case 39:
        return "$4.2";
    case 47:
    case 48:
    case 49:
    case 57:
    case 58:
    case 59:
        return "$3.2";
    case 35:
    case 36:
    case 37:
    case 38:
        return "$2.2";
    case 93:
        return "$3";
    default:
        return QString();
    }
}

// True when the value can be typed into an entry of that mask: "$", an optional "-" for
// negative values, the digits before the point, "." and the digits after it.
bool fitsMask(double value, const QString& mask) {
    static const QRegularExpression form(QStringLiteral("^\\$(-?)(\\d+)(?:\\.(\\d+))?$"));
    const auto match = form.match(mask);
    if (!match.hasMatch())
        return false;
    if (value < 0 && match.captured(1).isEmpty())
        return false;
    const int integerDigits = match.captured(2).toInt();
    const int decimals = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    if (std::fabs(value) >= std::pow(10.0, integerDigits))
        return false;
    return std::fabs(Numbers::roundHalfEven(value, decimals) - value) <=
           1e-9 * std::max(1.0, std::fabs(value));
}

// The measurement activation entry the Measure dialog decodes, or -1 when the values decode
// only by falling back to "Continuous".
int activationEntry(const clsSensor& s) {
    const double mode = s.Parameter(60), run = s.Parameter(16), phase = s.Parameter(61);
    if (mode == 0)
        return run == 0 ? 12 : run == 1 ? 0 : run == 3 ? 1 : -1;
    if ((mode == 1 || mode == 2) && phase >= 0 && phase <= 4)
        return int((mode == 1 ? 2 : 7) + phase);
    return -1;
}

} // namespace

TEST_F(LimitsAcceptance, EveryModelInEveryUnitStartsFromSoundDefaults) {
    for (short units = 0; units <= 7; ++units) {
        setUnits(units);
        for (short m = 0; m < modModelModule::ModelCount; ++m) {
            SCOPED_TRACE(testing::Message() << "model " << m << " units " << units);
            responder.clear();
            clsSensor& s = *gWorkspaceSetup;
            s = clsSensor();
            setModel(s, m);
            ASSERT_TRUE(s.DefaultData());
            EXPECT_EQ(s.Description(), "<describe configuration here>");

            // Nothing to correct, nothing reported.
            double before[118];
            for (short p = 0; p < 118; ++p)
                before[p] = s.Parameter(p);
            modValidate::CorrectOutOfRangeParameters();
            EXPECT_TRUE(responder.requests.empty())
                << (responder.requests.empty() ? "" : responder.requests[0].text.toStdString());
            for (short p = 0; p < 118; ++p)
                EXPECT_EQ(s.Parameter(p), before[p]) << "parameter " << p;

            clsParameterDB& db = *gParameterDB;
            auto P = [&](short p) { return s.Parameter(p); };
            for (short p : kDefaulted) {
                EXPECT_GE(P(p), db.MinValue(p)) << p;
                EXPECT_LE(P(p), db.MaxValue(p)) << p;
            }

            // Range, endpoints, analog levels.
            EXPECT_LT(P(31), P(32));
            EXPECT_NE(P(33), P(34));
            for (short p : {33, 34, 45, 55}) {
                EXPECT_GE(P(p), P(31)) << p;
                EXPECT_LE(P(p), P(32)) << p;
            }
            EXPECT_GE(P(36) - P(35), 1);
            EXPECT_GE(P(38) - P(37), 2);
            // Filters.
            EXPECT_LE(P(26), P(27));
            // The calibration writes the default interval into one register.
            EXPECT_LE(db.DefValue(29), 327.675);
            EXPECT_GE(db.DefValue(29), 0.005);

            // Measurement activation: decodes to an entry; serial-only heads never SYNC; start
            // on poll without the filters it refuses.
            const int activation = activationEntry(s);
            EXPECT_GE(activation, 0);
            if (modModelModule::IsREMOTE(m)) {
                EXPECT_TRUE(activation == 0 || activation == 1 || activation == 12) << activation;
            }
            if (activation == 1) {
                EXPECT_NE(P(24), 1);
                EXPECT_NE(P(23), 1);
                EXPECT_NE(P(25), 1);
            }
            // Temperature compensation decodes without falling back.
            for (short p : {13, 1, 4})
                EXPECT_TRUE(P(p) == 0 || P(p) == 1) << p;
            EXPECT_LE(db.MinValue(14), 0);
            EXPECT_GE(db.MaxValue(14), 0);

            // Outputs and indicators fit the wiring.
            const double out1 = P(91), out2 = P(90), square = P(96), rectangle = P(97);
            if (modModelModule::IsREMOTE(m)) {
                EXPECT_EQ(out1, 0);
                EXPECT_EQ(out2, 0);
            } else if (modModelModule::Is9Wire(m)) {
                EXPECT_TRUE(out1 == 0 || out1 == 2 || out1 == 3) << out1;
                EXPECT_TRUE(out2 == 0 || out2 == 2 || out2 == 3) << out2;
            }
            if (!modModelModule::HasIndicators(m)) {
                EXPECT_EQ(square, 0);
                EXPECT_EQ(rectangle, 0);
            } else if (!modModelModule::Is9Wire(m)) {
                // What the wiring dialog would correct on OK.
                const bool analog = out1 == 1 || out2 == 1;
                const bool s1 = out1 == 2 || out1 == 3, s2 = out2 == 2 || out2 == 3;
                EXPECT_TRUE(square != 1 || analog);
                EXPECT_TRUE(square != 2 || s1);
                EXPECT_TRUE(rectangle != 1 || analog);
                EXPECT_TRUE(rectangle != 2 || s2);
            }
            if (!modModelModule::HasPushButton(m)) {
                EXPECT_EQ(P(12), 1); // no button to enable
            }
            EXPECT_EQ(db.MinValue(93), 1);
            EXPECT_EQ(db.MaxValue(93), 247);
            EXPECT_EQ(db.DefValue(93), 1);

            // The gain values are one of the model's presets, and every preset is allowed.
            bool isPreset = false;
            for (const GainTableEntry& e : gGainTable[m]) {
                isPreset |= P(63) == e.StartingGain && P(64) == e.EndingGainLimit &&
                            P(65) == e.RingDownDelay && P(66) == e.BaseStep &&
                            P(67) == e.StepIncrement;
                const std::pair<short, double> values[] = {
                    {63, e.StartingGain}, {64, e.EndingGainLimit}, {65, e.RingDownDelay},
                    {66, e.BaseStep},     {67, e.StepIncrement},   {30, e.TransmitPulses}};
                for (const auto& [p, v] : values) {
                    EXPECT_GE(v, db.MinValue(p)) << p;
                    EXPECT_LE(v, db.MaxValue(p)) << p;
                }
            }
            EXPECT_TRUE(isPreset);
            EXPECT_EQ(P(30), gGainTable[m][0].TransmitPulses);

            // No limit overflows its field: a distance typed at its widened maximum still fits
            // the register, the speed fits its 32 bits, and the limits of every other
            // parameter are stored without an overflow.
            const double F = s.GetDCF();
            ASSERT_GT(F, 0);
            for (short p : kDistances) {
                EXPECT_LE(Numbers::roundHalfEven(db.MaxValue(p) / F), 65535) << p;
                EXPECT_GE(db.MinValue(p), 0) << p;
            }
            const double speedUnit =
                gUnits->ConversionFactor(modModelModule::ProductID2ModelID(m), units) * 0.000010327;
            EXPECT_LE(Numbers::roundHalfEven(db.MaxValue(70) / speedUnit),
                      double(std::numeric_limits<int32_t>::max()));
            for (short p : kDefaulted) {
                clsSensor scratch;
                setModel(scratch, m);
                EXPECT_EQ(scratch.Parameter(p, db.MinValue(p)), ParameterStatus::Ok) << p;
                EXPECT_EQ(scratch.Parameter(p, db.MaxValue(p)), ParameterStatus::Ok) << p;
            }

            // Every limit and default can be typed into its entry.
            for (short p : kDefaulted) {
                const QString mask = entryMask(p, units);
                if (mask.isEmpty())
                    continue;
                const double widening = clsParameterDB::IsDistanceParameter(p) ? 0.5 : 0;
                EXPECT_TRUE(fitsMask(db.MinValue(p), mask)) << p << " " << mask.toStdString();
                EXPECT_TRUE(fitsMask(db.MaxValue(p) - widening, mask) ||
                            fitsMask(db.MaxValue(p), mask))
                    << p << " " << mask.toStdString();
                EXPECT_TRUE(fitsMask(db.DefValue(p), mask)) << p << " " << mask.toStdString();
            }
            EXPECT_TRUE(fitsMask(db.MaxValue(93), entryMask(93, units)));
            EXPECT_TRUE(responder.requests.empty());
        }
    }
}

// The physics the limits stand for, model by model.
TEST_F(LimitsAcceptance, LimitsFollowTheSensorsPhysics) {
    setUnits(DistanceUnitChoice::Inches);
    clsParameterDB& db = *gParameterDB;
    for (short m = 0; m < modModelModule::ModelCount; ++m) {
        SCOPED_TRACE(testing::Message() << "model " << m);
        clsSensor& s = *gWorkspaceSetup;
        s = clsSensor();
        setModel(s, m);
        ASSERT_TRUE(s.DefaultData());

        // The reference target lies outside the near zone, where the sensor cannot measure.
        EXPECT_GE(db.MinValue(5), db.MinValue(31));

        // The shortest measurement interval leaves time for the echo of the farthest range
        // distance at the speed of sound in cold air (331 m/s), in whole 5 ms steps.
        const double farthest = db.MaxValue(32) - 0.5; // inches, without the widening
        const double roundTrip = 2 * farthest * 0.0254 / 331;
        const double minimum = db.MinValue(29);
        EXPECT_GE(minimum, roundTrip);
        EXPECT_LT(minimum, roundTrip + 0.005);
        EXPECT_NEAR(std::fmod(std::round(minimum * 1000), 5), 0, 1e-9) << minimum;

        // With input rejection, averaging and output limiting off, a sensor holds 0 in the
        // counts and the rate those modes use, and 0 transmit pulses mean nothing either:
        // nothing to correct.
        for (short p : {23, 24, 25, 26, 27, 28, 30, 70, 71})
            ASSERT_EQ(s.Parameter(p, 0), ParameterStatus::Ok) << p;
        responder.clear();
        modValidate::CorrectOutOfRangeParameters();
        EXPECT_TRUE(responder.requests.empty())
            << (responder.requests.empty() ? "" : responder.requests[0].text.toStdString());
    }
}

TEST_F(LimitsAcceptance, ModelZeroCoversEveryParameterTheProgramAsks) {
    // Model 0 is the fallback of every other model: it must hold every defaulted parameter
    // and the network address.
    const QByteArray content = [] {
        QFile f(QStringLiteral(BRENNOMAT_SOURCE_DATA_DIR "/defaults.dat"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto parsed = clsParameterDB::ParseLimits(content);
    EXPECT_TRUE(parsed.problems.isEmpty()) << parsed.problems.join("\n").toStdString();
    std::set<short> modelZero;
    for (const auto& g : parsed.groups)
        if (g.model == 0)
            modelZero.insert(g.parameter);
    for (short p : kDefaulted)
        EXPECT_TRUE(modelZero.count(p)) << p;
    EXPECT_TRUE(modelZero.count(93));
}
