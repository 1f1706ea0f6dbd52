// The chart window: what it takes from the preferences and the sensor at load, the calls into a
// shown statistics window, the legend, and the manual limits edited in the range editor.
#include "MonitoringFixture.h"
#include "monitoring/frmStatistics.h"
#include "monitoring/frmStripChart.h"
#include "platform/Numbers.h"
#include "support/LayoutCheck.h"
#include "support/ModalDriver.h"
#include "ui/ChoiceList.h"
#include "ui/ColorBox.h"
#include "ui/ImageControl.h"
#include "ui/MaskedEdit.h"
#include "ui/PictureButton.h"
#include "ui/StripChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Checks how the strip chart window sets itself up from the preferences and the sensor set-up, and
// how it reacts to clicks, ticks, a linked statistics window and the range editor. The fixture
// opens the window with open<>, keeps it in `chart`, and drives it through Timer_Tick with the
// nominal step after setting the live values. Each test writes preferences and sensor parameters
// before openChart, because the window reads them when it loads. A test that opens the window in a
// loop deletes it at the end of each case, so the next case loads it afresh.
class ChartWindow : public MonitoringTest {
protected:
    frmStripChart* openChart() {
        chart = open<frmStripChart>();
        return chart;
    }
    // live comes first so that the step reads these values, and passing TickMs makes each call
    // exactly one chart step.
    void tick(const LiveValues& v) {
        live(v);
        chart->Timer_Tick(StripChartSteps::TickMs);
    }
    const StripChartModel& model() const { return chart->Strip1->model(); }

    frmStripChart* chart = nullptr;
};

// A mode or vertical index outside 0..2 falls back to index 0, and a speed outside the list falls
// back to index 1. The spans show that speed 0 gives 50, 1 gives 100 and 3 gives 6000.
TEST_F(ChartWindow, StoredSettingsOutsideTheirListsSelectTheDefaults) {
    const struct {
        int mode, vertical, speed;
        int expectMode, expectVertical, expectSpeed;
        double span;
    } cases[] = {
        {1, 2, 3, 1, 2, 3, 6000},
        {3, -1, 4, 0, 0, 1, 100},
        {-1, 3, -1, 0, 0, 1, 100},
        {2, 1, 0, 2, 1, 0, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.vertical) + " " +
                     std::to_string(c.speed));
        gPreferences->IntParameter(Pref::StripChartMode, c.mode);
        gPreferences->IntParameter(Pref::StripChartRangeMode, c.vertical);
        gPreferences->IntParameter(Pref::StripChartSpeed, c.speed);
        openChart();
        EXPECT_EQ(chart->SelectedMode(), c.expectMode);
        EXPECT_TRUE(chart->optMode[c.expectMode]->isChecked());
        EXPECT_EQ(chart->Steps().VerticalModeIndex(), c.expectVertical);
        EXPECT_TRUE(chart->optVertical[c.expectVertical]->isChecked());
        EXPECT_EQ(chart->cboSpeed->ListIndex(), c.expectSpeed);
        EXPECT_EQ(chart->Steps().SweepEnd(), c.span);
        // Mode 0 runs sweep mode 0, and both other modes run sweep mode 1.
        EXPECT_EQ(chart->Steps().SweepMode(), c.expectMode == 0 ? 0 : 1);
        // Vertical index 1 is Manual scaling, the only mode that shows the zoom buttons.
        EXPECT_EQ(chart->SftButtonZoomPlus->isVisible(), c.expectVertical == 1);
        delete chart;
    }
}

// Sensor parameters 31 and 32 set a range of 2000 to 40000 counts. A limit outside it is clamped,
// as 1000 and 50000 become 2000 and 40000. A pair that is empty or reversed, or that lies wholly
// outside the range, is replaced by the full range.
TEST_F(ChartWindow, StoredLimitsAreBroughtInsideTheSensorsRange) {
    setUnit(DistanceUnitChoice::Counts);
    setSensor(31, 2000);
    setSensor(32, 40000);
    const struct {
        double storedMin, storedMax;
        double min, max;
    } cases[] = {{1000, 50000, 2000, 40000},
                 {3000, 30000, 3000, 30000},
                 // A pair without a span gives way to the sensor's range.
                 {30000, 3000, 2000, 40000},
                 {45000, 50000, 2000, 40000},
                 {1000, 1500, 2000, 40000},
                 {5000, 5000, 2000, 40000}};
    for (const auto& c : cases) {
        gPreferences->DoubParameter(Pref::StripChartRangeMin, c.storedMin);
        gPreferences->DoubParameter(Pref::StripChartRangeMax, c.storedMax);
        openChart();
        EXPECT_EQ(chart->Steps().StoredMinimum(), c.min) << c.storedMin;
        EXPECT_EQ(chart->Steps().StoredMaximum(), c.max) << c.storedMax;
        delete chart;
    }
    // The Sensor scaling shows the sensor's range and leaves the stored limits alone.
    EXPECT_EQ(gPreferences->DoubParameter(Pref::StripChartRangeMin), 2000);
    // After the loop the minimum preference reads 2000, not the 5000 stored last, so the corrected
    // limit has reached the preferences. The values set here go in again for this last check.
    gPreferences->IntParameter(Pref::StripChartRangeMode, 1);
    gPreferences->DoubParameter(Pref::StripChartRangeMin, 5000);
    gPreferences->DoubParameter(Pref::StripChartRangeMax, 9000);
    openChart();
    // Manual shows the stored span: 9000 - 5000 = 4000 counts.
    EXPECT_EQ(chart->lblVrange->text(), "4000 #");
    chart->optVertical[0]->click();
    // Sensor shows the sensor's span, 40000 - 2000 = 38000, without touching the stored limits.
    EXPECT_EQ(chart->lblVrange->text(), "38000 #");
    EXPECT_EQ(model().MinValue(), 2000);
    EXPECT_EQ(chart->Steps().StoredMinimum(), 5000);
}

// In these cases, sensor parameter 25 at 0 gives the "No Filters Used" label and hides the
// hide-raw box. Parameter 115 at 1 hides the raw label and its swatch.
TEST_F(ChartWindow, TheSensorsFiltersAndCurveShapeTheLegend) {
    const struct {
        double filtering, userCurve;
        const char* filtered;
        bool hideShown, rawShown;
    } cases[] = {
        {1, 0, "Filtered Data", true, true},
        {0, 0, "Filtered Data - No Filters Used", false, true},
        {1, 1, "Filtered Data", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filtered);
        setSensor(13, 0); // temperature compensation off
        setSensor(25, c.filtering);
        setSensor(115, c.userCurve);
        openChart();
        tick({1000, 1010, 1});
        EXPECT_EQ(chart->lblFilteredData->text(), c.filtered);
        EXPECT_EQ(chart->chkNoUnfiltered->isVisible(), c.hideShown);
        EXPECT_EQ(chart->lblNoUnfiltered->isVisible(), c.hideShown);
        EXPECT_EQ(chart->lblUnfilteredData->isVisible(), c.rawShown);
        EXPECT_EQ(chart->picUnfilteredData->isVisible(), c.rawShown);
        EXPECT_TRUE(LayoutCheck::textsWhole(chart));
        delete chart;
    }
    setSensor(25, 1);
    setSensor(115, 0);
    openChart();
    tick({1000, 1010, 1});
    // Zero values make a step without a target.
    tick({0, 0, 2});
    EXPECT_EQ(chart->lblFilteredData->text(), "Filtered Data - No Target");
    EXPECT_EQ(chart->lblUnfilteredData->text(), "Raw Data - No Target");
    EXPECT_EQ(chart->picFilteredData->BackColor(),
              gPreferences->LongParameter(Pref::StripChartColorFilteredNoEcho));
    // The quality text is blank after the no-target step. It reads 100% once two more steps follow
    // with counts 3 and 4.
    EXPECT_EQ(chart->lblDataQuality->text(), "");
    tick({1000, 1010, 3});
    tick({1000, 1010, 4});
    EXPECT_EQ(chart->lblDataQuality->text(), "100% of Data Charted");
    EXPECT_TRUE(LayoutCheck::textsWhole(chart));
}

// Both boxes are set from the preferences at load. With the raw trace hidden, only trace 3 stays
// empty, while the statistics traces 0 to 2 and the filtered trace 4 get points.
TEST_F(ChartWindow, TheHiddenRawTraceAndTheStatisticsTracesComeFromThePreferences) {
    setSensor(25, 1);
    gPreferences->BoolParameter(Pref::StripChartNoUnfiltered, true);
    gPreferences->BoolParameter(Pref::StripChartStatistics, true);
    openChart();
    EXPECT_TRUE(chart->chkNoUnfiltered->isChecked());
    EXPECT_TRUE(chart->chkStatistics->isChecked());
    tick({1000, 1010, 1});
    tick({1000, 1010, 2});
    EXPECT_TRUE(model().Points(StripChartSteps::TraceRaw).empty());
    for (int t : {0, 1, 2, 4})
        EXPECT_FALSE(model().Points(t).empty()) << t;
    // Unchecking the box restarts the chart, so the model is empty until the next tick.
    chart->chkNoUnfiltered->click(); // shows it again and restarts
    EXPECT_TRUE(model().Empty());
    tick({1000, 1010, 3});
    EXPECT_FALSE(model().Points(StripChartSteps::TraceRaw).empty());
}

// The statistics window is opened first, in LinkedToChart mode, and one tick of its own takes one
// sample.
TEST_F(ChartWindow, ALinkedStatisticsWindowFollowsRestartsPausesAndTheEndOfASinglePass) {
    gPreferences->IntParameter(Pref::StatisticsMode, frmStatistics::LinkedToChart);
    live(1000, 1);
    auto* stats = open<frmStatistics>();
    openChart();
    stats->Timer_Tick(1);
    ASSERT_EQ(stats->Sampler().Count(), 1);

    chart->cmdPause->click();
    EXPECT_TRUE(stats->Sampler().Paused());
    EXPECT_EQ(chart->cmdPause->text(), "Resume");
    // A speed change restarts the chart, which stays paused; the statistics start afresh.
    chart->cboSpeed->combo()->setCurrentIndex(2);
    EXPECT_TRUE(chart->IsPaused());
    EXPECT_FALSE(stats->Sampler().Paused());
    EXPECT_EQ(stats->Sampler().Count(), 0);
    EXPECT_EQ(chart->Steps().SweepEnd(), 500);

    stats->Timer_Tick(1);
    live(1010, 2);
    stats->Timer_Tick(1);
    ASSERT_EQ(stats->Sampler().Count(), 1);
    // Reset resumes the chart, resets the button to Pause and empties the sampler.
    chart->cmdReset->click(); // resumes both
    EXPECT_FALSE(chart->IsPaused());
    EXPECT_EQ(chart->cmdPause->text(), "Pause");
    EXPECT_EQ(stats->Sampler().Count(), 0);

    // At a quarter per step, a single pass over a span of 50 takes 200 ticks. The 201st tick
    // passes the end, which pauses both the chart and the linked sampler.
    chart->cboSpeed->combo()->setCurrentIndex(0); // 5 s: a span of 50
    chart->optMode[2]->click();
    EXPECT_TRUE(chart->Steps().SinglePass());
    for (int i = 1; i <= 200; ++i)
        tick({1000, 1000, i % 256});
    EXPECT_FALSE(stats->Sampler().Paused());
    tick({1000, 1000, 201});
    EXPECT_TRUE(chart->IsPaused());
    EXPECT_TRUE(stats->Sampler().Paused());
    EXPECT_EQ(chart->lblFilteredData->text(), "Filtered Data - Complete");
}

// The window shows inches, at 0.003384 in per count, so the stored limits 5000 and 9000 counts
// appear as 16.92 and 30.46 in.
TEST_F(ChartWindow, ManualLimitsAreEditedInTheRangeEditorBesideTheirMarker) {
    gPreferences->DoubParameter(Pref::StripChartRangeMin, 5000); // counts: 16.92 in
    gPreferences->DoubParameter(Pref::StripChartRangeMax, 9000); // 30.46 in
    openChart();
    // Only in Manual: in the Sensor scaling a click opens nothing.
    chart->picMaxRange_Click();
    // A click in Sensor scaling leaves the maximum as loaded: 9000 counts converted to inches.
    EXPECT_EQ(chart->Steps().StoredMaximum(), 9000 * 0.003384);

    chart->optVertical[1]->click();
    QRect placed;
    // The handler runs when a window named frmOSEditChart shows. It records where that window is
    // placed, then types a new maximum and confirms it with Return.
    auto run = ModalDriver::whenShown(QStringLiteral("frmOSEditChart"), [&](QWidget* w) {
        placed = w->geometry();
        auto* field = w->findChild<MaskedEdit*>(QStringLiteral("numParameter"));
        EXPECT_EQ(field->Text(), "30.46");
        field->edit()->clear();
        QTest::keyClicks(field->edit(), "40.01");
        QTest::keyClick(field->edit(), Qt::Key_Return);
    });
    chart->picMaxRange_Click();
    EXPECT_TRUE(run->ran && !run->timedOut);
    // Read back from the scratch set-up, which holds whole counts of the sensor's model.
    EXPECT_EQ(gScratchSetup->Parameter(99), gSensorSetup->Parameter(99));
    EXPECT_EQ(chart->Steps().StoredMaximum(), gScratchSetup->Parameter(32));
    EXPECT_EQ(chart->Steps().StoredMaximum(), 40.01);
    // The shown span is 40.01 - 16.92 = 23.09 in.
    EXPECT_EQ(chart->lblVrange->text(), "23.09 in");
    EXPECT_EQ(model().MaxValue(), 40.01);
    // The editor opens with its top-left corner at the marker's top-right corner, in screen
    // coordinates.
    const QPoint corner = chart->picMaxRange->mapToGlobal(QPoint(chart->picMaxRange->width(), 0));
    EXPECT_EQ(placed.topLeft(), corner);

    // Esc: the limit stays.
    run = ModalDriver::whenShown(QStringLiteral("frmOSEditChart"), [](QWidget* w) {
        auto* field = w->findChild<MaskedEdit*>(QStringLiteral("numParameter"));
        QTest::keyClicks(field->edit(), "9");
        QTest::keyClick(field->edit(), Qt::Key_Escape);
    });
    chart->picMinRange_Click();
    EXPECT_TRUE(run->ran && !run->timedOut);
    EXPECT_EQ(chart->Steps().StoredMinimum(), 16.92);
    // Neither edit raised a message box.
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(ChartWindow, FreshPreferencesGiveEveryModelItsSensorRangeInManual) {
    // The default stored limits, 4 and 100 counts, lie below every model's Min Range.
    const double freshMin = gPreferences->DoubParameter(Pref::StripChartRangeMin);
    const double freshMax = gPreferences->DoubParameter(Pref::StripChartRangeMax);
    ASSERT_EQ(freshMin, 4);
    ASSERT_EQ(freshMax, 100);
    // The range text is formatted with the current unit's decimal places and its abbreviation,
    // separated by a space.
    const short unit = gPreferences->IntParameter(Pref::DistanceUnits);
    const QString suffix = " " + gUnits->DistanceUnitsAbr(unit);
    // Each of the 25 models starts from the fresh limits in Manual. Each must end up with its
    // sensor range, parameters 31 and 32, both in the stored limits and in the model's axis.
    for (short m = 0; m < 25; ++m) {
        SCOPED_TRACE(m);
        useModel(m);
        gPreferences->DoubParameter(Pref::StripChartRangeMin, freshMin);
        gPreferences->DoubParameter(Pref::StripChartRangeMax, freshMax);
        gPreferences->IntParameter(Pref::StripChartRangeMode, 1);
        openChart();
        const double low = gSensorSetup->Parameter(31);
        const double high = gSensorSetup->Parameter(32);
        ASSERT_LT(low, high);
        EXPECT_EQ(chart->Steps().StoredMinimum(), low);
        EXPECT_EQ(chart->Steps().StoredMaximum(), high);
        EXPECT_EQ(model().MinValue(), low);
        EXPECT_EQ(model().MaxValue(), high);
        EXPECT_EQ(chart->lblVrange->text(),
                  Numbers::fixedText(high - low, gUnits->DistanceDecimalPlaces(unit)) + suffix);
        EXPECT_TRUE(boxes.requests.empty());
        delete chart;
    }
}

// A pair lying inside the sensor range by 100 counts at each end is used unchanged. It is still in
// the preferences after the window is deleted.
TEST_F(ChartWindow, AValidStoredPairOutlivesTheWindow) {
    setUnit(DistanceUnitChoice::Counts);
    gPreferences->IntParameter(Pref::StripChartRangeMode, 1);
    const double low = gSensorSetup->Parameter(31) + 100;
    const double high = gSensorSetup->Parameter(32) - 100;
    gPreferences->DoubParameter(Pref::StripChartRangeMin, low);
    gPreferences->DoubParameter(Pref::StripChartRangeMax, high);
    openChart();
    EXPECT_EQ(chart->Steps().StoredMinimum(), low);
    EXPECT_EQ(chart->Steps().StoredMaximum(), high);
    EXPECT_EQ(model().MinValue(), low);
    delete chart;
    EXPECT_EQ(gPreferences->DoubParameter(Pref::StripChartRangeMin), low);
    EXPECT_EQ(gPreferences->DoubParameter(Pref::StripChartRangeMax), high);
}

} // namespace
