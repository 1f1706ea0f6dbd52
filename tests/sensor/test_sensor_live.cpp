/*
 * Tests a set-up's firmware check, distance factor, live readings and copying between set-ups.
 * Each test works on clsSensor objects, with the fixture's setUnit choosing the display unit,
 * randomImage filling register images and boxes recording message-box requests. Images are decoded
 * into the Fields record with SetIntRawData or DecodeLiveFields and written back with
 * EncodeRawData. The copy tests compare images before and after that round trip.
 */
#include "SensorFixture.h"

namespace {

class SensorLiveTest : public SensorFixture {};

} // namespace

// The cases pin both sides of each edge: 1015 is refused and 1016 accepted, 30 accepted and 15
// refused, and 2010, zero and negatives are refused.
TEST_F(SensorLiveTest, ValidFirmware) {
    struct Case {
        int version;
        bool valid;
    } cases[] = {{1015, false}, {1016, true}, {30, true},     {2010, false},
                 {15, false},   {0, false},   {40000, false}, {-1016, false}};
    clsSensor s;
    for (const auto& c : cases) {
        // The cast stores 40000 as a negative int16_t, so it is judged as a negative version.
        s.Fields().FirmwareVersion = static_cast<int16_t>(c.version);
        EXPECT_EQ(s.ValidFirmware(), c.valid) << c.version;
    }
}

TEST_F(SensorLiveTest, DistanceFactor) {
    struct Case {
        short unit;
        short model;
        double factor;
    } cases[] = {
        {DistanceUnitChoice::Inches, 1000, 0.003384},
        {DistanceUnitChoice::Inches, 4000, 0.013536},
        {DistanceUnitChoice::mm, 3000, 0.006768 * 25.4},
        {DistanceUnitChoice::Counts, 3000, 1.0},
        {DistanceUnitChoice::Counts, 6001, 1.0},
    };
    // Per count, model 3000's inch factor is twice model 1000's and 4000's four times. Millimetres
    // multiply the inch factor by 25.4, and counts give 1 for every model.
    clsSensor s;
    for (const auto& c : cases) {
        setUnit(c.unit);
        s.Fields().ModelID = c.model;
        EXPECT_NEAR(s.ConversionFactor(), c.factor, 1e-15) << c.unit << " " << c.model;
        // GetDCF must give exactly the same factor as ConversionFactor.
        EXPECT_EQ(s.GetDCF(), s.ConversionFactor());
    }
    // Computing factors for these known models must raise no message box.
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(SensorLiveTest, LiveDistanceWithOneMoreDecimal) {
    struct Case {
        short unit;
        double filtered, unfiltered;
    } cases[] = {
        // 2068 and 40000 counts of 0.003384 inch: 6.998112 and 135.36 inches.
        {DistanceUnitChoice::Inches, 6.998, 135.36},
        {DistanceUnitChoice::mm, 177.75, 3438.14},      // 2 decimals of 177.7520448
        {DistanceUnitChoice::Meters, 0.17775, 3.43814}, // 5 decimals
        {DistanceUnitChoice::Counts, 2068, 40000},      // 1 decimal of a whole count
    };
    clsSensor s;
    // Register 520 holds the filtered count and 526 the unfiltered one. 40000 goes in through its
    // int16_t bit pattern and must still read as 40000 counts.
    s.RegisterImage[520] = 2068;
    s.RegisterImage[526] = static_cast<int16_t>(40000);
    s.DecodeLiveFields();
    // Each unit shows one decimal more than its parameter readings: 3 in inches, 2 in millimetres,
    // 5 in metres and 1 in counts.
    for (const auto& c : cases) {
        setUnit(c.unit);
        EXPECT_NEAR(s.GetDistancePlus1DecimalPlace(), c.filtered, 1e-9) << c.unit;
        EXPECT_NEAR(s.GetUnfilteredDistancePlus1DecimalPlace(), c.unfiltered, 1e-9) << c.unit;
    }
    EXPECT_EQ(s.RAW_RTDistance(), 0);
}

TEST_F(SensorLiveTest, LiveDecodeTouchesOnlyTheLiveBlock) {
    clsSensor s;
    s.RegisterImage = randomImage(5);
    // A full decode of one random image first gives every field a known value before the live
    // decode of a second image.
    ASSERT_TRUE(s.SetIntRawData(0, 0, true));
    const SensorRecord before = s.Fields();
    auto image = randomImage(6);
    s.RegisterImage = image;
    s.DecodeLiveFields();
    const SensorRecord& f = s.Fields();
    EXPECT_EQ(f.LiveDistance, image[520]);
    // Register 521 packs the cycle count into its low byte and flags into bits 8 and 10. Register
    // 527 holds the second pulse width in its high byte.
    EXPECT_EQ(f.CycleCount, static_cast<uint16_t>(image[521]) & 0xFF);
    EXPECT_EQ(f.DeltaTeach, (static_cast<uint16_t>(image[521]) >> 8) & 1);
    EXPECT_EQ(f.ReferenceTargetStatus, (static_cast<uint16_t>(image[521]) >> 10) & 1);
    EXPECT_EQ(f.LiveVoltage, image[522]);
    EXPECT_EQ(f.Temperature, image[525]);
    EXPECT_EQ(f.UnfilteredDistance, image[526]);
    EXPECT_EQ(f.PulseWidth2, static_cast<uint16_t>(image[527]) >> 8);
    // Everything outside 520 to 527 is as the earlier decode left it.
    EXPECT_EQ(f.MinRange, before.MinRange);
    EXPECT_EQ(f.TestDistance, before.TestDistance);
    EXPECT_EQ(f.LiveRegister528, before.LiveRegister528);
    EXPECT_EQ(f.SensorCommand, before.SensorCommand);
    EXPECT_EQ(f.LiveRegister519, before.LiveRegister519);
    EXPECT_EQ(f.Description, before.Description);
}

TEST_F(SensorLiveTest, CopyRoundTripLeavesEveryRegister) {
    // Values that the rounding of a unit would move: distances off the unit's grid, odd
    // 0.05 V steps, delays of 15 ms, gain codes outside the lists, a bit field holding 2.
    for (short unit :
         {DistanceUnitChoice::Inches, DistanceUnitChoice::Meters, DistanceUnitChoice::Counts}) {
        setUnit(unit);
        for (uint32_t seed : {31u, 32u}) {
            clsSensor sensor, workspace;
            const auto image = randomImage(seed);
            sensor.RegisterImage = image;
            ASSERT_TRUE(sensor.SetIntRawData(0, 0, true));
            sensor.Fields().MinRange = 2068;
            sensor.Fields().AnalogVMin = 3;
            sensor.Fields().Switch1OnDelay = 3;
            sensor.Fields().StartingGain = 100;
            sensor.Fields().TempComp = 2;
            sensor.EncodeRawData();
            // The image encoded with these odd values is the baseline that the copy and copy back
            // must reproduce.
            const auto encoded = sensor.RegisterImage;

            // Copy writes from its first argument into its second, so the next call, with
            // arguments swapped, copies the workspace back into sensor.
            clsSensor::Copy(sensor, workspace);
            workspace.Copy(workspace, sensor); // called on any set-up: it plays no part
            // Re-encoding after the copy back must give every register again, so neither copy may
            // lose anything to a unit's rounding.
            sensor.EncodeRawData();
            EXPECT_EQ(sensor.RegisterImage, encoded) << unit << " " << seed;

            // The workspace, encoded over the same image, agrees in every copied register.
            workspace.RegisterImage = encoded;
            workspace.EncodeRawData();
            for (int r = 0; r < 64; ++r)
                EXPECT_EQ(workspace.RegisterImage[r], encoded[r]) << r;
            for (int r : {768, 769, 770, 771, 772, 773, 800, 801, 802, 803, 833, 834})
                EXPECT_EQ(workspace.RegisterImage[r], encoded[r]) << r;
            EXPECT_EQ(workspace.Customer(), sensor.Customer());
        }
    }
    // No copy in any unit may raise a message box.
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(SensorLiveTest, CopyLeavesTheDestinationsOwnValues) {
    clsSensor source, destination;
    source.RegisterImage = randomImage(41);
    ASSERT_TRUE(source.SetIntRawData(0, 0, true));
    source.Description(QString(40, 'd'));
    source.CurveUnits("Gallons");
    source.Fields().UserCurveScale = 1.5;
    source.Fields().BootloaderVersion = 77;
    source.filename("/tmp/a.cfg");
    source.INIDescription("notes");
    source.SensorConnected(true);

    destination.Fields().LiveDistance = 5;
    destination.Fields().CycleCount = 6;
    destination.Fields().SerCommPassword = 7;
    destination.Fields().PulseWidth1 = 8;
    destination.Fields().TestDistance = 1;
    destination.Fields().BootloaderVersion = 9;
    destination.RegisterImage[100] = 11;

    // The source holds a full random decode plus texts, a curve, a file name, notes and a
    // connection flag; the destination holds its own live and other values.
    clsSensor::Copy(source, destination);
    const SensorRecord& d = destination.Fields();
    EXPECT_EQ(d.ModelID, source.Fields().ModelID);
    EXPECT_EQ(d.MinRange, source.Fields().MinRange);
    EXPECT_EQ(d.SerialNumber, source.Fields().SerialNumber);
    EXPECT_EQ(d.FirmwareVersion, source.Fields().FirmwareVersion);
    EXPECT_EQ(destination.Description(), QString(40, 'd')); // all 40, cut only at encode
    EXPECT_EQ(destination.CurveUnits(), "Gallons");
    EXPECT_EQ(d.UserCurveScale, 1.5);
    EXPECT_EQ(d.UserCurveFlag, source.Fields().UserCurveFlag);
    // Not copied.
    EXPECT_EQ(d.LiveDistance, 5);
    EXPECT_EQ(d.CycleCount, 6);
    EXPECT_EQ(d.SerCommPassword, 7);
    EXPECT_EQ(d.PulseWidth1, 8);
    EXPECT_EQ(d.TestDistance, 1);
    // BootloaderVersion keeps the destination's 9 even though the source holds 77.
    EXPECT_EQ(d.BootloaderVersion, 9);
    EXPECT_EQ(destination.RegisterImage[100], 11);
    // The file name, INI description and connection state stay at the destination's defaults.
    EXPECT_EQ(destination.filename(), "");
    EXPECT_EQ(destination.INIDescription(), "");
    EXPECT_FALSE(destination.SensorConnected());
}

// A model ID the table does not know is not carried over: the Destination gets the table's
// first model and keeps distances it can show and set.
TEST_F(SensorLiveTest, CopyOfAnUnknownModelGivesTheFirstModel) {
    clsSensor source, destination;
    source.Fields().ModelID = 4004;
    source.Fields().MinRange = 2068;
    clsSensor::Copy(source, destination);
    // With model 1000, the inch factor 0.003384 turns the copied 2068 counts into the 7.00 inches
    // checked below.
    EXPECT_EQ(destination.Fields().ModelID, 1000);
    EXPECT_EQ(destination.Fields().MinRange, 2068);
    setUnit(DistanceUnitChoice::Inches);
    EXPECT_DOUBLE_EQ(destination.Parameter(31), 7.00);
    // A distance can be set after the fallback, and no box is raised.
    EXPECT_EQ(destination.Parameter(32, 100), ParameterStatus::Ok);
    EXPECT_TRUE(boxes.requests.empty());
}
