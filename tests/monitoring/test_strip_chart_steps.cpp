// The strip chart's step logic against the chart's model: the time base, the step states, the
// traces and their colours, the data quality, the automatic scaling, zoom and centre.
#include "MonitoringFixture.h"
#include "monitoring/StripChartSteps.h"
#include "ui/Colors.h"
#include "ui/StripChartModel.h"

#include <set>

namespace {

struct AddedPoint {
    int trace;
    double value;
    double time;
    bool operator==(const AddedPoint&) const = default;
};

// The chart's model, with every point added recorded in order.
class RecordingChart : public ChartControlOf<StripChartModel> {
public:
    explicit RecordingChart(StripChartModel& m) : ChartControlOf<StripChartModel>(m) {}
    void AddPoint(double value, double time, int trace) override {
        added.push_back({trace, value, time});
        ChartControlOf<StripChartModel>::AddPoint(value, time, trace);
    }
    std::vector<AddedPoint> added;
};

class ChartSteps : public MonitoringTest {
protected:
    void SetUp() override {
        MonitoringTest::SetUp();
        setUnit(DistanceUnitChoice::Counts); // distances are the register counts
        steps.ApplyChartSpeed(1);
        steps.SetVerticalMode(StripChartSteps::VerticalSensor);
        steps.SetTraceStyles();
        steps.RestartChart(0);
    }
    // One tick of the nominal 25 ms with these live values; the points it added.
    std::vector<AddedPoint> step(const LiveValues& v) {
        live(v);
        chart.added.clear();
        steps.Tick(StripChartSteps::TickMs);
        return chart.added;
    }
    std::vector<AddedPoint> step(int filtered, int raw, int cycle) {
        return step(LiveValues{filtered, raw, cycle});
    }
    static QColor pref(short n) { return Colors::fromColorRef(gPreferences->LongParameter(n)); }
    std::set<int> tracesOf(const std::vector<AddedPoint>& points) const {
        std::set<int> t;
        for (const auto& p : points)
            t.insert(p.trace);
        return t;
    }

    StripChartModel model;
    RecordingChart chart{model};
    StripChartSteps steps{chart};
};

TEST_F(ChartSteps, ALateTickMakesOneStepAndKeepsItsSurplus) {
    live(LiveValues{1000, 1000, 1});
    const struct {
        int ms;
        bool paused;
        double time;
        int account;
    } ticks[] = {
        {60, false, 0.25, 35}, {25, false, 0.5, 35}, {10, false, 0.75, 20}, {4, false, 0.75, 24},
        {30, true, 0.75, 29},  {1, true, 0.75, 5},   {25, false, 1.0, 5},
    };
    for (const auto& t : ticks) {
        steps.setPaused(t.paused);
        steps.Tick(t.ms);
        EXPECT_EQ(steps.ChartTime(), t.time) << t.ms;
        EXPECT_EQ(steps.MillisecondAccount(), t.account) << t.ms;
    }
}

TEST_F(ChartSteps, TheSlowSpeedPlotsFiveStepsInForty) {
    steps.ApplyChartSpeed(StripChartSteps::SlowSpeed);
    steps.RestartChart(-1);
    EXPECT_EQ(steps.SweepEnd(), 6000);
    std::vector<double> plotted;
    for (int i = 0; i < 90; ++i) {
        if (!step(1000, 1000, i % 256).empty())
            plotted.push_back(steps.ChartTime());
    }
    // Chart times whose nearest whole number (halves to the even one) is a multiple of 10.
    const std::vector<double> expected = {0.25, 0.5,  9.5,   9.75, 10,    10.25,
                                          10.5, 19.5, 19.75, 20,   20.25, 20.5};
    EXPECT_EQ(plotted, expected);
}

TEST_F(ChartSteps, ASinglePassStopsDrawingAfterItsSpan) {
    steps.RestartChart(2);
    ASSERT_EQ(steps.SweepEnd(), 100);
    for (int i = 1; i <= 400; ++i)
        step(1000, 1010, i % 256);
    EXPECT_EQ(model.LatestTime(), 100);
    EXPECT_FALSE(steps.IsPaused());
    EXPECT_TRUE(step(1000, 1010, 145).empty());
    EXPECT_EQ(steps.ChartTime(), 100.25);
    EXPECT_TRUE(steps.IsPaused());
    EXPECT_EQ(steps.CurrentLegend().filteredText, "Filtered Data - Complete");
    EXPECT_EQ(steps.CurrentLegend().rawText, "Raw Data - Complete");
    EXPECT_EQ(model.TraceColor(StripChartSteps::TraceFiltered),
              pref(Pref::StripChartColorFilteredDone));
    // Without a target past the end: nothing drawn, the colours kept.
    EXPECT_TRUE(step(0, 0, 146).empty());
    EXPECT_EQ(steps.CurrentLegend().filteredText, "Filtered Data - No Target");
    EXPECT_EQ(model.TraceColor(StripChartSteps::TraceFiltered),
              pref(Pref::StripChartColorFilteredDone));
    // A restart draws again.
    steps.RestartChart(-1);
    EXPECT_FALSE(steps.IsPaused());
    EXPECT_FALSE(step(1000, 1010, 147).empty());
}

TEST_F(ChartSteps, DataQualityIsTheShareOfMeasurementsCharted) {
    const struct {
        std::vector<int> cycles;
        const char* text;
    } cases[] = {
        {{10, 250}, "100% of Data Charted"},   // the first update, whatever the increment
        {{10, 250, 3}, "20% of Data Charted"}, // 250 -> 3 is 9 measurements
        {{10, 11, 13}, "67% of Data Charted"},
        {{10, 11, 11, 12}, "100% of Data Charted"},  // an unchanged count is not counted
        {{0, 1, 2, 3, 4, 8}, "62% of Data Charted"}, // 62.5: the half to the even neighbour
    };
    for (const auto& c : cases) {
        steps.RestartChart(-1);
        for (int cycle : c.cycles)
            step(1000, 1000, cycle);
        EXPECT_EQ(steps.DataQualityText(), c.text) << c.cycles.size();
    }
}

TEST_F(ChartSteps, AutomaticScalingEverySixthStepAroundTheReadingsSinceTheRestart) {
    steps.SetVerticalMode(StripChartSteps::VerticalAutomatic);
    steps.setStoredMinimum(0);
    steps.setStoredMaximum(5000);
    for (int i = 1; i <= 3; ++i)
        step(500, 500, i);
    steps.RestartChart(-1); // the step counter goes on
    step(1000, 1000, 4);
    step(1005, 1005, 5);
    EXPECT_EQ(steps.StoredMaximum(), 5000);
    step(1000, 1000, 6); // the sixth step: readings 1000 to 1005 span less than 20 counts
    EXPECT_EQ(steps.StoredMinimum(), 982); // 40 counts around the mean 1001.67, as shown
    EXPECT_EQ(steps.StoredMaximum(), 1022);
    EXPECT_EQ(steps.VerticalRangeText(), "40 #");
    EXPECT_EQ(model.MinValue(), 982);

    for (int i = 7; i <= 11; ++i)
        step(1000 + (i - 6) * 20, 1000 + (i - 6) * 20, i); // up to 1100
    EXPECT_EQ(steps.StoredMaximum(), 1022);
    step(1100, 1100, 12);
    // Wide spread: a quarter of it added on both sides, centred on the mean.
    ASSERT_EQ(steps.Statistics().AveDistance(), 1045);
    EXPECT_EQ(steps.StoredMaximum(), 1045 + 75);
    EXPECT_EQ(steps.StoredMinimum(), 1045 - 75);
}

TEST_F(ChartSteps, ZoomAndCentreInManualScaling) {
    steps.SetVerticalMode(StripChartSteps::VerticalManual);
    const struct {
        double min, max;
        char op;
        int readings;
        double zoomLimit;
        double newMin, newMax;
    } cases[] = {
        {0, 100, '+', 3, 20, 25, 75},
        {0, 100, '+', 3, 60, 0, 100}, // 50 counts would be below
                                      // the zoom limit
        {0, 100, '+', 2, 20, 0, 100}, // fewer than three averaged readings
        {10, 20, '-', 3, 20, 5, 25},
        {2, 12, '-', 3, 20, 0, 17},
        {2, 12, '-', 2, 20, 2, 12},
        {10, 30, 'c', 0, 20, 0, 20}, // an empty average: from 0 to the span
        {10, 30, 'c', 3, 20, 990, 1010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.op) + " " + std::to_string(c.min));
        steps.RestartChart(-1);
        for (int i = 0; i < c.readings; ++i)
            step(1000, 1000, i + 1);
        steps.setZoomLimit(c.zoomLimit);
        steps.setStoredMinimum(c.min);
        steps.setStoredMaximum(c.max);
        if (c.op == '+')
            steps.ZoomIn();
        else if (c.op == '-')
            steps.ZoomOut();
        else
            steps.CenterOnRunningAverage();
        EXPECT_EQ(steps.StoredMinimum(), c.newMin);
        EXPECT_EQ(steps.StoredMaximum(), c.newMax);
    }
    // Zoom works only in Manual.
    steps.SetVerticalMode(StripChartSteps::VerticalAutomatic);
    steps.setStoredMinimum(0);
    steps.setStoredMaximum(100);
    steps.ZoomIn();
    EXPECT_EQ(steps.StoredMaximum(), 100);
}

TEST_F(ChartSteps, TracesFollowTheSensorsFiltersAndCurve) {
    const struct {
        bool noFilters, noRaw, hideRaw;
        std::set<int> traces;
        double fed; // what the statistics were given
        const char* filteredText;
        bool hideShown;
        std::optional<QString> rawText;
    } cases[] = {
        {false, false, false, {3, 4}, 1010, "Filtered Data", true, QString("Raw Data")},
        {false, false, true, {4}, 1000, "Filtered Data", true, QString("Raw Data")},
        {true, false, false, {3}, 1010, "Filtered Data - No Filters Used", false, std::nullopt},
        {false, true, false, {4}, 1000, "Filtered Data", true, std::nullopt},
        {true, true, false, {4}, 1000, "Filtered Data - No Filters Used", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.noFilters) + std::to_string(c.noRaw) +
                     std::to_string(c.hideRaw));
        steps.setNoFilters(c.noFilters);
        steps.setNoRaw(c.noRaw);
        steps.setHideRaw(c.hideRaw);
        steps.RestartChart(-1);
        EXPECT_EQ(tracesOf(step(1000, 1010, 1)), c.traces);
        EXPECT_EQ(steps.Statistics().AveDistance(), c.fed);
        const StripChartSteps::Legend legend = steps.CurrentLegend();
        EXPECT_EQ(legend.filteredText, c.filteredText);
        EXPECT_EQ(legend.hideShown, c.hideShown);
        EXPECT_EQ(legend.rawText, c.rawText);
    }
}

TEST_F(ChartSteps, WithoutATargetThePreviousReadingsAreHeldInTheNoTargetColours) {
    // Preferences 40 to 45 are COLORREFs (0x00BBGGRR).
    const struct {
        short pref;
        long value;
        QColor color;
    } colours[] = {
        {Pref::StripChartColorFilteredDraw, 0x00FF00, QColor(0, 255, 0)},
        {Pref::StripChartColorUnfilteredDraw, 0xFF0000, QColor(0, 0, 255)},
        {Pref::StripChartColorFilteredNoEcho, 0x8080FF, QColor(255, 128, 128)},
        {Pref::StripChartColorUnfilteredNoEcho, 0x0000FF, QColor(255, 0, 0)},
    };
    for (const auto& c : colours)
        gPreferences->LongParameter(c.pref, c.value);

    // The first no-target step after a restart plots the readings it has (raw 0).
    EXPECT_EQ(step(0, 0, 1), (std::vector<AddedPoint>{{3, 0, 0.25}, {4, 0, 0.25}}));
    EXPECT_EQ(steps.CurrentLegend().filteredText, "Filtered Data - No Target");
    step(1000, 1010, 2);
    EXPECT_EQ(model.TraceColor(4), QColor(0, 255, 0));
    EXPECT_EQ(model.TraceColor(3), QColor(0, 0, 255));
    EXPECT_EQ(step(0, 0, 3), (std::vector<AddedPoint>{{3, 1010, 0.75}, {4, 1000, 0.75}}));
    EXPECT_EQ(model.TraceColor(4), QColor(255, 128, 128));
    EXPECT_EQ(model.TraceColor(3), QColor(255, 0, 0));
    EXPECT_EQ(model.TraceColor(0), QColor(255, 0, 0));
    EXPECT_EQ(steps.Statistics().NumOfSamples(), 1); // not fed without a target
    const StripChartSteps::Legend legend = steps.CurrentLegend();
    EXPECT_EQ(legend.filteredSwatch, 0x8080FF);
    EXPECT_EQ(legend.rawSwatch, 0x0000FF);
    EXPECT_EQ(legend.rawText, "Raw Data - No Target");
    EXPECT_EQ(model.TraceStyle(4), 3);
    EXPECT_EQ(model.TraceStyle(0), 1);
}

TEST_F(ChartSteps, MinimumMeanAndMaximumArePlottedBeforeTheReadings) {
    setUnit(DistanceUnitChoice::Inches);
    steps.setShowStatistics(true);
    EXPECT_EQ(tracesOf(step(1000, 1000, 1)), (std::set<int>{3, 4})); // nothing to show yet
    const auto added = step(1100, 1100, 2);
    // Mean, minimum, maximum rounded to the unit's decimals (3.384 and 3.7224 in).
    const std::vector<AddedPoint> expected = {
        {2, 3.55, 0.5}, {1, 3.38, 0.5}, {0, 3.72, 0.5}, {3, 3.72, 0.5}, {4, 3.72, 0.5}};
    ASSERT_EQ(added.size(), expected.size());
    for (size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(added[i].trace, expected[i].trace) << i;
        EXPECT_NEAR(added[i].value, expected[i].value, 1e-9) << i;
    }
}

} // namespace
