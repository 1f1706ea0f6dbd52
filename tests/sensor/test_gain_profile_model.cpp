// The gain profile model: slider conversions, top gain per model, curve points, graph scale and
// the recognition and loading of the standard profiles.
#include "platform/MessageService.h"
#include "sensor/GainProfileModel.h"
#include "sensor/modGainTable.h"

#include <gtest/gtest.h>

namespace {

using M = GainProfileModel;

// RoundHalfUp(x) equals floor(x + 0.5): -2.5 gives floor(-2.0) = -2, and 0.4999 gives
// floor(0.9999) = 0.
TEST(GainProfileModel, RoundHalfUpIsFloorOfXPlusHalf) {
    // 2.5 and -2.5 tell it apart from half-even and from rounding halves away from zero.
    const struct {
        double x;
        int32_t r;
    } cases[] = {{2.5, 3}, {3.5, 4}, {-2.5, -2}, {-2.6, -3}, {0.4999, 0}, {4076.4, 4076}};
    for (const auto& c : cases)
        EXPECT_EQ(M::RoundHalfUp(c.x), c.r) << c.x;
}

// Each slider maps a position to a register value and back. The base-step value stops at 4095,
// which it reaches from position 702 on.
TEST(GainProfileModel, SlidersAndValuesConvert) {
    const struct {
        const M::SliderScale& slider;
        int position;
        int32_t value;
    } toValue[] = {
        {M::BaseStepSlider, 700, 4076},
        {M::BaseStepSlider, 701, 4088},
        {M::BaseStepSlider, 702, 4095},
        {M::BaseStepSlider, 1000, 4095},
        {M::BaseStepSlider, 0, 0},
        {M::StepIncrementSlider, 100, 64},
        {M::StepIncrementSlider, 1000, 4095},
        {M::RingDownSlider, 1000, 256},
        {M::RingDownSlider, 5000, 12346},
        {M::RingDownSlider, 10000, 65535},
    };
    for (const auto& c : toValue)
        EXPECT_EQ(M::SliderToValue(c.slider, c.position), c.value) << c.position;

    const struct {
        const M::SliderScale& slider;
        double value;
        int16_t position;
    } toSlider[] = {
        {M::BaseStepSlider, 4095, 702},    {M::BaseStepSlider, 100, 105},
        {M::BaseStepSlider, 8191, 1000},   {M::StepIncrementSlider, 4095, 1000},
        {M::RingDownSlider, 65535, 10000}, {M::RingDownSlider, 1, 100},
        {M::RingDownSlider, 0, 0},         {M::BaseStepSlider, 100000, 3592},
    };
    // ValueToSlider does not cap at position 1000: a base step of 100000 gives 3592, while 8191
    // gives exactly 1000.
    for (const auto& c : toSlider)
        EXPECT_EQ(M::ValueToSlider(c.slider, c.value), c.position) << c.value;

    // A typed 4095 puts the slider where it gives 4095 back.
    EXPECT_EQ(M::SliderToValue(M::BaseStepSlider, M::ValueToSlider(M::BaseStepSlider, 4095)), 4095);
}

// The top gain is 60 dB for model 23 and 63 dB for model 24, and boost adds 6 dB. The step count
// is the top gain over 3 dB, as in 69 / 3 = 23.
TEST(GainProfileModel, TopGainAndStepsPerModel) {
    // Message boxes are recorded instead of shown while scoped holds the responder.
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped(&boxes);
    const struct {
        int model;
        bool boost;
        int top, steps;
    } cases[] = {
        {23, false, 60, 20}, {24, false, 63, 21}, {23, true, 66, 22},
        {24, true, 69, 23},  {0, false, 60, 20},  {2, false, 63, 21},
    };
    M model;
    for (const auto& c : cases) {
        model.SetTopGain(c.model, c.boost);
        EXPECT_EQ(model.TopGainDb(), c.top) << c.model;
        EXPECT_EQ(model.StepCount(), c.steps) << c.model;
    }
    EXPECT_TRUE(boxes.requests.empty());

    for (bool boost : {false, true}) {
        boxes.clear();
        // Model 25 is out of range. One plain box with OK reports it, and the top gain falls back
        // to 60 dB, or 66 dB with boost.
        model.SetTopGain(25, boost);
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].kind, MessageService::BoxKind::Plain);
        EXPECT_EQ(boxes.requests[0].buttons, MessageService::PlainButtons::Ok);
        EXPECT_EQ(boxes.requests[0].text, "Error in setting gain steps");
        EXPECT_EQ(model.TopGainDb(), boost ? 66 : 60);
        EXPECT_EQ(model.StepCount(), boost ? 22 : 20);
    }

    model.SetTopGain(24, true);
    // Six ending-limit texts, from the top gain down in steps of 3 dB.
    EXPECT_EQ(model.EndingLimitTexts(6),
              QStringList({"69 dB", "66 dB", "63 dB", "60 dB", "57 dB", "54 dB"}));
}

TEST(GainProfileModel, CurvePoints) {
    M model;
    // Gain table entry i holds 3 x i dB.
    model.FillGainTableDb();
    EXPECT_EQ(model.GainTableDb(1), 3);
    EXPECT_EQ(model.GainTableDb(23), 69);

    // 60 dB model, 15 dB start, ending index 5: points 3 to 12 at 18 to 45 dB.
    model.SetTopGain(0, false);
    // The arguments are RD 100, BS 50, SI 10, CF 0.5, start 15 dB, ending index 5 and max range
    // 1000. The ending index takes 5 x 3 dB off the 60 dB top, so the last point sits at 45 dB and
    // the curve has 2 + 10 points.
    model.BuildCurve(100, 50, 10, 0.5, 15, 5, 1000);
    ASSERT_EQ(model.PointCount(), 12);
    EXPECT_EQ(model.Point(1).Gain, 15);
    EXPECT_EQ(model.Point(2).Gain, 15);
    for (int i = 3; i <= 12; ++i)
        EXPECT_EQ(model.Point(i).Gain, 18 + 3 * (i - 3)) << i;

    // Distances: RD x CF, then steps of BS, BS + SI, BS + 2 SI, ... counts.
    const double distances[] = {0, 49.999999, 50, 75, 105, 140, 180};
    // Point 3 lies at 100 x 0.5 = 50. Each later point adds a step 10 counts longer, scaled by
    // 0.5: 75, 105, 140, 180.
    for (int i = 1; i <= 7; ++i)
        EXPECT_NEAR(model.Point(i).Distance, distances[i - 1], 1e-9) << i;
    // StepLength holds unscaled counts: 50, then 70 two points later.
    EXPECT_EQ(model.Point(4).StepLength, 50);
    EXPECT_EQ(model.Point(6).StepLength, 70);
    // Point 12: 50 + sum of 9 steps of 50 + k x 10 (k = 0..8), times 0.5.
    EXPECT_NEAR(model.Point(12).Distance, 50 + (9 * 50 + 360) * 0.5, 1e-9);
    // 50 + 810 x 0.5 = 455 stays within the max range of 1000, so the curve ends at its last point
    // and continues to the max range.
    EXPECT_NEAR(model.GainMaxDistance(), model.Point(12).Distance, 1e-9);
    EXPECT_TRUE(model.ContinuesToMaxRange());

    // Point n beyond the max range: the max range, no continuation.
    model.BuildCurve(100, 50, 10, 0.5, 15, 5, 300);
    EXPECT_EQ(model.GainMaxDistance(), 300);
    EXPECT_FALSE(model.ContinuesToMaxRange());

    // 69 dB, 0 dB start, ending index 0: all 25 points, 3 to 69 dB.
    model.SetTopGain(24, true);
    model.BuildCurve(10, 10, 0, 1, 0, 0, 1000);
    ASSERT_EQ(model.PointCount(), 25);
    EXPECT_EQ(model.Point(3).Gain, 3);
    EXPECT_EQ(model.Point(25).Gain, 69);
    // RD 10 x CF 1 puts point 3 at 10. Then 22 more steps of 10, with no increment, reach 230.
    EXPECT_NEAR(model.Point(25).Distance, 10 + 22 * 10, 1e-9);
}

// XMax is the max range rounded up to a multiple of 10, at least 10, and the tick is a tenth of
// it: 25.3 gives 30 and 3, while 1000.5 gives 1010 and 101.
TEST(GainProfileModel, GraphScale) {
    const struct {
        double maxRange;
        float xMax;
        int tick;
    } cases[] = {{25.3, 30, 3}, {30, 30, 3}, {30.2, 40, 4}, {100, 100, 10},
                 {0, 10, 1},    {-4, 10, 1}, {0.2, 10, 1},  {1000.5, 1010, 101}};
    M model;
    for (const auto& c : cases) {
        model.SetupGraphScale(c.maxRange);
        EXPECT_EQ(model.XMax(), c.xMax) << c.maxRange;
        EXPECT_EQ(model.Tick(), c.tick) << c.maxRange;
    }
}

// Loads the table before each test and clears it after, so edits a test makes to gGainTable reach
// no other test.
class GainPresets : public ::testing::Test {
protected:
    void SetUp() override { modGainTable::LoadGainTable(); }
    void TearDown() override { gGainTable.clear(); }

    // The ring-down word goes through uint16_t, so a negative table word becomes its 0..65535
    // value; -25536 becomes 40000.
    static GainProfileValues valuesOf(const GainTableEntry& e, short limitMaxGain = 0) {
        return {e.StartingGain,  e.EndingGainLimit,         e.BaseStep,
                e.StepIncrement, uint16_t(e.RingDownDelay), limitMaxGain};
    }
};

TEST_F(GainPresets, RecognitionTakesTheFirstMatchAndIgnoresLimitMaxGain) {
    // A LimitMaxGain of 1 does not stop any preset of model 24 from being recognised.
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(M::RecognizePreset(24, valuesOf(gGainTable[24][p], 1)), p) << p;

    // Two equal entries: the lower number names them.
    gGainTable[24][4] = gGainTable[24][1];
    EXPECT_EQ(M::RecognizePreset(24, valuesOf(gGainTable[24][4])), 1);

    // Any one of the five values off: Custom.
    const GainProfileValues base = valuesOf(gGainTable[24][2]);
    // Raising any one of the five values by one makes the result Custom.
    for (int field = 0; field < 5; ++field) {
        GainProfileValues v = base;
        short* shorts[] = {&v.StartingGain, &v.EndingGain, &v.BaseStep, &v.Increment};
        if (field < 4)
            ++*shorts[field];
        else
            ++v.Ringdown;
        EXPECT_EQ(M::RecognizePreset(24, v), M::CustomPreset) << field;
    }
    // Models outside the table, 25 and -1, never match.
    EXPECT_EQ(M::RecognizePreset(25, base), M::CustomPreset);
    EXPECT_EQ(M::RecognizePreset(-1, base), M::CustomPreset);
}

TEST_F(GainPresets, RingDownComparesAsSixteenBitWords) {
    gGainTable[5][3].RingDownDelay = int16_t(-25536); // the register word of 40000
    GainProfileValues v = valuesOf(gGainTable[5][3]);
    // 40000 and 40000 + 65536 share the stored word's low 16 bits, so both match, as does -25536
    // itself.
    for (int32_t ringDown : {40000, 40000 + 65536}) {
        v.Ringdown = ringDown;
        EXPECT_EQ(M::RecognizePreset(5, v), 3) << ringDown;
    }
    v.Ringdown = -25536;
    EXPECT_EQ(M::RecognizePreset(5, v), 3);
    v.Ringdown = 39999;
    EXPECT_EQ(M::RecognizePreset(5, v), M::CustomPreset);
}

TEST_F(GainPresets, LoadingAPresetKeepsLimitMaxGain) {
    const GainProfileValues before{5, 5, 4000, 17, 30000, 1};
    // PresetValues gives the preset's five values and keeps the LimitMaxGain of before.
    const auto loaded = M::PresetValues(7, 4, before);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, valuesOf(gGainTable[7][4], 1));
    gGainTable[7][4].RingDownDelay = int16_t(-25536);
    // A ring-down word of -25536 loads as 40000.
    EXPECT_EQ(M::PresetValues(7, 4, before)->Ringdown, 40000);
    // Model 25 or preset 6 yields no values.
    EXPECT_FALSE(M::PresetValues(25, 0, before));
    EXPECT_FALSE(M::PresetValues(7, 6, before));
}

TEST(GainProfileModel, PresetCaptions) {
    const char* expected[] = {"Gain Settings - Free Air Low",
                              "Gain Settings - Free Air Medium",
                              "Gain Settings - Free Air High",
                              "Gain Settings - Stilling Tube Low",
                              "Gain Settings - Stilling Tube Medium",
                              "Gain Settings - Stilling Tube High",
                              "Gain Settings - Custom"};
    // Index 6, one past the last preset, gives the Custom caption.
    for (int p = 0; p <= 6; ++p)
        EXPECT_EQ(M::PresetCaption(p), expected[p]);
}

} // namespace
