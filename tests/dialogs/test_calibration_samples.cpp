// What the calibration wizard does with each live sample and each failed cyclic read, through
// step 1 and step 2; the "Goto Step 2" decision; a model without a reference window; the texts
// of both steps shown whole.
#include "CalibrationFixture.h"
#include "diagram/ProgressBar.h"
#include "support/LayoutCheck.h"

namespace {

class CalibrationSamples : public CalibrationFixture {};

// Model index 0 in inches: the limits are 6.00 and 8.00; 2000 counts are 6.77 in, 1773 counts
// 6.00, 2364 counts 8.00, 2400 counts 8.12.
TEST_F(CalibrationSamples, SamplesThroughBothSteps) {
    enum Action { Sample, Skip5, Error, Reset, RemoveLimits, Step2 };
    const struct {
        const char* what;
        Action action;
        int counts;
        uint16_t status; // bits beside the cycle count; 0x0400 reference target on
        int pulseWidth;
        const char* text;  // txtStartRefTarget in step 1, txtCalDistance in step 2
        const char* lamps; // step 1: Hi, Target, Low; step 2: Reference Status
        bool verified;
        const char* min; // txtStatsMin
        const char* sd;  // txtStatsSD
        const char* errors;
        int bar;
        uint32_t barColor;
    } rows[] = {
        {"the reset's sample only clears", Sample, 2000, 0x400, 120, "", "RRR", false, "", "", "",
         0, frmTRCalibrate::BarGreen},
        {"five skipped samples: the mean reads 0", Skip5, 2000, 0x400, 120, "0.00", "GGR", false,
         "", "", "", 120, frmTRCalibrate::BarGreen},
        {"a counted sample inside", Sample, 2000, 0x400, 120, "6.77", "GGG", true, "6.77", "0.0000",
         "0", 120, frmTRCalibrate::BarGreen},
        {"no target", Sample, 0, 0x400, 30, "No Target", "RRR", false, "6.77", "0.0000", "1", 30,
         frmTRCalibrate::BarRed},
        {"a weak echo inside", Sample, 2000, 0x400, 49, "6.77", "GGG", true, "6.77", "0.0000", "1",
         49, frmTRCalibrate::BarRed},
        {"a failed read", Error, 0, 0, 0, "Data Error", "RRR", true, "6.77", "0.0000", "1", 49,
         frmTRCalibrate::BarRed},
        {"Reset, then its sample", Reset, 1773, 0x400, 50, "", "RRR", true, "", "", "", 49,
         frmTRCalibrate::BarRed},
        {"skipped again", Skip5, 1773, 0x400, 50, "0.00", "GGR", false, "", "", "", 50,
         frmTRCalibrate::BarGreen},
        {"mean equal to the low limit", Sample, 1773, 0x400, 50, "6.00", "GGG", true, "6.00",
         "0.0000", "0", 50, frmTRCalibrate::BarGreen},
        {"Reset again", Reset, 2364, 0x400, 50, "", "RRR", true, "", "", "", 50,
         frmTRCalibrate::BarGreen},
        {"skipped again", Skip5, 2364, 0x400, 50, "0.00", "GGR", false, "", "", "", 50,
         frmTRCalibrate::BarGreen},
        {"mean equal to the high limit", Sample, 2364, 0x400, 50, "8.00", "GGG", true, "8.00",
         "0.0000", "0", 50, frmTRCalibrate::BarGreen},
        {"mean above the high limit", Sample, 2400, 0x400, 50, "8.06", "RGG", false, "8.00",
         "0.0600", "0", 50, frmTRCalibrate::BarGreen},
        {"limits removed", RemoveLimits, 0, 0, 0, "8.06", "RGG", false, "8.00", "0.0600", "0", 50,
         frmTRCalibrate::BarGreen},
        {"anything with a target is verified", Sample, 2400, 0x400, 50, "8.08", "GGG", true, "8.00",
         "0.0566", "0", 50, frmTRCalibrate::BarGreen},
        {"step 2", Step2, 0, 0, 0, "", "", true, "8.00", "0.0566", "0", 0, frmTRCalibrate::BarBlue},
        {"step 2: the reset's sample", Sample, 2000, 0x400, 120, "", "R", true, "", "", "", 0,
         frmTRCalibrate::BarBlue},
        {"step 2: skipped", Skip5, 2000, 0x400, 120, "0.00", "G", true, "", "", "", 120,
         frmTRCalibrate::BarBlue},
        {"step 2: reference on", Sample, 2000, 0x400, 120, "6.77", "G", true, "6.77", "0.0000", "0",
         120, frmTRCalibrate::BarBlue},
        {"step 2: reference off, weak echo", Sample, 2000, 0, 20, "6.77", "R", true, "6.77",
         "0.0000", "0", 20, frmTRCalibrate::BarRed},
        {"step 2: no target", Sample, 0, 0x400, 200, "No Target", "G", true, "6.77", "0.0000", "1",
         0, frmTRCalibrate::BarRed},
        {"step 2: a failed read", Error, 0, 0, 0, "Data Error", "R", true, "6.77", "0.0000", "1", 0,
         frmTRCalibrate::BarRed},
    };
    connectSensor(0);
    open();
    ASSERT_EQ(wizard->LoadOutcome(), 0);
    int cycle = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        switch (r.action) {
        case Sample:
            sample(r.counts, ++cycle, r.status, r.pulseWidth);
            break;
        case Skip5:
            for (int i = 0; i < 5; ++i)
                sample(r.counts, ++cycle, r.status, r.pulseWidth);
            break;
        case Error:
            wizard->ErrorInData();
            break;
        case Reset:
            wizard->cmdResetStats->click();
            sample(r.counts, ++cycle, r.status, r.pulseWidth);
            break;
        case RemoveLimits:
            wizard->chkLimitRange->click();
            break;
        case Step2:
            wizard->cmdNext->click();
            ASSERT_EQ(wizard->CurrentStep(), 2);
            EXPECT_EQ(sim->registerValue(1, 39), 2388); // 8.08 in
            break;
        }
        const bool step2 = wizard->CurrentStep() == 2;
        QString lamps;
        if (step2)
            lamps += lamp(wizard->lblRefStatus);
        else
            for (const MyLabel* l : {wizard->lblHiLimit, wizard->lblTarget, wizard->lblLowLimit})
                lamps += lamp(l);
        if (r.action != Step2) {
            EXPECT_EQ(text(step2 ? wizard->txtCalDistance : wizard->txtStartRefTarget), r.text);
            EXPECT_EQ(lamps, r.lamps);
        }
        EXPECT_EQ(wizard->Verified(), r.verified);
        EXPECT_EQ(text(wizard->txtStatsMin), r.min);
        EXPECT_EQ(text(wizard->txtStatsSD), r.sd);
        EXPECT_EQ(text(wizard->txtStatsErrors), r.errors);
        const ProgressBar* bar = step2 ? wizard->pbPulseWidth2 : wizard->pbPulseWidth1;
        EXPECT_EQ(bar->Value(), r.bar);
        EXPECT_EQ(bar->BarColor(), r.barColor);
    }
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(CalibrationSamples, StatisticsTextsFollowTheUnit) {
    // Counts show whole numbers; the deviation two decimals more.
    connectSensor(0, DistanceUnitChoice::Counts);
    open();
    int cycle = 0;
    settle(2000, cycle);
    sample(2003, ++cycle);
    EXPECT_EQ(text(wizard->txtStartRefTarget), "2002"); // 2001.5, the even neighbour
    EXPECT_EQ(text(wizard->txtStatsMin), "2000");
    EXPECT_EQ(text(wizard->txtStatsMax), "2003");
    EXPECT_EQ(text(wizard->txtStatsRange), "3");
    EXPECT_EQ(text(wizard->txtStatsSD), "1.50");
    EXPECT_EQ(wizard->chkLimitRange->text(), "Limit Range (1773 to 2364 #)");
}

// Model index 2 in feet: the high limit works out at 1.2499999999999998 ft and 2216 counts
// show as 1.250 ft; compared in single precision, the mean equals the limit and is inside.
TEST_F(CalibrationSamples, MeanEqualToALimitIsInside) {
    connectSensor(2, DistanceUnitChoice::Feet);
    open();
    int cycle = 0;
    settle(2216, cycle);
    EXPECT_EQ(text(wizard->txtStartRefTarget), "1.250");
    EXPECT_EQ(lamp(wizard->lblHiLimit), 'G');
    EXPECT_TRUE(wizard->Verified());
}

// The reference distance is never 0: "Goto Step 2" takes the verified branch only with a
// counted sample, even when the flag is left from before a reset.
TEST_F(CalibrationSamples, GotoStep2NeedsACountedSample) {
    const QString question = "The Reference Target has not been verified.\r\n\r\nDo you wish to "
                             "remove the standard reference distance limits?\r\n\r\nSelect "
                             "'YES' and attempt the operation again.";
    connectSensor(0);
    open();
    int cycle = 0;
    wizard->chkLimitRange->click(); // limits removed: every target verifies
    settle(2000, cycle);
    ASSERT_TRUE(wizard->Verified());
    wizard->cmdResetStats->click();
    sample(2000, ++cycle); // clears
    sample(2000, ++cycle); // skipped: the mean reads 0
    ASSERT_TRUE(wizard->Verified());
    sim->clearRequestLog();
    boxes.answers = {false};
    wizard->cmdNext->click();
    EXPECT_EQ(shown(), std::vector<Box>({{BoxWarningQuestion, kCaption, question}}));
    EXPECT_EQ(wizard->CurrentStep(), 1);
    EXPECT_TRUE(wire().empty());
    EXPECT_TRUE(wizard->LimitsRemoved());
}

// Model index 24 has no reference window: registers 7 and 8 keep the sensor's values, both
// limits are 0, the Hi Limit lamp is red for every target, and Yes to the question removes
// the limits.
TEST_F(CalibrationSamples, ModelWithoutAWindow) {
    connectSensor(24);
    open();
    ASSERT_EQ(wizard->LoadOutcome(), 0);
    EXPECT_EQ(wizard->LowLimit(), 0);
    EXPECT_EQ(wizard->HighLimit(), 0);
    EXPECT_EQ(sim->registers(1, 7, 2), before.mid(7, 2));
    int cycle = 0;
    for (int counts : {500, 5000}) {
        settle(counts, cycle);
        EXPECT_EQ(lamp(wizard->lblHiLimit), 'R') << counts;
        EXPECT_EQ(lamp(wizard->lblLowLimit), 'G');
        EXPECT_FALSE(wizard->Verified());
        wizard->cmdResetStats->click();
    }
    settle(500, cycle);
    sim->clearRequestLog();
    boxes.answers = {true};
    wizard->cmdNext->click();
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].boxType, BoxWarningQuestion);
    EXPECT_EQ(wizard->CurrentStep(), 1);
    EXPECT_FALSE(wizard->chkLimitRange->isChecked());
    EXPECT_TRUE(wizard->LimitsRemoved());
    EXPECT_EQ(wire(), std::vector<Wire>({Write(7, {before[7], before[8]})}));
    sample(500, ++cycle);
    EXPECT_TRUE(wizard->Verified());
    EXPECT_EQ(lamp(wizard->lblHiLimit), 'G');

    // Checked again, the window of step 1 (here the sensor's own range) is written back.
    sim->clearRequestLog();
    wizard->chkLimitRange->click();
    EXPECT_FALSE(wizard->LimitsRemoved());
    EXPECT_EQ(wire(), std::vector<Wire>({Write(7, {before[7], before[8]})}));
}

TEST_F(CalibrationSamples, TextsShowWholeInBothSteps) {
    for (short unit : {DistanceUnitChoice::Inches, DistanceUnitChoice::Meters,
                       DistanceUnitChoice::mm, DistanceUnitChoice::Counts}) {
        SCOPED_TRACE(unit);
        TearDown();
        connectSensor(0, unit);
        open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        int cycle = 0;
        wizard->ErrorInData();
        EXPECT_TRUE(LayoutCheck::textsWhole(wizard.get()));
        reachStep2(2000);
        wizard->cmdResetStats->click();
        sample(0, ++cycle);
        sample(0, ++cycle);
        EXPECT_EQ(text(wizard->txtCalDistance), "No Target");
        EXPECT_TRUE(LayoutCheck::textsWhole(wizard.get()));
    }
}

} // namespace
