#pragma once
// Conversions between 16-bit register words and numbers.
#include <cstdint>

namespace wdcalc {

// The register word read as an unsigned number 0 .. 65535.
double WordToUnsigned(int16_t word);

// A number as a register word: below 0 gives 0, above 65535 gives 65535 (0xFFFF); anything
// else is rounded to the nearest integer, halves to even, and its low 16 bits become the word
// (so 32768 .. 65535 come out as negative words). NaN gives 0.
int16_t DoubleToWord(double value);

// The low 16 bits of a 32-bit number as a register word (65536 + 5 gives 5, 40000 gives -25536).
int16_t LoWord(int32_t value);

} // namespace wdcalc
