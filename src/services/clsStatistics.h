#pragma once
// Running statistics of live distance readings: count, mean, population standard deviation,
// extremes and a count of readings without a target. A reading is taken only when the sensor's
// cycle count has moved on; after each reset a number of readings can be skipped.
#include <cstdint>

// Sum, sum of squares, count, mean and population standard deviation of the readings taken, with
// their extremes in single precision, as every statistics read-out shows them. Shared by this
// class and the statistics window's sampler.
struct SampleSums {
    double sum = 0;
    double sumOfSquares = 0;
    double count = 0;
    double mean = 0;
    double sd = 0;
    float maximum = 0;
    float minimum = 1000000;
    // Sums, count and extremes cleared; mean and deviation keep their values until the next add.
    void clear();
    void add(double distance);
};

class clsStatistics {
public:
    // Every statistic reads 0 while the object is ignoring readings after a reset.
    double MaxDistance() const;
    double MinDistance() const;
    double AveDistance() const;
    double SDDistance() const;
    double Range() const;
    double NumOfSamples() const;
    double MinDev() const;
    double MaxDev() const;
    // Fractions of the mean (not per cent); 0 when the mean is 0.
    double MinDevPer() const;
    double MaxDevPer() const;
    double Var() const;
    int32_t ErrCount() const;

    bool UseIgnore() const { return m_useIgnore; }
    void UseIgnore(bool value) { m_useIgnore = value; }
    int16_t IgnoreCount() const { return m_ignoreCount; }
    void IgnoreCount(int16_t value) { m_ignoreCount = value; }
    bool Ignoring() const { return m_useIgnore && m_toSkip > 0; }

    void ResetStats();
    void ResetToCurrentAverage();
    void NewSample(double CurrDistance, double CurrCycleCount);

private:
    // Every figure 0 until the first reset, the minimum included.
    SampleSums m_sums{.minimum = 0};
    double m_errorCount = 0;
    // 16-bit in the sensor's terms; kept as a double so an out-of-range count cannot overflow.
    double m_lastCycleCount = 0;
    int16_t m_ignoreCount = 0;
    bool m_useIgnore = false;
    int16_t m_toSkip = 0;
};
