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

// The 25 model IDs the sensors store in register 800.
const QVector<uint16_t>& knownModelIds();
bool isKnownModelId(int modelId);

// The built-in seed: a plausible active set-up (ranges, analog and switch outputs, gain), the
// same set-up as stored defaults, firmware and boot-loader versions, output configuration,
// interface, indicators, hardware version, serial number, the unlock word in the sensor's own
// password register, a customer text and an empty user curve.
void builtInSeed(QVector<uint16_t>& image, uint16_t modelId);

inline constexpr uint16_t kSeedFirmwareVersion = 1052;
inline constexpr uint16_t kSeedBootloaderVersion = 7;

} // namespace sim
