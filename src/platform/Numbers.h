#pragma once
// Number helpers shared by every layer: the system's rounding, its texts of numbers and
// its reading of typed or stored texts. Files always use "." as the decimal point.
#include <QString>
#include <cstdint>
#include <optional>

namespace Numbers {

// Round to `decimals` places, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value, int decimals = 0);

// Shortest decimal text of a double with at most 15 significant digits, C locale, never "-0"
// (4 -> "4", 0.05 -> "0.05", 1e-7 -> "1E-07" as the system writes very small values).
QString shortestText(double value);

// Fixed number of decimals after rounding half-even ("0.00" format with decimals = 2).
QString fixedText(double value, int decimals);

// Strict text-to-number: surrounding blanks allowed, "." decimal point, optional sign and
// exponent; anything else (empty, "abc", "1.2.3", "12abc") gives nullopt.
std::optional<double> parseDouble(const QString& text);

// Strict integer text (optional sign, digits, surrounding blanks); nullopt when not an
// integer or outside [minValue, maxValue].
std::optional<int64_t> parseInteger(const QString& text, int64_t minValue, int64_t maxValue);

// The leading number of a text the way the system's Val reads it: blanks skipped, digits with
// optional sign, point and exponent; reading stops at the first other character; "" gives 0.
double leadingValue(const QString& text);

// A double rounded half-even into a 16-bit signed/unsigned or 32-bit range; nullopt on overflow.
std::optional<int16_t> toInt16(double value);
std::optional<uint16_t> toUInt16(double value);
std::optional<int32_t> toInt32(double value);

} // namespace Numbers
