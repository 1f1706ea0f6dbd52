#pragma once
// A smoothed average of the positive readings: the first MaxSamples + 1 readings are averaged
// evenly, after that each new reading weighs 1 / (MaxSamples + 1) against the average so far.
#include <cstdint>

class clsRunningAverage {
public:
    double AveDistance() const { return m_average; }
    int16_t NummberOfSamples() const { return m_count; }
    void MaxSamples(int16_t value) { m_maxSamples = value; }

    void ResetStats();
    void NewSample(double CurrDistance);

private:
    double m_average = 0;
    int16_t m_count = 0;
    int16_t m_maxSamples = 0;
};
