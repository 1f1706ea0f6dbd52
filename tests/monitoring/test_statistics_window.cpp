// The statistics window: its sampling rule over a run of polls, the read-outs and their formats,
// the modes with the link to the chart, the sample limit and the marker of the current reading.
#include "MonitoringFixture.h"
#include "monitoring/StatisticsSampler.h"
#include "monitoring/frmStatistics.h"
#include "monitoring/frmStripChart.h"
#include "support/LayoutCheck.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Fixture for the statistics window: poll stands for one timer step with the given live values,
// and the helpers read the window's labels back as text.
class Statistics : public MonitoringTest {
protected:
    frmStatistics* openStatistics() {
        stats = open<frmStatistics>();
        return stats;
    }
    // The live values are set before the tick so the tick samples exactly these; one call is one
    // poll, which is the unit the error count counts.
    void poll(const LiveValues& v) {
        live(v);
        stats->Timer_Tick(1);
    }
    // Shorthand that gives the filtered and unfiltered distance the same value.
    void poll(int distance, int cycle) { poll(LiveValues{distance, distance, cycle}); }
    QString samples() const { return stats->lblSamples->Caption(); }
    QString errors() const { return stats->lblErrors->Caption(); }
    QString distance() const { return stats->lblDistance->Caption(); }
    // No Target counts as shown only when all three agree: the text, the label's back colour
    // 0x0000FF and the visible error line.
    bool noTargetShown() const {
        return distance() == "No Target" && stats->lblDistance->BackColor() == 0x0000FF &&
               stats->lblError->isVisible();
    }

    // The fixture does not own this window: tests that open it more than once delete the earlier
    // one themselves.
    frmStatistics* stats = nullptr;
};

// Distances of model 0 in inches: counts x 0.003384, two decimals.
TEST_F(Statistics, TakesAReadingAtEachNewCycleCountAndCountsEveryPollWithoutATarget) {
    live(1500, 7); // present when the window opens: taken at the first poll
    openStatistics();
    // Each row is one poll with the counts and distance expected after it; a reading is taken only
    // when the cycle count differs from the last one seen, and every poll whose filtered distance
    // is 0 adds an error.
    const struct {
        LiveValues live;
        const char* samples;
        const char* errors;
        const char* distance; // nullptr: "No Target" shown
    } polls[] = {
        {{1500, 1500, 7}, "1", "0", "5.08"},
        {{1600, 1600, 7}, "1", "0", "5.08"}, // the distance moved, the cycle count did not
        {{1600, 1600, 8}, "2", "0", "5.41"},
        {{0, 0, 8}, "2", "1", nullptr},
        {{0, 0, 8}, "2", "2", nullptr}, // every poll counts, not every measurement
        {{0, 0, 9}, "2", "3", nullptr},
        {{1700, 1700, 9}, "3", "3", "5.75"},
        {{1700, 1700, 255}, "4", "3", "5.75"},
        {{1800, 1800, 0}, "5", "3", "6.09"}, // 255 -> 0 is a new reading
        {{1800, 0, 1}, "6", "3", "6.09"},    // only the filtered distance tells a target
    };
    for (const auto& p : polls) {
        SCOPED_TRACE(std::to_string(p.live.distance) + "/" + std::to_string(p.live.cycle));
        poll(p.live);
        EXPECT_EQ(samples(), p.samples);
        EXPECT_EQ(errors(), p.errors);
        if (p.distance) {
            EXPECT_EQ(distance(), p.distance);
            // After a no-target row the label must go back to its normal back colour, which this
            // check takes from lblMax.
            EXPECT_EQ(stats->lblDistance->BackColor(), stats->lblMax->BackColor());
            EXPECT_FALSE(stats->lblError->isVisible());
        } else {
            EXPECT_TRUE(noTargetShown());
            EXPECT_EQ(stats->lblError->text(), "No Sensor Data -  Statistics Suspended");
        }
    }
    // 1500 counts give 5.076, shown as 5.08, and 1800 give 6.0912, shown as 6.09; the no-target
    // polls add nothing, so the range is 6.09 - 5.08 = 1.01.
    EXPECT_EQ(stats->lblMin->Caption(), "5.08");
    EXPECT_EQ(stats->lblMax->Caption(), "6.09");
    EXPECT_EQ(stats->lblRange->Caption(), "1.01");
}

TEST_F(Statistics, TheFirstReadingShowsNoSpreadAndNoNegativeZero) {
    // 5.07 has no exact single-precision twin: mean - minimum is a hair off 0.
    ASSERT_NE(double(float(5.07)), 5.07);
    // 1498 x 0.003384 = 5.069232, which is shown as 5.07.
    live(1498, 3); // 5.07 in
    openStatistics();
    poll(1498, 3);
    ASSERT_EQ(distance(), "5.07");
    // With one reading every spread read-out is zero and has to print without a minus sign,
    // whatever float residue the mean carries.
    const std::pair<MyLabel*, const char*> readouts[] = {
        {stats->lblAvg, "5.0700"},      {stats->lblStdDev, "0.0000"},
        {stats->lblVar, "+/- 0.00%"},   {stats->lblMin, "5.07"},
        {stats->lblMax, "5.07"},        {stats->lblRange, "0.00"},
        {stats->lblMinDev, "0.00"},     {stats->lblMaxDev, "0.00"},
        {stats->lblMinDevPer, "0.00%"}, {stats->lblMaxDevPer, "0.00%"},
    };
    for (const auto& [label, text] : readouts)
        EXPECT_EQ(label->Caption(), text) << label->objectName().toStdString();
    for (QLabel* unit : stats->lblDistanceUnits)
        EXPECT_EQ(unit->text(), "Inches");
}

TEST_F(Statistics, ReadOutsFollowTheUnitAndCountsGetTwoDecimalsInTheMean) {
    setUnit(DistanceUnitChoice::Counts);
    live(1500, 1);
    openStatistics();
    poll(1500, 1);
    poll(1503, 2);
    // Two readings, 1500 and 1503: the mean is 1501.50 and each lies 1.50 from it, so the standard
    // deviation is 1.50, and 1.50 / 1501.50 = 0.0999% shows as 0.10%; the distance and the range
    // stay whole counts.
    EXPECT_EQ(distance(), "1503");
    EXPECT_EQ(stats->lblAvg->Caption(), "1501.50");
    EXPECT_EQ(stats->lblStdDev->Caption(), "1.50");
    EXPECT_EQ(stats->lblVar->Caption(), "+/- 0.10%");
    EXPECT_EQ(stats->lblMinDevPer->Caption(), "0.10%");
    EXPECT_EQ(stats->lblRange->Caption(), "3");
    EXPECT_EQ(stats->lblDistanceUnits[0]->text(), "Counts");
}

TEST_F(Statistics, LimitedModeFreezesAtItsLimitWhileNoTargetPollsStillCount) {
    gPreferences->IntParameter(Pref::StatisticsMode, frmStatistics::Limited);
    live(1000, 0);
    openStatistics();
    EXPECT_TRUE(stats->numSamples->isVisible());
    EXPECT_EQ(stats->numSamples->Text(), "12");
    // The first poll, cycle 0, is the reading present at opening, so 15 new cycle counts arrive
    // and the default limit of 12 keeps only the first 12.
    for (int cycle = 0; cycle < 15; ++cycle)
        poll(1000 + cycle, cycle);
    EXPECT_EQ(samples(), "12");
    const QString frozenMean = stats->lblAvg->Caption();
    poll(0, 15);
    poll(0, 15);
    EXPECT_EQ(errors(), "2");
    EXPECT_TRUE(noTargetShown());
    EXPECT_TRUE(LayoutCheck::textsWhole(stats));
    // The target is back, but no reading is taken any more: "No Target" stays.
    poll(1200, 16);
    EXPECT_TRUE(noTargetShown());
    EXPECT_EQ(stats->lblAvg->Caption(), frozenMean);
    EXPECT_EQ(samples(), "12");
}

TEST_F(Statistics, ALimitOfZeroTakesNothing) {
    gPreferences->IntParameter(Pref::StatisticsMode, frmStatistics::Limited);
    gPreferences->LongParameter(Pref::StatisticsSamples, 0);
    live(1000, 0);
    openStatistics();
    // With a limit of 0 no poll takes a reading, not even the one present at opening.
    for (int cycle = 0; cycle < 3; ++cycle)
        poll(1000, cycle);
    EXPECT_EQ(stats->Sampler().Count(), 0);
    EXPECT_EQ(samples(), "0");
}

TEST_F(Statistics, AResetSkipsThePresentReadingAndLeavesTheErrorsShownUntilTheNextNoTarget) {
    live(1000, 1);
    openStatistics();
    poll(1000, 1);
    poll(0, 1);
    poll(0, 1);
    // This gives two readings and two no-target polls before the reset.
    poll(1100, 2);
    ASSERT_EQ(samples(), "2");
    stats->cmdResetStats->click();
    EXPECT_EQ(samples(), "0");
    for (MyLabel* l : {stats->lblDistance, stats->lblMax, stats->lblAvg, stats->lblMin,
                       stats->lblStdDev, stats->lblRange})
        EXPECT_EQ(l->Caption(), "0.00") << l->objectName().toStdString();
    // The reset zeroes the readings, but the errors label keeps its old 2; the next no-target poll
    // shows the restarted count as 1.
    EXPECT_EQ(errors(), "2");
    poll(1100, 2); // present at the reset: not taken
    EXPECT_EQ(stats->Sampler().Count(), 0);
    poll(0, 2);
    EXPECT_EQ(errors(), "1");
    poll(1200, 3);
    EXPECT_EQ(samples(), "1");
}

TEST_F(Statistics, PauseStopsPollingAndHidesTheMarker) {
    live(1000, 1);
    openStatistics();
    EXPECT_FALSE(stats->LineCurrentDistance->isVisible());
    poll(1000, 1);
    EXPECT_FALSE(stats->LineCurrentDistance->isVisible()); // no deviation yet
    // The mean of 1000 and 1300 is 1150, so 1300 lies above it: the marker shows in the right half
    // and stands on the picture's bottom edge.
    poll(1300, 2);
    EXPECT_TRUE(stats->LineCurrentDistance->isVisible());
    // Above the mean: right of the picture's middle.
    const QWidget* pic = stats->picDistribution;
    EXPECT_GT(stats->LineCurrentDistance->geometry().center().x(), pic->width() / 2);
    EXPECT_EQ(stats->LineCurrentDistance->geometry().bottom(), pic->height() - 1);

    stats->cmdPause->click();
    EXPECT_EQ(stats->cmdPause->text(), "Resume");
    poll(0, 3);
    poll(1400, 4);
    EXPECT_FALSE(stats->LineCurrentDistance->isVisible());
    EXPECT_EQ(samples(), "2");
    EXPECT_EQ(stats->Sampler().ErrorCount(), 0);
    stats->cmdPause->click();
    EXPECT_EQ(stats->cmdPause->text(), "Pause");
    // Cycle 4 was already seen during the pause, yet it is taken after Resume: polls during the
    // pause leave no reading and no error behind.
    poll(1400, 4);
    EXPECT_EQ(samples(), "3");
}

TEST(StatisticsSampler, TheErrorCountStopsAtItsCap) {
    StatisticsSampler s;
    // Every Sample with distance 0 is an error; the loop drives the count past 9999999, and the
    // count must still end at the cap.
    for (int i = 0; i < 9999999 + 3; ++i)
        s.Sample(0, 1);
    EXPECT_EQ(s.ErrorCount(), StatisticsSampler::MaxErrorCount);
}

TEST(StatisticsSampler, MarkerPlaceAcrossTheDistribution) {
    const struct {
        double distance;
        double fraction;
    } cases[] = {
        {10, 0.5}, {11, 0.67}, {9.5, 0.42}, {13, 1}, {13.5, 1}, {6, 0}, {7, 0}, {12.5, 0.92},
    };
    // With the arguments 10 and 1 the cases follow (distance - 7) / 6, rounded to two places and
    // held between 0 and 1: 11 gives 4/6 = 0.67, 9.5 gives 0.42, and 6 and 13.5 are clamped.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StatisticsSampler::MarkerFraction(c.distance, 10, 1), c.fraction)
            << c.distance;
}

// ---- Modes and the link to the chart ---------------------------------------------------------

TEST_F(Statistics, RemoteCallsActOnlyInTheLinkedMode) {
    // In Continuous and Limited the remote calls do nothing: the sampler is not paused, and the
    // one reading survives the reset.
    for (int mode : {frmStatistics::Continuous, frmStatistics::Limited}) {
        SCOPED_TRACE(mode);
        gPreferences->IntParameter(Pref::StatisticsMode, mode);
        live(1000, 1);
        openStatistics();
        poll(1000, 1);
        stats->RemoteReset();
        stats->RemotePause(true);
        EXPECT_FALSE(stats->Sampler().Paused());
        EXPECT_EQ(samples(), "1");
        // Deleted before the next mode opens its own window.
        delete stats;
    }
    gPreferences->IntParameter(Pref::StatisticsMode, frmStatistics::LinkedToChart);
    openStatistics();
    // In the linked mode the sample limit, Pause and Reset are hidden, and only the remote calls
    // below pause or reset the sampler.
    EXPECT_FALSE(stats->numSamples->isVisible() || stats->cmdPause->isVisible() ||
                 stats->cmdResetStats->isVisible());
    poll(1000, 2);
    stats->RemotePause(true);
    EXPECT_TRUE(stats->Sampler().Paused());
    stats->RemotePause(false);
    stats->RemoteReset();
    EXPECT_EQ(samples(), "0");
}

TEST_F(Statistics, LinkingTakesThePauseOfAShownChart) {
    live(1000, 1);
    openStatistics();
    stats->cmdPause->click(); // paused in Continuous
    stats->optMode[frmStatistics::LinkedToChart]->click();
    EXPECT_FALSE(stats->Sampler().Paused()); // no chart: running

    auto* chart = open<frmStripChart>();
    chart->cmdPause->click();
    EXPECT_TRUE(stats->Sampler().Paused()); // the chart passes its pause on
    stats->optMode[frmStatistics::Continuous]->click();
    EXPECT_FALSE(stats->Sampler().Paused());
    stats->optMode[frmStatistics::LinkedToChart]->click();
    EXPECT_TRUE(stats->Sampler().Paused()); // taken from the chart
    chart->cmdPause->click();
    EXPECT_FALSE(stats->Sampler().Paused());

    // A finished single pass counts as paused.
    chart->optMode[2]->click();
    // Unlinked first, so that linking again after the pass ends has to read the chart's state
    // anew.
    stats->optMode[frmStatistics::Continuous]->click();
    // Ticks with argument 25 until the single pass ends, which the assert below checks.
    for (int i = 0; i < 401 * 1; ++i)
        chart->Timer_Tick(25);
    ASSERT_TRUE(chart->IsPaused());
    stats->optMode[frmStatistics::LinkedToChart]->click();
    EXPECT_TRUE(stats->Sampler().Paused());
}

TEST_F(Statistics, AStoredModeOutsideTheListOpensContinuous) {
    for (int stored : {3, -1}) {
        gPreferences->IntParameter(Pref::StatisticsMode, stored);
        openStatistics();
        // Stored values 3 and -1 lie outside the modes, so the window falls back to Continuous
        // with its first button checked.
        EXPECT_EQ(stats->SelectedMode(), frmStatistics::Continuous) << stored;
        EXPECT_TRUE(stats->optMode[0]->isChecked());
        delete stats;
    }
}

TEST_F(Statistics, TheSampleFieldStoresOnEnterAndKeepsTheLimitForEmptyText) {
    gPreferences->IntParameter(Pref::StatisticsMode, frmStatistics::Limited);
    openStatistics();
    QLineEdit* edit = stats->numSamples->edit();
    edit->selectAll();
    QTest::keyClicks(edit, "25");
    QTest::keyClick(edit, Qt::Key_Return);
    // Enter stores the typed limit at once.
    EXPECT_EQ(stats->Sampler().SampleLimit(), 25);

    stats->numSamples->setText("25");
    QTest::keyClicks(edit, "9");
    QTest::keyClick(edit, Qt::Key_Escape); // undoes the edit
    EXPECT_EQ(stats->numSamples->Text(), "25");

    edit->clear();
    // Losing focus with empty text keeps the old limit and writes it back into the field.
    stats->numSamples_LostFocus();
    EXPECT_EQ(stats->Sampler().SampleLimit(), 25);
    EXPECT_EQ(stats->numSamples->Text(), "25");

    // A nine-digit limit is taken as it stands.
    edit->setText("999999999");
    stats->numSamples_LostFocus();
    EXPECT_EQ(stats->Sampler().SampleLimit(), 999999999);
}

} // namespace
