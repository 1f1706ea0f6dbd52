/*
 * Keeps one smoothed average: NewSample folds in each positive reading, and ResetStats starts over
 * from none.
 */
#include "services/clsRunningAverage.h"

void clsRunningAverage::ResetStats() {
    m_average = 0;
    m_count = 0;
}

void clsRunningAverage::NewSample(double CurrDistance) {
    // The negated test also refuses NaN, along with zero and negative readings.
    if (!(CurrDistance > 0))
        return;
    if (m_count == 0) {
        m_average = CurrDistance;
        m_count = 1;
        return;
    }
    // With MaxSamples 2 and readings 3, 6 and 9 the average goes 3, 4.5, then (9 + 2 × 4.5) / 3 =
    // 6, and the count stays at 2.
    m_average = (CurrDistance + m_count * m_average) / (m_count + 1);
    if (m_count < m_maxSamples)
        ++m_count;
}
