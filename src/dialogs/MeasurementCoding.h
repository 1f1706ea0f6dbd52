#pragma once
// The two compound choices of the Measure dialog and the sensor parameters they stand for:
// "Measurement Activation" (run mode 16, master/slave role 60, SYNC phase 61 and, for a master,
// the teach button 12) and "Temp Compensation" (13, 1, 4 and the offset 14, with the reference
// averaging 6). Pure functions over a parameter source and sink, so the coding is tested
// without a window.
#include <functional>
#include <optional>

namespace MeasurementCoding {

// Reads a parameter (the Workspace's, in user units).
using ParameterGet = std::function<double(short pNumber)>;
// Writes a parameter.
using ParameterSet = std::function<void(short pNumber, double value)>;

// Entry 12 of the activation list has no text (Modbus streaming); the list then shows no
// selection, and no selection (any entry outside 0 .. 12) counts as entry 12.
constexpr short StreamingEntry = 12;

// The activation entry 0 .. 12 of parameters 60, 16 and 61.
short DecodeMeasurementActivation(const ParameterGet& get);
// Writes 16, 60 and 61 for the entry, then 12 = 0 ("Enabled") for a SYNC master (2 .. 6).
void EncodeMeasurementActivation(short entry, const ParameterSet& set);
// A SYNC entry (2 .. 11): none of Continuous, Start on Poll and streaming.
bool IsSyncActivation(short entry);

// The temperature-compensation entry 0 .. 4 of parameters 13, 1, 4 and 14.
short DecodeTemperatureCompensation(const ParameterGet& get);
// Writes the entry (0 .. 4; anything else writes none of 13, 4, 1 and 14), then 6: 0 with
// reference averaging off, else 4. For entry 3 `bodyRise` is the offset written to 14 first;
// nullopt leaves 14 as it is (the box still shows what it was given). Entry 2 writes 14 = 0.
void EncodeTemperatureCompensation(short entry, std::optional<double> bodyRise, bool averagingOn,
                                   const ParameterSet& set);

} // namespace MeasurementCoding
