#pragma once
// The strip chart's step logic, free of widgets: the time base (a millisecond account that
// allows at most one step a tick, and a step counter for the automatic scaling), the four step
// states (target, pass complete, no target, no target past the end of a single pass), what is
// fed to the statistics and plotted in which order, the data quality, the legend, restarts,
// speeds, the vertical scalings, zoom and centre. It reads the live values and ranges of the
// Sensor set-up and the colours of the preferences, and drives a ChartControl.
//
// Chart time runs in tenths of a second at the nominal 25 ms tick: 0.25 per step, counted in
// steps, not wall time. Traces: 0 maximum, 1 minimum, 2 mean, 3 raw distance, 4 filtered.
#include "monitoring/ChartControl.h"
#include "services/clsRunningAverage.h"
#include "services/clsStatistics.h"

#include <QString>
#include <cstdint>
#include <optional>

class StripChartSteps {
public:
    enum VerticalMode { VerticalSensor = 0, VerticalManual = 1, VerticalAutomatic = 2 };
    enum Trace { TraceMax = 0, TraceMin = 1, TraceMean = 2, TraceRaw = 3, TraceFiltered = 4 };
    static constexpr int TickMs = 25;
    static constexpr int SlowSpeed = 3;

    struct StepResult {
        bool stepped = false;      // the step ran past the time base (read the sensor)
        bool passComplete = false; // it lay past the end of a single pass
    };

    // The legend as the step leaves it: swatch colours (COLORREF) and captions. With no
    // filters the raw entry is left as it is (rawText empty).
    struct Legend {
        long filteredSwatch = 0;
        long rawSwatch = 0;
        QString filteredText;
        bool hideShown = false;         // "Hide:" and its check box
        std::optional<QString> rawText; // shown with this caption
        bool operator==(const Legend&) const = default;
    };

    explicit StripChartSteps(ChartControl& chart);

    // ---- Set-up at load -------------------------------------------------------------------
    // Zoom limit in sensor counts (preference 49).
    void setZoomLimit(double counts) { zoomLimit_ = counts; }
    double ZoomLimit() const { return zoomLimit_; }
    // The stored limits (preferences 38 and 39, sensor counts) in the user's unit, brought
    // inside the sensor's Min and Max Range; a pair left without a span (minimum not below
    // maximum) becomes the sensor's Min and Max Range.
    void LoadStoredLimits(double minCounts, double maxCounts);
    // The limits in sensor counts for the preferences; nullopt while the unit has no counts.
    std::optional<std::pair<double, double>> StoredLimitsInCounts() const;
    // No filters in use / no raw trace (a user curve): taken from the Sensor set-up at load.
    void TakeSensorFlags();
    void setNoFilters(bool on) { noFilters_ = on; }
    void setNoRaw(bool on) { noRaw_ = on; }
    bool NoFilters() const { return noFilters_; }
    bool NoRaw() const { return noRaw_; }

    // ---- Controls -------------------------------------------------------------------------
    void setHideRaw(bool on) { hideRaw_ = on; }          // chkNoUnfiltered
    void setShowStatistics(bool on) { showStats_ = on; } // chkStatistics
    void setPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }
    // Paused, or a single pass has passed its end.
    bool IsPaused() const { return paused_ || (singlePass_ && chartTime_ > sweepEnd_); }

    // Clears the counters, the statistics and the traces and starts the chart time at 0:
    // mode 0 scrolling, 1 sweeping, 2 a single sweep, -1 the current mode again.
    void RestartChart(int mode);
    // Speed list index 0 to 3 (another index changes nothing).
    void ApplyChartSpeed(int index);
    // Vertical scaling: Sensor shows the sensor's range, Manual and Automatic the stored limits.
    void SetVerticalMode(int mode);
    int VerticalModeIndex() const { return verticalMode_; }
    void SetVerticalRange(double minimum, double maximum);
    void AutoScaleVertical();
    // Zoom in and out: only in Manual and once the running average holds three readings.
    void ZoomIn();
    void ZoomOut();
    void CenterOnRunningAverage();
    // A limit edited in the range editor (already rounded to a whole count): stored and shown.
    void setStoredMinimum(double value);
    void setStoredMaximum(double value);
    double StoredMinimum() const { return vMin_; }
    double StoredMaximum() const { return vMax_; }

    void SetTraceColorsNormal();
    void SetTraceColorsNoTarget();
    void SetTraceColorsComplete();
    void SetTraceStyles();

    // ---- The step ---------------------------------------------------------------------------
    StepResult Tick(int elapsedMs);
    Legend CurrentLegend() const;

    // ---- State for the window and tests -----------------------------------------------------
    QString VerticalRangeText() const { return vRangeText_; }
    QString DataQualityText() const { return dataQualityText_; }
    double ChartTime() const { return chartTime_; }
    double SweepEnd() const { return sweepEnd_; }
    int SweepMode() const { return sweepMode_; }
    bool SinglePass() const { return singlePass_; }
    bool IsSlowSpeed() const { return slow_; }
    bool NoTarget() const { return noTarget_; }
    bool Complete() const { return complete_; }
    int32_t MillisecondAccount() const { return msAccount_; }
    int32_t StepCounter() const { return stepCounter_; }
    const clsStatistics& Statistics() const { return stats_; }
    const clsRunningAverage& RunningAverage() const { return average_; }

private:
    struct Reading {
        double filtered = 0;
        double raw = 0;
        double cycle = 0;
    };
    void setTraceColors(long filtered, long raw);
    void plotStatistics();
    void plotReadings(const Reading& r);
    void updateDataQuality(double cycle);
    double sensorMin() const;
    double sensorMax() const;
    double dcf() const;

    ChartControl& chart_;
    double vMin_ = 0;
    double vMax_ = 0;
    double chartTime_ = 0;
    double sweepEnd_ = 0;
    int sweepMode_ = 0;
    bool singlePass_ = false;
    bool paused_ = false;
    int verticalMode_ = VerticalSensor;
    bool noFilters_ = false;
    bool noTarget_ = false;
    bool complete_ = false;
    bool slow_ = false;
    bool noRaw_ = false;
    bool hideRaw_ = false;
    bool showStats_ = false;
    Reading previous_;
    bool havePrevious_ = false;
    double plotted_ = 0;
    double measurements_ = 0;
    clsStatistics stats_;
    clsRunningAverage average_;
    double zoomLimit_ = 20;
    int32_t msAccount_ = 0;
    int32_t stepCounter_ = 0;
    QString vRangeText_;
    QString dataQualityText_;
};
