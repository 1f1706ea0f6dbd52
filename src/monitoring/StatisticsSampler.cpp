#include "monitoring/StatisticsSampler.h"

#include "platform/Numbers.h"

#include <cmath>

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
    lastCycleCount_ = Numbers::toInt16(cycleCount).value_or(-1);
    if (limited_ && count_ >= sampleLimit_)
        return Poll::LimitReached;

    sum_ += distance;
    count_ += 1;
    mean_ = sum_ / count_;
    sumOfSquares_ += distance * distance;
    const double difference = sumOfSquares_ - mean_ * mean_ * count_;
    if (count_ > 1 && difference > 0)
        sd_ = std::sqrt(difference / count_);
    else if (difference == 0)
        sd_ = 0;
    // Below 0 only by rounding: the deviation keeps its value.
    const float d = static_cast<float>(distance);
    if (d > maximum_)
        maximum_ = d;
    if (d < minimum_)
        minimum_ = d;
    return Poll::Taken;
}

void StatisticsSampler::ClearAccumulators() {
    sum_ = 0;
    sumOfSquares_ = 0;
    count_ = 0;
    errorCount_ = 0;
    maximum_ = 0;
    minimum_ = 1000000;
    lastCycleCount_ = -1;
}

void StatisticsSampler::Reset(double currentCycleCount) {
    ClearAccumulators();
    lastCycleCount_ = Numbers::toInt16(currentCycleCount).value_or(-1);
}

double StatisticsSampler::MarkerFraction(double distance, double mean, double deviation) {
    if (distance == mean)
        return 0.5;
    const double z = (distance - mean) / deviation;
    if (z > 3)
        return 1;
    if (z < -3)
        return 0;
    return Numbers::roundHalfEven((z + 3) / 6 * 100) / 100;
}
