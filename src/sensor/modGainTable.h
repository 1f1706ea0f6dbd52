#pragma once
// The standard gain presets: six per model index (GainPresetOption FreeAirLo to
// StillingTubeHi). Built by LoadGainTable (the Measure dialog's load); empty before that.
#include <array>
#include <cstdint>
#include <vector>

struct GainTableEntry {
    uint8_t StartingGain = 0;    // list value of parameter 63
    uint8_t EndingGainLimit = 0; // list value of parameter 64
    int16_t RingDownDelay = 0;   // parameter 65 as the register holds it
    int16_t BaseStep = 0;        // parameter 66
    int16_t StepIncrement = 0;   // parameter 67
    int16_t TransmitPulses = 0;  // parameter 30

    friend bool operator==(const GainTableEntry&, const GainTableEntry&) = default;
};

constexpr int GainPresetsPerModel = 6;

// gGainTable[model index][preset]; 25 x 6 after LoadGainTable.
using GainTable = std::vector<std::array<GainTableEntry, GainPresetsPerModel>>;
extern GainTable gGainTable;

namespace modGainTable {

// Discards the table and fills all 150 cells anew.
void LoadGainTable();

// Stores one cell; false (nothing stored) when the model index or preset is outside the table.
bool SetGainTableEntry(short modelIndex, short preset, uint8_t endingGainLimit,
                       uint8_t startingGain, int16_t ringDownDelay, int16_t baseStep,
                       int16_t stepIncrement, int16_t transmitPulses);

} // namespace modGainTable
