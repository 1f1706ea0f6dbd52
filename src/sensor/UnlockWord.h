#pragma once
// The sensor's write-unlock word: a setting, not a constant in the code. The program sends it to
// register 312; the simulated sensor accepts it there. Never log, show or report its value.
#include <cstdint>

namespace UnlockWord {

// The environment variable that overrides the default (decimal, or hexadecimal with 0x).
inline constexpr const char* kEnvironmentVariable = "BRENNOMAT_UNLOCK_WORD";

// The configured word: the environment variable when it holds a 16-bit number, else the
// program's default.
uint16_t value();

// False when the environment variable is set but is not a 16-bit number (the default is used
// then); callers may say so without naming the text.
bool settingValid();

} // namespace UnlockWord
