/*
 * Runs the strip chart one timed step at a time: Tick() consumes milliseconds, reads the live
 * sensor values, feeds the statistics and running average and plots onto the ChartControl. Set-up
 * calls (LoadStoredLimits, TakeSensorFlags, ApplyChartSpeed, SetVerticalMode) should precede
 * RestartChart, which resets the counters and applies the sweep mode and range. Zoom, centre and
 * automatic scaling all rewrite vMin_ and vMax_ and finish through SetVerticalRange, which also
 * rebuilds the range caption. A missing sensor set-up or preferences object reads as zeros rather
 * than failing.
 */
#include "monitoring/StripChartSteps.h"

#include "monitoring/LiveFormats.h"
#include "platform/Numbers.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modEnums.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/Colors.h"

#include <cmath>

namespace {

constexpr short kMinRange = 31;
constexpr short kMaxRange = 32;
constexpr short kLiveDistance = 77;
constexpr short kCycleCount = 80;
constexpr short kUnfilteredDistance = 85;
constexpr short kTempComp = 13;
constexpr short kOutputLimitingMode = 23;
constexpr short kEliminationMode = 24;
constexpr short kFilteringMode = 25;
constexpr short kUserCurveFlag = 115;
constexpr long kRed = 0x0000FF;
constexpr int kGridLines = 9;
// Spans of the four speeds in chart time (tenths of a second; ten divisions).
constexpr double kSpans[] = {50, 100, 500, 6000};

// Preference value, or 0 when no preferences object exists.
long pref(short n) {
    return gPreferences ? long(gPreferences->LongParameter(n)) : 0L;
}

// Sensor set-up parameter, or 0 when no set-up is loaded.
double sensorParameter(short n) {
    return gSensorSetup ? gSensorSetup->Parameter(n) : 0;
}

// Falls back to a default-constructed clsUnits held for the program's lifetime when no global
// units object exists.
const clsUnits& units() {
    static const clsUnits fallback;
    return gUnits ? *gUnits : fallback;
}

// Rounds to the decimals of the current distance display format, so stored limits match what the
// user sees.
double rounded(double value) {
    return LiveFormats::roundedTo(value, LiveFormats::distanceFormat());
}

} // namespace

StripChartSteps::StripChartSteps(ChartControl& chart) : chart_(chart) {
    average_.MaxSamples(5);
    stats_.ResetStats();
}

double StripChartSteps::sensorMin() const {
    return sensorParameter(kMinRange);
}
double StripChartSteps::sensorMax() const {
    return sensorParameter(kMaxRange);
}
double StripChartSteps::dcf() const {
    return gSensorSetup ? gSensorSetup->GetDCF() : 0;
}

// ---- Set-up ------------------------------------------------------------------------------

void StripChartSteps::LoadStoredLimits(double minCounts, double maxCounts) {
    // Counts times the distance conversion factor give the user's unit; e.g. factor 0.5 turns 4
    // and 100 counts into 2 and 50.
    vMin_ = minCounts * dcf();
    vMax_ = maxCounts * dcf();
    if (vMin_ < sensorMin())
        vMin_ = sensorMin();
    if (vMax_ > sensorMax())
        vMax_ = sensorMax();
    // Stored limits both below this sensor's Min Range (the default 4 and 100 counts, on every
    // model) or both above its Max Range leave no span once brought inside: the chart refuses
    // such a pair and the range editor could only mend it maximum first, so the sensor's own
    // range stands in for it.
    if (!(vMin_ < vMax_)) {
        vMin_ = sensorMin();
        vMax_ = sensorMax();
    }
}

std::optional<std::pair<double, double>> StripChartSteps::StoredLimitsInCounts() const {
    const double f = dcf();
    // Also refuses a NaN factor, since the comparison is false for it as well as for zero or
    // negative.
    if (!(f > 0))
        return std::nullopt;
    return std::make_pair(vMin_ / f, vMax_ / f);
}

void StripChartSteps::TakeSensorFlags() {
    const auto is = [](short n, int option) { return sensorParameter(n) == option; };
    // True only when all four parameters hold their None or Disabled option.
    noFilters_ = is(kEliminationMode, EliminationModeOption::None) &&
                 is(kFilteringMode, FilteringModeOption::None) &&
                 is(kOutputLimitingMode, OutputLimitingModeOption::None) &&
                 is(kTempComp, DisabledEnabledOption::Disabled);
    noRaw_ = sensorParameter(kUserCurveFlag) != 0;
}

// ---- Restart, speed, vertical scaling -------------------------------------------------------

void StripChartSteps::RestartChart(int mode) {
    plotted_ = 0;
    measurements_ = 0;
    havePrevious_ = false;
    stats_.ResetStats();
    average_.ResetStats();
    chart_.Clear();
    // Mode -1, like any unlisted value, keeps the current sweep mode and single-pass flag.
    switch (mode) {
    case 0:
        sweepMode_ = 0;
        singlePass_ = false;
        break;
    case 1:
        sweepMode_ = 1;
        singlePass_ = false;
        break;
    case 2:
        sweepMode_ = 1;
        singlePass_ = true;
        break;
    default:
        break;
    }
    chart_.setSweepMode(sweepMode_);
    // Sensor scaling ignores the stored limits; Manual and Automatic restart on them.
    const bool sensor = verticalMode_ == VerticalSensor;
    const double low = sensor ? sensorMin() : vMin_;
    const double high = sensor ? sensorMax() : vMax_;
    chart_.setRange(low, high);
    chart_.setRange2(low, high);
    chart_.setGridLines(kGridLines);
    chart_.Redraw();
    chartTime_ = 0;
    // Read after the span is set, so a single pass ends one full chart width after time 0.
    sweepEnd_ = chart_.Span();
}

void StripChartSteps::ApplyChartSpeed(int index) {
    if (index < 0 || index > 3)
        return;
    chart_.setSpan(kSpans[index]);
    // Only the slowest span (index 3) turns on the every-tenth-unit plotting in Tick.
    slow_ = index == SlowSpeed;
}

void StripChartSteps::SetVerticalMode(int mode) {
    verticalMode_ = mode;
    if (mode == VerticalSensor)
        SetVerticalRange(sensorMin(), sensorMax());
    else
        SetVerticalRange(vMin_, vMax_);
}

void StripChartSteps::SetVerticalRange(double minimum, double maximum) {
    const short unit = LiveFormats::distanceUnit();
    vRangeText_ = LiveFormats::format(maximum - minimum, units().DistanceFormatString(unit)) +
                  QLatin1Char(' ') + units().DistanceUnitsAbr(unit);
    chart_.setRange(minimum, maximum);
    chart_.setRange2(minimum, maximum);
    chart_.Redraw();
}

void StripChartSteps::AutoScaleVertical() {
    const double m = stats_.MinDistance();
    const double M = stats_.MaxDistance();
    const double a = rounded(stats_.AveDistance());
    double low = 0;
    double high = 0;
    // Spread compared in counts: below the zoom limit the window is the average plus or minus the
    // zoom limit, otherwise the observed extremes widened by a quarter of the spread each side.
    // Example with factor 1 and limit 20: extremes 10 and 14, average 12, gives -8 to 32.
    if ((M - m) / dcf() < zoomLimit_) {
        low = a - dcf() * zoomLimit_;
        high = a + dcf() * zoomLimit_;
    } else {
        low = m - (M - m) / 4;
        high = M + (M - m) / 4;
    }
    // Keeps that half-width but recentres it on the rounded average; extremes 0 and 40 with
    // average 25 give -10..50, half 30, so -5..55.
    const double half = (high - low) / 2;
    vMax_ = rounded(a + half);
    vMin_ = rounded(a - half);
    SetVerticalRange(vMin_, vMax_);
}

void StripChartSteps::ZoomIn() {
    if (average_.NummberOfSamples() <= 2 || verticalMode_ != VerticalManual)
        return;
    // Halves the span about its centre; e.g. 0..100 becomes 25..75, refused if the new span in
    // counts falls below the zoom limit.
    const double c = rounded((vMax_ + vMin_) / 2);
    const double q = rounded((vMax_ - vMin_) / 4);
    const double low = c - q;
    const double high = c + q;
    if ((high - low) / dcf() < zoomLimit_)
        return;
    vMin_ = low;
    vMax_ = high;
    SetVerticalRange(vMin_, vMax_);
}

void StripChartSteps::ZoomOut() {
    if (average_.NummberOfSamples() <= 2 || verticalMode_ != VerticalManual)
        return;
    // Doubles the span about its centre, clipped at 0; e.g. 25..75 becomes 0..100, and 0..100
    // becomes -50..150, clipped to 0..150.
    const double c = rounded((vMax_ + vMin_) / 2);
    const double s = rounded(vMax_ - vMin_);
    vMax_ = c + s;
    vMin_ = c - s;
    if (vMin_ < 0)
        vMin_ = 0;
    SetVerticalRange(vMin_, vMax_);
}

void StripChartSteps::CenterOnRunningAverage() {
    // Keeps the current span; if centring would go below 0, the window is shifted up to start at 0
    // instead.
    const double s = vMax_ - vMin_;
    double low = average_.AveDistance() - s / 2;
    double high = average_.AveDistance() + s / 2;
    if (low < 0) {
        low = 0;
        high = s;
    }
    vMin_ = rounded(low);
    vMax_ = rounded(high);
    SetVerticalRange(vMin_, vMax_);
}

void StripChartSteps::setStoredMinimum(double value) {
    vMin_ = value;
    SetVerticalRange(vMin_, vMax_);
}

void StripChartSteps::setStoredMaximum(double value) {
    vMax_ = value;
    SetVerticalRange(vMin_, vMax_);
}

// ---- Trace colours and styles ---------------------------------------------------------------

void StripChartSteps::setTraceColors(long filtered, long raw) {
    // The chart applies colour to the selected trace, so each trace is selected before its colour
    // is set; the three statistics traces are always drawn in kRed, and the raw trace is left
    // selected.
    for (int t : {TraceMax, TraceMin, TraceMean}) {
        chart_.setCurrentTrace(t);
        chart_.setTraceColor(Colors::fromColorRef(kRed));
    }
    chart_.setCurrentTrace(TraceFiltered);
    chart_.setTraceColor(Colors::fromColorRef(filtered));
    chart_.setCurrentTrace(TraceRaw);
    chart_.setTraceColor(Colors::fromColorRef(raw));
}

void StripChartSteps::SetTraceColorsNormal() {
    setTraceColors(pref(Pref::StripChartColorFilteredDraw),
                   pref(Pref::StripChartColorUnfilteredDraw));
}

void StripChartSteps::SetTraceColorsNoTarget() {
    setTraceColors(pref(Pref::StripChartColorFilteredNoEcho),
                   pref(Pref::StripChartColorUnfilteredNoEcho));
}

void StripChartSteps::SetTraceColorsComplete() {
    setTraceColors(pref(Pref::StripChartColorFilteredDone),
                   pref(Pref::StripChartColorUnfilteredDone));
}

void StripChartSteps::SetTraceStyles() {
    for (int t : {TraceMax, TraceMin, TraceMean}) {
        chart_.setCurrentTrace(t);
        chart_.setTraceStyle(1);
    }
    for (int t : {TraceFiltered, TraceRaw}) {
        chart_.setCurrentTrace(t);
        chart_.setTraceStyle(3);
    }
}

// ---- The step -----------------------------------------------------------------------------

StripChartSteps::StepResult StripChartSteps::Tick(int elapsedMs) {
    StepResult result;
    // Time base: at most one step a tick; a late tick leaves its surplus in the account.
    msAccount_ += elapsedMs;
    // Example: ticks of 60 then 25 ms each give one step, the account going 60 to 35, then 60 to
    // 35 again; a pause still drains the account.
    if (msAccount_ < TickMs)
        return result;
    msAccount_ -= TickMs;
    if (paused_)
        return result;
    chartTime_ += 0.25;
    bool autoScale = false;
    // Reaches 24 on every sixth step and goes back to 0, so automatic scaling runs once in six
    // steps; complete_ here still holds the previous step's value.
    stepCounter_ += 4;
    if (stepCounter_ > 20) {
        stepCounter_ = 0;
        autoScale = verticalMode_ == VerticalAutomatic && !complete_;
    }
    // The slow speed plots five steps in forty: chart times 10k - 0.5 to 10k + 0.5.
    if (slow_ && std::fmod(Numbers::roundHalfEven(chartTime_), 10.0) != 0)
        return result;

    result.stepped = true;
    const Reading now{sensorParameter(kLiveDistance), sensorParameter(kUnfilteredDistance),
                      sensorParameter(kCycleCount)};
    // A raw distance of exactly 0 is taken as no target.
    const bool target = now.raw != 0;
    const bool pastEnd = singlePass_ && chartTime_ > sweepEnd_;
    noTarget_ = !target;
    complete_ = pastEnd;
    result.passComplete = pastEnd;
    if (!pastEnd) {
        if (target) {
            SetTraceColorsNormal();
            // The statistics follow the trace the user sees: filtered when there is no raw trace
            // or it is hidden, raw otherwise.
            const double fed = noRaw_ || hideRaw_ ? now.filtered : now.raw;
            stats_.NewSample(fed, now.cycle);
            average_.NewSample(fed);
        } else {
            SetTraceColorsNoTarget();
        }
        // Statistics wait for one plotted reading, so the first step after a restart draws no
        // statistics points.
        if (showStats_ && havePrevious_)
            plotStatistics();
        if (!target && havePrevious_) {
            // Previous readings are replotted at the new chart time and previous_ is left
            // unchanged, so data quality is not updated until a target returns.
            plotReadings(previous_); // held while no target is seen
        } else {
            plotReadings(now);
            if (havePrevious_)
                updateDataQuality(now.cycle);
            previous_ = now;
            havePrevious_ = true;
        }
    } else if (target) {
        SetTraceColorsComplete();
    }
    if (autoScale)
        AutoScaleVertical();
    return result;
}

void StripChartSteps::plotStatistics() {
    const short decimals = units().DistanceDecimalPlaces(LiveFormats::distanceUnit());
    chart_.AddPoint(Numbers::roundHalfEven(stats_.AveDistance(), decimals), chartTime_, TraceMean);
    chart_.AddPoint(Numbers::roundHalfEven(stats_.MinDistance(), decimals), chartTime_, TraceMin);
    chart_.AddPoint(Numbers::roundHalfEven(stats_.MaxDistance(), decimals), chartTime_, TraceMax);
}

void StripChartSteps::plotReadings(const Reading& r) {
    if (noRaw_) {
        chart_.AddPoint(r.filtered, chartTime_, TraceFiltered);
    } else if (noFilters_) {
        chart_.AddPoint(r.raw, chartTime_, TraceRaw);
    } else {
        if (!hideRaw_)
            chart_.AddPoint(r.raw, chartTime_, TraceRaw);
        chart_.AddPoint(r.filtered, chartTime_, TraceFiltered);
    }
}

void StripChartSteps::updateDataQuality(double cycle) {
    const double c = cycle;
    const double p = previous_.cycle;
    if (c == p)
        return;
    // The cycle count wraps at 256: from 250 to 3 the increment is 3 + 256 - 250 = 9.
    const int16_t increment = int16_t(c > p ? c - p : c + 256 - p);
    plotted_ += 1;
    // Example: cycles 10, 12, 15 give 1 of 1 (100%), then 2 of 1 + 3 = 4 (50%).
    if (plotted_ == 1)
        measurements_ = 1;
    else
        measurements_ += increment;
    dataQualityText_ =
        Numbers::fixedText(Numbers::roundHalfEven(plotted_ / measurements_ * 100), 0) +
        QStringLiteral("% of Data Charted");
}

StripChartSteps::Legend StripChartSteps::CurrentLegend() const {
    Legend l;
    // No target takes precedence over a completed pass for the swatch colours.
    if (noTarget_) {
        l.filteredSwatch = pref(Pref::StripChartColorFilteredNoEcho);
        l.rawSwatch = pref(Pref::StripChartColorUnfilteredNoEcho);
    } else if (complete_) {
        l.filteredSwatch = pref(Pref::StripChartColorFilteredDone);
        l.rawSwatch = pref(Pref::StripChartColorUnfilteredDone);
    } else {
        l.filteredSwatch = pref(Pref::StripChartColorFilteredDraw);
        l.rawSwatch = pref(Pref::StripChartColorUnfilteredDraw);
    }
    // Returns early with hideShown false and rawText empty, leaving the raw entry untouched.
    if (noFilters_) {
        l.filteredText = QStringLiteral("Filtered Data - No Filters Used");
        return l;
    }
    const QString state = noTarget_   ? QStringLiteral(" - No Target")
                          : complete_ ? QStringLiteral(" - Complete")
                                      : QString();
    l.filteredText = QStringLiteral("Filtered Data") + state;
    l.hideShown = true;
    if (!noRaw_)
        l.rawText = QStringLiteral("Raw Data") + state;
    return l;
}
