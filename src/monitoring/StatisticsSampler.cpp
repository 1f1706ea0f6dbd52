/*
 * Keeps the statistics window's running sums and decides, poll by poll, whether a reading is
 * taken. Sample() filters by pause, target, cycle count and limit in that order; Reset() and
 * ClearAccumulators() differ only in which cycle count counts as already seen.
 */
#include "monitoring/StatisticsSampler.h"

#include "platform/Numbers.h"

StatisticsSampler::Poll StatisticsSampler::Sample(double distance, double cycleCount) {
    if (paused_)
        return Poll::Paused;
    if (!(distance > 0)) {
        if (errorCount_ < MaxErrorCount)
            errorCount_ += 1;
        return Poll::NoTarget;
    }
    if (cycleCount == lastCycleCount_)
        return Poll::NotNew;
    // Stored before the limit check, so a reading refused at the limit is not offered again; a
    // cycle count with no 16-bit value stores -1.
    lastCycleCount_ = Numbers::toInt16(cycleCount).value_or(-1);
    if (limited_ && sums_.count >= sampleLimit_)
        return Poll::LimitReached;

    sums_.add(distance);
    return Poll::Taken;
}

void StatisticsSampler::ClearAccumulators() {
    sums_.clear();
    errorCount_ = 0;
    lastCycleCount_ = -1;
}

void StatisticsSampler::Reset(double currentCycleCount) {
    ClearAccumulators();
    lastCycleCount_ = Numbers::toInt16(currentCycleCount).value_or(-1);
}

double StatisticsSampler::MarkerFraction(double distance, double mean, double deviation) {
    if (distance == mean)
        return 0.5;
    // Example: mean 10, deviation 2, distance 13 gives z = 1.5, then (4.5 / 6) * 100 = 75, so
    // 0.75.
    const double z = (distance - mean) / deviation;
    if (z > 3)
        return 1;
    if (z < -3)
        return 0;
    return Numbers::roundHalfEven((z + 3) / 6 * 100) / 100;
}
