#pragma once
// How a simulated sensor's register image is first filled. The seed is a hook, so the image
// can come from the program's own model defaults once those exist; the built-in seed gives a
// plausible sensor of any of the 25 models.
#include <QVector>
#include <cstdint>
#include <functional>

namespace sim {

// Fills registers 0 .. 1536 for a model. The simulator then sets the model ID (800), the
// network address (770) and the baud code (772) and copies the active set-up into the RAM copy.
using SeedFunction = std::function<void(QVector<uint16_t>& image, uint16_t modelId)>;

// True for the model IDs of the program's model table (register 800 of a real sensor).
bool isKnownModelId(int modelId);

// The built-in seed: a plausible active set-up (ranges, analog and switch outputs, gain), the
// same set-up as stored defaults, firmware and boot-loader versions, output configuration,
// interface, indicators, hardware version, serial number, the unlock word in the sensor's own
// password register, a customer text and an empty user curve.
void builtInSeed(QVector<uint16_t>& image, uint16_t modelId);

// The program's own defaults of the model (its limits file, as a new set-up of that model gets
// them) for the active set-up, the stored defaults, the output configuration and the
// indicators, on top of the built-in seed for the rest. Falls back to the built-in seed alone
// for a model outside the model table or without a limits file. Call it on the thread that owns
// the program's global objects, if any (their units apply to the conversion).
void modelDefaultsSeed(QVector<uint16_t>& image, uint16_t modelId);

inline constexpr uint16_t kSeedFirmwareVersion = 1052;
inline constexpr uint16_t kSeedBootloaderVersion = 7;

} // namespace sim
