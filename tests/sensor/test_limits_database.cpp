// Look-ups, conversions and range checks of the limits database.
#include "test_limits_fixture.h"

#include "platform/Numbers.h"

namespace {

// Model 0 carries every row; model 3 only its own range minimum.
const QByteArray kLimits = "0, 5, 2, 24, 7\n"
                           "0, 31, 10, 200, 100\n"
                           "0, 32, 10, 200, 100\n"
                           "0, 28, 1, 255, 4\n"
                           "0, 29, 0.03, 9999.995, 0.05\n"
                           "0, 70, 0.1, 100, 10\n"
                           "3, 31, 20, 800, 30\n";

using LimitsDatabase = LimitsFixture;

} // namespace

TEST_F(LimitsDatabase, LimitsInTheUserUnitWithTheMaximumWidenedByHalfAUnit) {
    clsParameterDB& db = loadLimits(kLimits);
    clsSensor model3;
    setModel(model3, 3); // 0.013536 inches per count; no row of its own for 32
    struct Case {
        short units;
        short parameter;
        clsSensor* setup;
        double min, max, def;
    } cases[] = {
        // Model 0's distance maximum of 200 inches, in inches, millimetres and metres.
        {0, 32, nullptr, 10, 200.5, 100},
        {3, 32, nullptr, 254, 5080.5, 2540},
        {5, 32, nullptr, 0.254, 5.58, 2.54},
        // Model 3 falls back to model 0's row; in counts it counts its own counts.
        {0, 32, &model3, 10, 200.5, 100},
        {6, 32, &model3, 739, 14776, 7388},
        // ... but keeps a row of its own.
        {0, 31, &model3, 20, 800.5, 30},
        {0, 31, nullptr, 10, 200.5, 100},
        // The reference-target distance converts like every distance.
        {3, 5, nullptr, 50.8, 610.1, 177.8},
        {1, 5, nullptr, 0.167, 2.5, 0.583},
        // The speed takes the speed format: feet per second with six decimals.
        {1, 70, nullptr, 0.008333, 8.833333, 0.833333},
        // Other parameters ignore the unit.
        {3, 29, nullptr, 0.03, 9999.995, 0.05},
        {5, 28, nullptr, 1, 255, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "units " << c.units << " parameter " << c.parameter
                                        << (c.setup ? " model 3" : " Workspace"));
        setUnits(c.units);
        EXPECT_DOUBLE_EQ(db.MinValue(c.parameter, c.setup), c.min);
        EXPECT_DOUBLE_EQ(db.MaxValue(c.parameter, c.setup), c.max);
        EXPECT_DOUBLE_EQ(db.DefValue(c.parameter, c.setup), c.def);
    }
    // Without a set-up named, the Workspace's model decides.
    setUnits(0);
    setModel(*gWorkspaceSetup, 3);
    EXPECT_DOUBLE_EQ(db.MinValue(31), 20);
    EXPECT_TRUE(responder.requests.empty());
}

// The half-unit widening never goes past what a distance register holds (65535 counts,
// 221.77044 inches for model 0): a value the check accepts is stored as it was typed.
TEST_F(LimitsDatabase, AWidenedMaximumStopsAtWhatTheFieldHolds) {
    clsParameterDB& db = loadLimits("0, 32, 4, 221, 100\n");
    setModel(*gWorkspaceSetup, 0);
    const struct {
        short units;
        double max;
    } cases[] = {
        {DistanceUnitChoice::Inches, 221.5}, // widened, inside the field
        {DistanceUnitChoice::Feet, 18.481},  // the field's end, 18.48087 ft
        {DistanceUnitChoice::Yards, 6.1603}, // 6.16029 yd
        {DistanceUnitChoice::mm, 5613.9},    // widened, inside
        {DistanceUnitChoice::Meters, 5.633}, // 5.63297 m, not 6.1134
        {DistanceUnitChoice::Counts, 65308}, // 65307.3 counts widened
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        setUnits(c.units);
        const double max = db.MaxValue(32);
        EXPECT_DOUBLE_EQ(max, c.max);
        EXPECT_TRUE(db.InRange({Numbers::shortestText(max), QString(), "Range MAX:"}, 32));
        clsSensor& w = *gWorkspaceSetup;
        ASSERT_EQ(w.Parameter(32, max), ParameterStatus::Ok);
        EXPECT_DOUBLE_EQ(w.Parameter(32), max);
    }
}

TEST_F(LimitsDatabase, InRangeIsInclusiveAndBetweenRangeExclusive) {
    clsParameterDB& db = loadLimits(kLimits);
    struct Case {
        const char* text;
        bool inRange, between;
    } cases[] = {
        {"10", true, false},     {"200.5", true, false}, {"100", true, true},
        {" 10.01 ", true, true}, {"9.99", false, false}, {"200.51", false, false},
        {"", false, false},      {"abc", false, false},  {"1,5", false, false},
        {"-", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParameterEntry entry{QString::fromLatin1(c.text), QString(), "Range MAX:"};
        EXPECT_EQ(db.InRange(entry, 32), c.inRange);
        EXPECT_EQ(db.BetweenRange(entry, 32), c.between);
    }
}

TEST_F(LimitsDatabase, MessagesNameTheEntryByTagAndCaption) {
    clsParameterDB& db = loadLimits(kLimits);
    using Check = std::function<bool(clsParameterDB&)>;
    const ParameterEntry rangeMax{"300", "", "Range MAX:"};
    const ParameterEntry averaging{"0", "Averaging", "Samples:"};
    const ParameterEntry noTarget{"abc", "Switch 2 ", "No Target Delay:"};
    const ParameterEntry minimum{"96", "Switch 1", "Minimum Distance:"};
    const ParameterEntry xMatches{"3", "", "X Matches:"};
    const ParameterEntry ySamples{"3", "", "Y Samples:"};
    struct Case {
        Check check;
        QString message;
    } cases[] = {
        {[&](clsParameterDB& d) { return d.InRange(rangeMax, 32); },
         "The value of the parameter 'Range MAX' must be inclusively between 10.00 and "
         "200.50."},
        {[&](clsParameterDB& d) { return d.BetweenRange(rangeMax, 32); },
         "The value of the parameter 'Range MAX' must be exclusively between 10.00 and "
         "200.50."},
        {[&](clsParameterDB& d) { return d.InRange(averaging, 28); },
         "The value of the parameter 'Averaging Samples' must be inclusively between 1 and "
         "255."},
        // Text that is no number fails like a value out of range.
        {[&](clsParameterDB& d) { return d.InRange(noTarget, 28); },
         "The value of the parameter 'Switch 2  No Target Delay' must be inclusively between 1 "
         "and 255."},
        {[&](clsParameterDB& d) {
             return d.InRange(ParameterEntry{"101", "", "Rate (in/sec):"}, 70);
         },
         "The value of the parameter 'Rate (in/sec)' must be inclusively between 0.10000 and "
         "100.50000."},
        // The value comparisons name the caption alone.
        {[&](clsParameterDB& d) { return d.GreaterThanValue(minimum, 96); },
         "The value of the parameter 'Minimum Distance' must be greater than '96'."},
        {[&](clsParameterDB& d) { return d.LessThanValue(minimum, 2.5); },
         "The value of the parameter 'Minimum Distance' must be less than '2.5'."},
        {[&](clsParameterDB& d) { return d.GreaterThan(xMatches, ySamples); },
         "The value of the parameter 'X Matches' must be greater than the parameter 'Y "
         "Samples'."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.check(db));
        EXPECT_EQ(db.RangeError().toStdString(), c.message.toStdString());
    }
    EXPECT_TRUE(db.GreaterThanValue(minimum, 95.99));
    EXPECT_TRUE(db.LessThanValue(minimum, 96.01));
    EXPECT_TRUE(db.GreaterThan(ParameterEntry{"4", "", "X:"}, ySamples));
    EXPECT_TRUE(responder.requests.empty());
}

TEST_F(LimitsDatabase, AFailedCheckKeepsItsMessageThroughLaterGoodChecks) {
    clsParameterDB& db = loadLimits(kLimits);
    EXPECT_EQ(db.RangeError(), QString());
    EXPECT_FALSE(db.InRange(ParameterEntry{"5", "", "Range MIN:"}, 31));
    const QString first = db.RangeError();
    EXPECT_TRUE(first.contains("'Range MIN'"));
    EXPECT_TRUE(db.InRange(ParameterEntry{"50", "", "Range MAX:"}, 32));
    EXPECT_TRUE(db.GreaterThanValue(ParameterEntry{"50", "", "Range MAX:"}, 10));
    EXPECT_EQ(db.RangeError(), first);
}

TEST_F(LimitsDatabase, AMissingEntryIsReportedOncePerParameter) {
    clsParameterDB& db = loadLimits(kLimits);
    setModel(*gWorkspaceSetup, 3);
    // No row for 40 in model 3 nor in model 0: 0, with one plain box for the parameter.
    EXPECT_EQ(db.MinValue(40), 0);
    EXPECT_EQ(db.MaxValue(40), 0);
    EXPECT_EQ(db.DefValue(40), 0);
    EXPECT_FALSE(db.InRange(ParameterEntry{"1", "", "Delay:"}, 40));
    // A missing distance maximum still gets its half unit.
    EXPECT_EQ(db.MaxValue(45), 0.5);
    EXPECT_EQ(db.DefValue(45), 0);
    EXPECT_EQ(db.DefValue(200), 0);
    EXPECT_EQ(db.MinValue(-1), 0);
    ASSERT_EQ(responder.requests.size(), 3u);
    for (const auto& r : responder.requests)
        EXPECT_EQ(r.kind, MessageService::BoxKind::Plain);
    EXPECT_EQ(responder.texts(), (QStringList{"Error getting Min Value for parameter 40",
                                              "Error getting Max Value for parameter 45",
                                              "Error getting Default Value for parameter 200"}));
}

TEST_F(LimitsDatabase, IsDistanceAndIsSpeedParameter) {
    for (short p = -1; p <= 120; ++p) {
        const bool distance = p == 5 || p == 31 || p == 32 || p == 33 || p == 34 || p == 45 ||
                              p == 46 || p == 55 || p == 56 || p == 70 || p == 77 || p == 85;
        EXPECT_EQ(clsParameterDB::IsDistanceParameter(p), distance) << p;
        EXPECT_EQ(clsParameterDB::IsSpeedParameter(p), p == 70) << p;
    }
}
