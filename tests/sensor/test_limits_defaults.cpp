// A set-up filled with its model's defaults from the limits database.
#include "test_limits_fixture.h"

#include "sensor/modModelModule.h"

namespace {

const short kDefaulted[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  13, 14, 15,
                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,  29, 30, 31,
                            32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,  45, 46, 47,
                            48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,  61, 62, 63,
                            64, 65, 66, 67, 68, 69, 70, 71, 90, 91, 96, 97, 114, 115};

// Every defaulted parameter of model 0 with a default of its own (1, or 2 for a few that
// need another value), and model 3 with other range defaults.
QByteArray limits(const QByteArray& extra = QByteArray()) {
    QByteArray content;
    for (short p : kDefaulted)
        content += "0, " + QByteArray::number(p) + ", 0, 1000, 1\n";
    return content +
           "0, 14, -20, 40, 2.5\n"
           "0, 29, 0, 1000, 0.25\n"
           "0, 31, 0, 200, 6\n"
           "0, 32, 0, 200, 150\n"
           "0, 70, 0, 100, 10\n"
           "0, 114, 0, 1000, 1.5\n"
           "3, 31, 0, 800, 24\n"
           "3, 32, 0, 800, 600\n" +
           extra;
}

using ModelDefaults = LimitsFixture;

} // namespace

TEST_F(ModelDefaults, LoadsTheModelsDefaultsAndLeavesTheRestAlone) {
    clsParameterDB& db = loadLimits(limits());
    for (short model : {0, 3}) {
        SCOPED_TRACE(model);
        clsSensor s;
        setModel(s, model);
        SensorRecord& f = s.Fields();
        f.SerialNumber = 123456;
        f.FirmwareVersion = 1017;
        f.HardwareVersion = 1006;
        f.LiveDistance = 777;
        f.CalDistance = 55;
        s.Customer("customer");
        ASSERT_TRUE(s.DefaultData());
        for (short p : kDefaulted)
            EXPECT_EQ(s.Parameter(p), db.DefValue(p, &s)) << p;
        EXPECT_EQ(s.Description(), "<describe configuration here>");
        EXPECT_EQ(s.Parameter(99), model);
        EXPECT_EQ(f.SerialNumber, 123456);
        EXPECT_EQ(f.FirmwareVersion, 1017);
        EXPECT_EQ(f.HardwareVersion, 1006);
        EXPECT_EQ(f.LiveDistance, 777);
        EXPECT_EQ(f.CalDistance, 55);
        EXPECT_EQ(s.Customer(), "customer");
    }
    EXPECT_TRUE(responder.requests.empty());
}

TEST_F(ModelDefaults, TheSetUpsOwnModelDecidesNotTheWorkspaces) {
    loadLimits(limits());
    setModel(*gWorkspaceSetup, 0);
    clsSensor scratch;
    setModel(scratch, 3);
    ASSERT_TRUE(scratch.DefaultData());
    EXPECT_EQ(scratch.Parameter(31), 24);
    EXPECT_EQ(scratch.Parameter(32), 600);
}

TEST_F(ModelDefaults, ADefaultThatDoesNotFitStopsTheLoad) {
    // 28 is a byte: 300 does not fit. The fields before it are loaded, those after it not.
    loadLimits(limits("0, 28, 0, 1000, 300\n"));
    clsSensor s;
    ASSERT_EQ(s.Parameter(29, 7), ParameterStatus::Ok);
    EXPECT_FALSE(s.DefaultData());
    EXPECT_EQ(s.Parameter(27), 1);
    EXPECT_EQ(s.Parameter(28), 0);
    EXPECT_EQ(s.Parameter(29), 7);
    EXPECT_EQ(s.Description(), QString());

    delete gParameterDB;
    gParameterDB = nullptr;
    EXPECT_FALSE(s.DefaultData());
}

// A model's defaults are the sensor's, not the display's: the same registers whatever unit the
// user reads distances in (the defaults go from the file's inches to counts directly).
TEST_F(ModelDefaults, TheSameRegistersInEveryUnit) {
    gParameterDB = new clsParameterDB(QStringLiteral(BRENNOMAT_SOURCE_DATA_DIR "/defaults.dat"));
    ASSERT_TRUE(gParameterDB->FileLoaded());
    gUnits->UserScale(0.25);
    for (short m = 0; m < modModelModule::ModelCount; ++m) {
        auto image = [&](short units) {
            setUnits(units);
            clsSensor s;
            setModel(s, m);
            EXPECT_TRUE(s.DefaultData());
            s.EncodeRawData();
            return std::vector<int16_t>(s.RegisterImage.begin(), s.RegisterImage.begin() + 64);
        };
        const std::vector<int16_t> inches = image(DistanceUnitChoice::Inches);
        if (m == 0) {
            EXPECT_EQ(inches[17], 296); // 1 inch of hysteresis: 295.5 counts
        }
        for (short units = 1; units <= 7; ++units)
            EXPECT_EQ(image(units), inches) << "model " << m << " units " << units;
    }
    EXPECT_TRUE(responder.requests.empty());
}
