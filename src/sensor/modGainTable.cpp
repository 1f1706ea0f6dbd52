/*
 * Builds the global gain table from seven fixed profiles, each holding the six presets that one
 * group of model indexes shares. LoadGainTable first resizes the table to one default row per
 * model and then writes every row through SetGainTableEntry, whose bounds check depends on that
 * resize having run. Every written entry gets ending gain limit Minus0dB; only the other five
 * fields come from a profile.
 */
#include "sensor/modGainTable.h"

#include "sensor/modEnums.h"
#include "sensor/modModelModule.h"

#include <initializer_list>

// Empty until LoadGainTable runs, so indexing a row before then is out of range.
GainTable gGainTable;

namespace modGainTable {
namespace {

// One preset's values in the order SetGainTableEntry takes them after the ending gain limit;
// startingGain is a StartingGainOption list value.
struct Preset {
    uint8_t startingGain;
    int16_t ringDown, baseStep, increment, pulses;
};
using Profile = std::array<Preset, GainPresetsPerModel>;

// Profiles in preset order: Free Air Lo, Med, Hi, Stilling Tube Lo, Med, Hi.
constexpr Profile kProfileA{{{0, 1280, 192, 128, 10},
                             {0, 1280, 147, 88, 10},
                             {2, 1280, 128, 64, 10},
                             {0, 1280, 1440, 0, 10},
                             {0, 1280, 960, 0, 10},
                             {2, 1280, 720, 0, 10}}};
// In every profile the three Stilling Tube presets have an increment of 0 and the three Free Air
// presets a non-zero one.
constexpr Profile kProfileB{{{3, 561, 200, 40, 10},
                             {3, 561, 64, 24, 10},
                             {3, 561, 64, 16, 10},
                             {3, 561, 590, 0, 10},
                             {3, 561, 295, 0, 10},
                             {4, 561, 218, 0, 10}}};
constexpr Profile kProfileC{{{0, 1625, 296, 160, 16},
                             {0, 1625, 296, 89, 16},
                             {2, 1625, 222, 74, 16},
                             {0, 1625, 5908, 0, 16},
                             {0, 1625, 2954, 0, 16},
                             {2, 1625, 1477, 0, 16}}};
constexpr Profile kProfileD{{{0, 1034, 222, 148, 20},
                             {0, 1034, 222, 89, 20},
                             {2, 1034, 222, 40, 20},
                             {0, 3548, 2661, 0, 20},
                             {0, 2661, 1774, 0, 20},
                             {2, 1774, 887, 0, 20}}};
constexpr Profile kProfileE{{{0, 886, 148, 130, 20},
                             {0, 886, 148, 74, 20},
                             {2, 886, 148, 35, 20},
                             {0, 3548, 2661, 0, 20},
                             {0, 2661, 1774, 0, 20},
                             {2, 1774, 887, 0, 20}}};
constexpr Profile kProfileF{{{0, 1478, 400, 240, 16},
                             {0, 1478, 296, 174, 16},
                             {0, 1478, 222, 125, 16},
                             {0, 4000, 4000, 0, 16},
                             {0, 3500, 3500, 0, 16},
                             {0, 2500, 2500, 0, 16}}};
constexpr Profile kProfileG{{{0, 296, 74, 100, 16},
                             {0, 296, 74, 74, 16},
                             {2, 296, 74, 50, 16},
                             {0, 2000, 2661, 0, 16},
                             {0, 1200, 1774, 0, 16},
                             {2, 500, 887, 0, 16}}};

// Writes all six presets of the profile into each listed model index; SetGainTableEntry rejects an
// index outside the table, and fill ignores that result, so such an index is skipped without
// notice.
void fill(std::initializer_list<short> models, const Profile& profile) {
    for (short model : models)
        for (short p = 0; p < GainPresetsPerModel; ++p) {
            const Preset& s = profile[static_cast<size_t>(p)];
            SetGainTableEntry(model, p, EndingGainLimitOption::Minus0dB, s.startingGain, s.ringDown,
                              s.baseStep, s.increment, s.pulses);
        }
}

} // namespace

void LoadGainTable() {
    // Replaces any earlier contents with ModelCount default entries, so a reload starts from zeros
    // and indexes 0 to 24 become writable.
    gGainTable.assign(modModelModule::ModelCount, {});
    // The seven lists together name each model index from 0 to 24 exactly once, so every row is
    // filled; an index left out of all of them would stay all zeros.
    fill({0, 4, 9, 12, 14, 16, 20, 21, 22, 23}, kProfileA);
    fill({1, 13}, kProfileB);
    fill({2, 5, 10, 17}, kProfileC);
    fill({3, 7, 11, 15}, kProfileD);
    fill({6, 18}, kProfileE);
    fill({8, 19}, kProfileF);
    fill({24}, kProfileG);
}

bool SetGainTableEntry(short modelIndex, short preset, uint8_t endingGainLimit,
                       uint8_t startingGain, int16_t ringDownDelay, int16_t baseStep,
                       int16_t stepIncrement, int16_t transmitPulses) {
    // Checks the row against the table's current size rather than ModelCount, so every call before
    // LoadGainTable returns false.
    if (modelIndex < 0 || static_cast<size_t>(modelIndex) >= gGainTable.size() || preset < 0 ||
        preset >= GainPresetsPerModel)
        return false;
    GainTableEntry& e = gGainTable[static_cast<size_t>(modelIndex)][static_cast<size_t>(preset)];
    // The arguments arrive with the ending limit before the starting gain, but each one is stored
    // in its own field.
    e.StartingGain = startingGain;
    e.EndingGainLimit = endingGainLimit;
    e.RingDownDelay = ringDownDelay;
    e.BaseStep = baseStep;
    e.StepIncrement = stepIncrement;
    e.TransmitPulses = transmitPulses;
    return true;
}

} // namespace modGainTable
