#pragma once
// The statistics window's own sums and its sampling rule, free of widgets. A poll with no
// target counts as an error (every poll, not every measurement); a reading is taken only when
// the sensor's cycle count has moved on; in the limited mode readings stop at the sample limit.
// Minimum and maximum are kept in single precision, as the read-outs show them.
#include "services/clsStatistics.h"

#include <cstdint>

class StatisticsSampler {
public:
    static constexpr double MaxErrorCount = 9999999;

    enum class Poll {
        Paused,       // nothing polled
        NoTarget,     // counted as an error
        NotNew,       // same cycle count as the last reading taken
        LimitReached, // new, but the limited mode has its readings
        Taken,
    };

    // One poll of the filtered distance and the cycle count.
    Poll Sample(double distance, double cycleCount);

    // Sums, counts and extremes cleared, the last cycle count forgotten (-1): the reading
    // present now is taken at the next poll. Mean and deviation keep their values.
    void ClearAccumulators();
    // Cleared, and the reading present now (its cycle count) is not taken.
    void Reset(double currentCycleCount);

    bool Paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    bool Limited() const { return limited_; }
    void setLimited(bool limited) { limited_ = limited; }
    int32_t SampleLimit() const { return sampleLimit_; }
    void setSampleLimit(int32_t limit) { sampleLimit_ = limit; }

    double Count() const { return sums_.count; }
    double ErrorCount() const { return errorCount_; }
    double Mean() const { return sums_.mean; }
    double StdDev() const { return sums_.sd; }
    float Minimum() const { return sums_.minimum; }
    float Maximum() const { return sums_.maximum; }
    int16_t LastCycleCount() const { return lastCycleCount_; }
    // Maximum - minimum in single precision.
    float Range() const { return sums_.maximum - sums_.minimum; }

    // Where the marker of the current reading stands across the distribution picture, 0 (left
    // edge) to 1 (right edge), from z = (distance - mean) / deviation in steps of 1/100; the
    // deviation must be above 0.
    static double MarkerFraction(double distance, double mean, double deviation);

private:
    SampleSums sums_;
    double errorCount_ = 0;
    int16_t lastCycleCount_ = -1;
    int32_t sampleLimit_ = 12;
    bool paused_ = false;
    bool limited_ = false;
};
