/*
 * SampleSums keeps running sums of the readings. clsStatistics filters each reading before it
 * reaches add: readings are skipped after a reset, non-positive ones are counted as errors, and a
 * repeated cycle count is dropped. Every read-out gives 0 while readings are being skipped.
 */
#include "services/clsStatistics.h"

#include "platform/Numbers.h"

#include <cmath>

namespace {
constexpr double kMaxErrorCount = 9999999;
}

void SampleSums::clear() {
    sum = 0;
    sumOfSquares = 0;
    count = 0;
    maximum = 0;
    // The minimum starts high and the maximum at 0, so the first positive reading sets both.
    minimum = 1000000;
}

void SampleSums::add(double distance) {
    sum += distance;
    count += 1;
    mean = sum / count;
    sumOfSquares += distance * distance;
    // q is the count times the population variance. For readings 2 and 4: sum 6, mean 3, squares
    // 20, q = 20 − 18 = 2, sd = sqrt(2 / 2) = 1.
    const double q = sumOfSquares - mean * mean * count;
    // A single reading gives q = 0 and sd 0.
    if (count > 1 && q > 0)
        sd = std::sqrt(q / count);
    else if (q == 0)
        sd = 0;
    // A negative q comes from rounding: keep the deviation as it was.
    const float d = static_cast<float>(distance);
    if (d > maximum)
        maximum = d;
    if (d < minimum)
        minimum = d;
}

double clsStatistics::MaxDistance() const {
    return Ignoring() ? 0 : m_sums.maximum;
}
double clsStatistics::MinDistance() const {
    return Ignoring() ? 0 : m_sums.minimum;
}
double clsStatistics::AveDistance() const {
    return Ignoring() ? 0 : m_sums.mean;
}
double clsStatistics::SDDistance() const {
    return Ignoring() ? 0 : m_sums.sd;
}
double clsStatistics::Range() const {
    return Ignoring() ? 0
                      : static_cast<double>(m_sums.maximum) - static_cast<double>(m_sums.minimum);
}
double clsStatistics::NumOfSamples() const {
    return Ignoring() ? 0 : m_sums.count;
}
double clsStatistics::MinDev() const {
    return Ignoring() ? 0 : m_sums.mean - m_sums.minimum;
}
double clsStatistics::MaxDev() const {
    return Ignoring() ? 0 : m_sums.maximum - m_sums.mean;
}

double clsStatistics::MinDevPer() const {
    if (Ignoring() || m_sums.mean == 0)
        return 0;
    return (m_sums.mean - m_sums.minimum) / m_sums.mean;
}

double clsStatistics::MaxDevPer() const {
    if (Ignoring() || m_sums.mean == 0)
        return 0;
    return (m_sums.maximum - m_sums.mean) / m_sums.mean;
}

double clsStatistics::Var() const {
    if (Ignoring() || m_sums.mean == 0)
        return 0;
    return std::fabs(m_sums.sd / m_sums.mean);
}

int32_t clsStatistics::ErrCount() const {
    if (Ignoring())
        return 0;
    // The count is held as a double and handed back as a 32-bit integer through
    // Numbers::roundHalfEven.
    return static_cast<int32_t>(Numbers::roundHalfEven(m_errorCount));
}

void clsStatistics::ResetStats() {
    m_sums.clear();
    // clear() leaves the mean as it was, so it is set to 0 here.
    m_sums.mean = 0;
    m_errorCount = 0;
    // -1 means a first reading whose cycle count is 0 is not taken for a repeat.
    m_lastCycleCount = -1;
    // The skip count is refilled only while UseIgnore is on.
    if (m_useIgnore)
        m_toSkip = m_ignoreCount;
}

// Folds the history into a single reading at the current mean. The next add then averages it with
// that reading, and the error count starts over.
void clsStatistics::ResetToCurrentAverage() {
    m_sums.minimum = static_cast<float>(m_sums.mean);
    m_sums.maximum = static_cast<float>(m_sums.mean);
    m_sums.sum = m_sums.mean;
    m_sums.sumOfSquares = m_sums.mean * m_sums.mean;
    m_sums.count = 1;
    m_errorCount = 0;
}

void clsStatistics::NewSample(double CurrDistance, double CurrCycleCount) {
    // Skipped readings count neither as samples nor as errors, and they leave the last cycle count
    // unchanged.
    if (m_useIgnore && m_toSkip > 0) {
        --m_toSkip;
        return;
    }
    if (!(CurrDistance > 0)) {
        // Readings that are not positive, NaN included, raise the error count. The count stops at
        // 9999999.
        if (m_errorCount < kMaxErrorCount)
            m_errorCount += 1;
        return;
    }
    // Only a change of cycle count lets a reading in, so the same cycle polled twice is counted
    // once.
    if (CurrCycleCount == m_lastCycleCount)
        return;

    const auto asShort = Numbers::toInt16(CurrCycleCount);
    // The 16-bit value from Numbers::toInt16 is stored when it gives one; otherwise the count is
    // stored as it came.
    m_lastCycleCount = asShort ? *asShort : CurrCycleCount;
    m_sums.add(CurrDistance);
}
