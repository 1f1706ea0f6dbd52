// The coding of the Measure dialog's two compound choices into the Workspace's parameters.
#include "dialogs/MeasurementCoding.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace {

using Writes = std::vector<std::pair<short, double>>;

// Keeps the writes in call order, so the tests check the order as well as the values. The sink
// captures this, so the Recorder must outlive it.
struct Recorder {
    Writes writes;
    MeasurementCoding::ParameterSet sink() {
        return [this](short p, double v) { writes.emplace_back(p, v); };
    }
};

// The map is copied into the getter. Any parameter not in it reads as 0.0, which makes absent
// parameters act like zeros.
MeasurementCoding::ParameterGet source(std::map<short, double> values) {
    return [values](short p) {
        const auto it = values.find(p);
        return it == values.end() ? 0.0 : it->second;
    };
}

TEST(MeasurementCoding, DecodesEveryActivationCombination) {
    // Master/slave role 0..3 (3 is none of the three), run mode 0..3, phase 0..7 (5..7 none).
    for (int role = 0; role <= 3; ++role)
        for (int runMode = 0; runMode <= 3; ++runMode)
            for (int phase = 0; phase <= 7; ++phase) {
                // Role 1 with phase 2 gives 4, role 2 with phase 4 gives 11, and role 1 with phase
                // 5 falls back to 0.
                short expected = 0; // Continuous: also run mode 2 and every unknown code
                if (role == 0 && runMode == 0)
                    expected = 12;
                else if (role == 0 && runMode == 3)
                    expected = 1;
                else if (role == 1 && phase <= 4)
                    expected = static_cast<short>(2 + phase); // the run mode plays no part
                else if (role == 2 && phase <= 4)
                    expected = static_cast<short>(7 + phase);
                EXPECT_EQ(MeasurementCoding::DecodeMeasurementActivation(
                              source({{60, role}, {16, runMode}, {61, phase}})),
                          expected)
                    << "role " << role << " run mode " << runMode << " phase " << phase;
            }
}

TEST(MeasurementCoding, EncodesEveryActivationEntryInOrder) {
    const struct {
        short entry;
        Writes writes;
    } cases[] = {
        {0, {{16, 1}, {60, 0}, {61, 0}}},
        {1, {{16, 3}, {60, 0}, {61, 0}}},
        {2, {{16, 1}, {60, 1}, {61, 0}, {12, 0}}},
        {3, {{16, 1}, {60, 1}, {61, 1}, {12, 0}}},
        {4, {{16, 1}, {60, 1}, {61, 2}, {12, 0}}},
        {5, {{16, 1}, {60, 1}, {61, 3}, {12, 0}}},
        {6, {{16, 1}, {60, 1}, {61, 4}, {12, 0}}},
        {7, {{16, 1}, {60, 2}, {61, 0}}},
        {8, {{16, 1}, {60, 2}, {61, 1}}},
        {9, {{16, 1}, {60, 2}, {61, 2}}},
        {10, {{16, 1}, {60, 2}, {61, 3}}},
        {11, {{16, 1}, {60, 2}, {61, 4}}},
        {12, {{16, 0}, {60, 0}, {61, 0}}},
        {-1, {{16, 0}, {60, 0}, {61, 0}}}, // no selection: streaming
    };
    for (const auto& c : cases) {
        Recorder r;
        MeasurementCoding::EncodeMeasurementActivation(c.entry, r.sink());
        EXPECT_EQ(r.writes, c.writes) << "entry " << c.entry;
        // Entries 2 to 11, the master and slave entries, count as SYNC. Start on Poll, Continuous,
        // streaming and -1 do not.
        const bool sync = c.entry >= 2 && c.entry <= 11;
        EXPECT_EQ(MeasurementCoding::IsSyncActivation(c.entry), sync) << "entry " << c.entry;
        // What is written decodes to the entry again.
        std::map<short, double> written(c.writes.begin(), c.writes.end());
        // -1 writes the same as entry 12, so it decodes as 12.
        EXPECT_EQ(MeasurementCoding::DecodeMeasurementActivation(source(written)),
                  c.entry < 0 ? 12 : c.entry);
    }
}

// 13 is compensation, 1 reference target, 4 self-heating and 14 the offset. Compensation other
// than 1 gives None. A reference target of 1 gives 4 whatever the self-heating. Otherwise
// self-heating 1 gives 3 when the offset is non-zero (even -20.5) and 2 when it is zero.
// Self-heating 0 gives 1. Any 2 gives None.
TEST(MeasurementCoding, DecodesTemperatureCompensation) {
    const struct {
        double tempComp, refTarget, selfHeat, offset;
        short entry;
    } cases[] = {
        {0, 0, 0, 0, 0},   {0, 1, 0, 0, 0}, // reference target without compensation: None
        {0, 0, 1, 2.5, 0}, {1, 1, 0, 0, 4}, {1, 1, 1, 2.5, 4}, {1, 0, 0, 0, 1},
        {1, 0, 0, 2.5, 1}, {1, 0, 1, 0, 2}, {1, 0, 1, 2.5, 3}, {1, 0, 1, -20.5, 3},
        {1, 0, 2, 0, 0},   {1, 2, 0, 0, 0}, {2, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeasurementCoding::DecodeTemperatureCompensation(source(
                      {{13, c.tempComp}, {1, c.refTarget}, {4, c.selfHeat}, {14, c.offset}})),
                  c.entry)
            << c.tempComp << "/" << c.refTarget << "/" << c.selfHeat << "/" << c.offset;
}

// 6 gets 4 when averaging is on and 0 when off. Only entries 2 and 3 write 14, and they write it
// first. Entry 3 skips 14 when there is no Body Rise.
TEST(MeasurementCoding, EncodesTemperatureCompensationInOrder) {
    const struct {
        short entry;
        std::optional<double> bodyRise;
        bool averaging;
        Writes writes;
    } cases[] = {
        {0, 2.5, false, {{13, 0}, {4, 0}, {1, 0}, {6, 0}}}, // 14 left as it is
        {1, 2.5, true, {{13, 1}, {4, 0}, {1, 0}, {6, 4}}},
        {2, 7.0, true, {{14, 0}, {13, 1}, {4, 1}, {1, 0}, {6, 4}}}, // 0 whatever the box
        {3, 2.5, false, {{14, 2.5}, {13, 1}, {4, 1}, {1, 0}, {6, 0}}},
        {3, std::nullopt, false, {{13, 1}, {4, 1}, {1, 0}, {6, 0}}}, // box as it was given
        {4, 2.5, true, {{13, 1}, {4, 0}, {1, 1}, {6, 4}}},
        {-1, 2.5, true, {{6, 4}}}, // no selection: the averaging alone
    };
    for (const auto& c : cases) {
        Recorder r;
        MeasurementCoding::EncodeTemperatureCompensation(c.entry, c.bodyRise, c.averaging,
                                                         r.sink());
        EXPECT_EQ(r.writes, c.writes) << "entry " << c.entry;
    }
}

} // namespace
