#include "services/clsRunningAverage.h"
#include "services/clsStatistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Two-pass statistics of a sequence, the reference for the running sums.
struct Reference {
    double mean = 0, sd = 0;
    float minimum = 0, maximum = 0;
};

Reference reference(const std::vector<double>& values) {
    Reference r;
    double sum = 0;
    for (double v : values)
        sum += v;
    r.mean = sum / values.size();
    double squares = 0;
    for (double v : values)
        squares += (v - r.mean) * (v - r.mean);
    r.sd = std::sqrt(squares / values.size());
    r.minimum = static_cast<float>(*std::min_element(values.begin(), values.end()));
    r.maximum = static_cast<float>(*std::max_element(values.begin(), values.end()));
    return r;
}

void feed(clsStatistics& s, const std::vector<double>& values, int firstCycle = 1) {
    int cycle = firstCycle;
    for (double v : values)
        s.NewSample(v, cycle++ % 256);
}

} // namespace

TEST(Statistics, ThreeReadings) {
    clsStatistics s;
    s.ResetStats();
    feed(s, {10, 12, 14});
    EXPECT_EQ(s.NumOfSamples(), 3);
    EXPECT_DOUBLE_EQ(s.AveDistance(), 12);
    EXPECT_DOUBLE_EQ(s.SDDistance(), std::sqrt(8.0 / 3));
    EXPECT_EQ(s.MinDistance(), 10);
    EXPECT_EQ(s.MaxDistance(), 14);
    EXPECT_EQ(s.Range(), 4);
    EXPECT_DOUBLE_EQ(s.MinDev(), 2);
    EXPECT_DOUBLE_EQ(s.MaxDev(), 2);
    EXPECT_DOUBLE_EQ(s.MinDevPer(), 1.0 / 6);
    EXPECT_DOUBLE_EQ(s.MaxDevPer(), 1.0 / 6);
    EXPECT_DOUBLE_EQ(s.Var(), std::sqrt(8.0 / 3) / 12);
    EXPECT_EQ(s.ErrCount(), 0);
}

TEST(Statistics, AgreesWithTwoPassComputation) {
    const std::vector<std::vector<double>> sequences = {
        {5},
        {1.25, 1.25, 1.25, 1.25},
        {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7},
        {1234.567, 1234.568, 1234.566, 1234.569, 1234.565},
        {3, 1000, 0.01, 77.7, 12.5, 999.999, 400},
    };
    for (const auto& values : sequences) {
        clsStatistics s;
        s.ResetStats();
        feed(s, values);
        const Reference r = reference(values);
        SCOPED_TRACE(values.size());
        EXPECT_EQ(s.NumOfSamples(), double(values.size()));
        EXPECT_NEAR(s.AveDistance(), r.mean, 1e-9 * std::fabs(r.mean));
        EXPECT_NEAR(s.SDDistance(), r.sd, 1e-6 * std::max(1.0, r.mean));
        // Extremes are kept in single precision.
        EXPECT_EQ(s.MinDistance(), double(r.minimum));
        EXPECT_EQ(s.MaxDistance(), double(r.maximum));
        EXPECT_EQ(s.Range(), double(r.maximum) - double(r.minimum));
    }
}

TEST(Statistics, SameCycleCountIsOneMeasurement) {
    clsStatistics s;
    s.ResetStats();
    s.NewSample(10, 7);
    s.NewSample(20, 7); // same measurement offered again
    s.NewSample(30, 8);
    s.NewSample(30, 8);
    EXPECT_EQ(s.NumOfSamples(), 2);
    EXPECT_DOUBLE_EQ(s.AveDistance(), 20);
    // After a reset the last cycle count is forgotten: the same count is taken again.
    s.ResetStats();
    s.NewSample(40, 8);
    EXPECT_EQ(s.NumOfSamples(), 1);
    EXPECT_EQ(s.SDDistance(), 0);
}

TEST(Statistics, NoTargetCountsAsErrorOnly) {
    clsStatistics s;
    s.ResetStats();
    feed(s, {10, 12});
    for (double d : {0.0, -3.0, 0.0})
        s.NewSample(d, 2); // whatever the cycle count
    s.NewSample(0, 99);
    EXPECT_EQ(s.ErrCount(), 4);
    EXPECT_EQ(s.NumOfSamples(), 2);
    EXPECT_DOUBLE_EQ(s.AveDistance(), 11);
    EXPECT_EQ(s.MinDistance(), 10);
    // The cycle count of an error offer is not remembered: 99 is still new.
    s.NewSample(14, 99);
    EXPECT_EQ(s.NumOfSamples(), 3);
    s.ResetStats();
    EXPECT_EQ(s.ErrCount(), 0);
}

TEST(Statistics, ErrorCountStopsAtItsLimit) {
    clsStatistics s;
    s.ResetStats();
    for (int i = 0; i < 10000010; ++i)
        s.NewSample(0, i);
    EXPECT_EQ(s.ErrCount(), 9999999);
}

TEST(Statistics, IgnoresReadingsAfterEachReset) {
    clsStatistics s;
    s.IgnoreCount(5);
    s.UseIgnore(true);
    s.ResetStats();
    // Five offers are dropped, a no-target offer among them; every getter reads 0 meanwhile.
    const double offers[] = {10, 0, 12, 14, 16};
    for (int i = 0; i < 5; ++i) {
        s.NewSample(offers[i], i + 1);
        if (i < 4) {
            EXPECT_TRUE(s.Ignoring());
        }
        EXPECT_EQ(s.NumOfSamples(), 0);
        EXPECT_EQ(s.MaxDistance(), 0);
        EXPECT_EQ(s.ErrCount(), 0);
        if (i < 4) {
            EXPECT_EQ(s.MinDistance(), 0); // not the reset value 1000000
        }
    }
    EXPECT_FALSE(s.Ignoring());
    EXPECT_EQ(s.MinDistance(), 1000000); // the reset value shows once skipping ends
    s.NewSample(20, 6);
    EXPECT_EQ(s.NumOfSamples(), 1);
    EXPECT_EQ(s.AveDistance(), 20);
    EXPECT_EQ(s.ErrCount(), 0);

    // Each reset re-arms the skip; with UseIgnore off nothing is skipped.
    s.ResetStats();
    EXPECT_TRUE(s.Ignoring());
    s.UseIgnore(false);
    EXPECT_FALSE(s.Ignoring());
    s.ResetStats();
    s.NewSample(30, 1);
    EXPECT_EQ(s.NumOfSamples(), 1);
}

TEST(Statistics, StandardDeviationSurvivesResetUntilNextReading) {
    clsStatistics s;
    s.ResetStats();
    feed(s, {10, 12, 14});
    s.ResetStats();
    EXPECT_DOUBLE_EQ(s.SDDistance(), std::sqrt(8.0 / 3));
    EXPECT_EQ(s.NumOfSamples(), 0);
    s.NewSample(5, 1);
    EXPECT_EQ(s.SDDistance(), 0);
}

TEST(Statistics, ResetToCurrentAverageRestartsFromTheMean) {
    clsStatistics s;
    s.ResetStats();
    feed(s, {10, 12, 14, 20}, 10); // mean 14
    s.NewSample(0, 1);
    s.ResetToCurrentAverage();
    EXPECT_EQ(s.NumOfSamples(), 1);
    EXPECT_EQ(s.AveDistance(), 14);
    EXPECT_EQ(s.MinDistance(), 14);
    EXPECT_EQ(s.MaxDistance(), 14);
    EXPECT_EQ(s.Range(), 0);
    EXPECT_EQ(s.ErrCount(), 0);
    // The last cycle count (13) is kept: the same measurement is not taken again.
    s.NewSample(99, 13);
    EXPECT_EQ(s.NumOfSamples(), 1);
    // Two readings 14 and 18 from here: mean 16, deviation 2.
    s.NewSample(18, 14);
    EXPECT_EQ(s.NumOfSamples(), 2);
    EXPECT_DOUBLE_EQ(s.AveDistance(), 16);
    EXPECT_DOUBLE_EQ(s.SDDistance(), 2);
    EXPECT_EQ(s.MinDistance(), 14);
    EXPECT_EQ(s.MaxDistance(), 18);
}

TEST(Statistics, ZeroMeanGivesZeroFractions) {
    clsStatistics s;
    s.ResetStats();
    EXPECT_EQ(s.Var(), 0);
    EXPECT_EQ(s.MinDevPer(), 0);
    EXPECT_EQ(s.MaxDevPer(), 0);
}

TEST(RunningAverage, WindowOfFive) {
    clsRunningAverage a;
    a.MaxSamples(5);
    for (int i = 0; i < 5; ++i)
        a.NewSample(6);
    EXPECT_DOUBLE_EQ(a.AveDistance(), 6);
    EXPECT_EQ(a.NummberOfSamples(), 5);
    a.NewSample(12);
    EXPECT_DOUBLE_EQ(a.AveDistance(), 7);
    EXPECT_EQ(a.NummberOfSamples(), 5);
    a.NewSample(-1);
    a.NewSample(0);
    EXPECT_DOUBLE_EQ(a.AveDistance(), 7);
    a.ResetStats();
    EXPECT_EQ(a.AveDistance(), 0);
    EXPECT_EQ(a.NummberOfSamples(), 0);
    a.NewSample(3);
    EXPECT_EQ(a.AveDistance(), 3);
}

TEST(RunningAverage, AgreesWithEvenThenWeightedAverage) {
    // The first w + 1 readings are averaged evenly; after that each one weighs 1 / (w + 1).
    // A window of 0 behaves as 1: each new reading weighs one half.
    const std::vector<double> readings = {4, 8, 15, 16, 23, 42, 7, 1, 100, 3.5, 2.25, 9};
    for (int16_t w : {0, 1, 3, 5, 20}) {
        clsRunningAverage a;
        a.MaxSamples(w);
        const int c = std::max<int>(w, 1);
        double expected = 0;
        for (size_t n = 0; n < readings.size(); ++n) {
            a.NewSample(readings[n]);
            if (n <= size_t(c)) {
                double sum = 0;
                for (size_t k = 0; k <= n; ++k)
                    sum += readings[k];
                expected = sum / double(n + 1);
            } else {
                expected = expected * c / (c + 1.0) + readings[n] / (c + 1.0);
            }
            EXPECT_NEAR(a.AveDistance(), expected, 1e-9) << "window " << w << " reading " << n;
            EXPECT_EQ(a.NummberOfSamples(), std::max<int>(1, std::min<int>(int(n) + 1, w)));
        }
    }
}
