#include "services/clsStatistics.h"

#include "platform/Numbers.h"

#include <cmath>

namespace {
constexpr double kMaxErrorCount = 9999999;
}

double clsStatistics::MaxDistance() const {
    return Ignoring() ? 0 : m_maximum;
}
double clsStatistics::MinDistance() const {
    return Ignoring() ? 0 : m_minimum;
}
double clsStatistics::AveDistance() const {
    return Ignoring() ? 0 : m_mean;
}
double clsStatistics::SDDistance() const {
    return Ignoring() ? 0 : m_sd;
}
double clsStatistics::Range() const {
    return Ignoring() ? 0 : static_cast<double>(m_maximum) - static_cast<double>(m_minimum);
}
double clsStatistics::NumOfSamples() const {
    return Ignoring() ? 0 : m_count;
}
double clsStatistics::MinDev() const {
    return Ignoring() ? 0 : m_mean - m_minimum;
}
double clsStatistics::MaxDev() const {
    return Ignoring() ? 0 : m_maximum - m_mean;
}

double clsStatistics::MinDevPer() const {
    if (Ignoring() || m_mean == 0)
        return 0;
    return (m_mean - m_minimum) / m_mean;
}

double clsStatistics::MaxDevPer() const {
    if (Ignoring() || m_mean == 0)
        return 0;
    return (m_maximum - m_mean) / m_mean;
}

double clsStatistics::Var() const {
    if (Ignoring() || m_mean == 0)
        return 0;
    return std::fabs(m_sd / m_mean);
}

int32_t clsStatistics::ErrCount() const {
    if (Ignoring())
        return 0;
    return static_cast<int32_t>(Numbers::roundHalfEven(m_errorCount));
}

void clsStatistics::ResetStats() {
    m_mean = 0;
    m_sum = 0;
    m_sumSquares = 0;
    m_count = 0;
    m_errorCount = 0;
    m_maximum = 0;
    m_minimum = 1000000;
    m_lastCycleCount = -1;
    if (m_useIgnore)
        m_toSkip = m_ignoreCount;
}

void clsStatistics::ResetToCurrentAverage() {
    m_minimum = static_cast<float>(m_mean);
    m_maximum = static_cast<float>(m_mean);
    m_sum = m_mean;
    m_sumSquares = m_mean * m_mean;
    m_count = 1;
    m_errorCount = 0;
}

void clsStatistics::NewSample(double CurrDistance, double CurrCycleCount) {
    if (m_useIgnore && m_toSkip > 0) {
        --m_toSkip;
        return;
    }
    if (!(CurrDistance > 0)) {
        if (m_errorCount < kMaxErrorCount)
            m_errorCount += 1;
        return;
    }
    if (CurrCycleCount == m_lastCycleCount)
        return;

    const auto asShort = Numbers::toInt16(CurrCycleCount);
    m_lastCycleCount = asShort ? *asShort : CurrCycleCount;
    m_sum += CurrDistance;
    m_count += 1;
    m_mean = m_sum / m_count;
    m_sumSquares += CurrDistance * CurrDistance;

    const double q = m_sumSquares - m_mean * m_mean * m_count;
    if (m_count > 1 && q > 0)
        m_sd = std::sqrt(q / m_count);
    else if (q == 0)
        m_sd = 0;
    // A negative q comes from rounding: keep the deviation as it was.

    const float d = static_cast<float>(CurrDistance);
    if (d > m_maximum)
        m_maximum = d;
    if (d < m_minimum)
        m_minimum = d;
}
