/*
 * Maps between signed 16-bit register words and numbers by reading the same 16 bits as unsigned.
 */
#include "transport/wdcalc.h"

#include "platform/Numbers.h"

#include <cmath>

namespace wdcalc {

double WordToUnsigned(int16_t word) {
    // Going through uint16_t makes the word -1 read as 65535, not -1.
    return static_cast<double>(static_cast<uint16_t>(word));
}

int16_t DoubleToWord(double value) {
    if (std::isnan(value) || value < 0)
        return 0;
    if (value > 65535)
        return static_cast<int16_t>(0xFFFF);
    const double rounded = Numbers::roundHalfEven(value, 0);
    // The range checks have left 0 .. 65535, so the mask drops no bits; e.g. 40000.5 rounds to
    // 40000 and comes out as -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(rounded) & 0xFFFF));
}

int16_t LoWord(int32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF));
}

} // namespace wdcalc
