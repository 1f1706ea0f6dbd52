/*
 * Turns terminal settings and baud rates into the time of one character and of the silence before
 * a frame, in nanoseconds.
 */
#include "LineTiming.h"

#include <algorithm>

namespace sim::line {

int characterBits(const termios& t) {
    int data = 8;
    switch (t.c_cflag & CSIZE) {
    case CS5:
        data = 5;
        break;
    case CS6:
        data = 6;
        break;
    case CS7:
        data = 7;
        break;
    default:
        break;
    }
    return characterBits(data, (t.c_cflag & PARENB) != 0, (t.c_cflag & CSTOPB) ? 2 : 1);
}

Nanos characterTime(int baud, int bits) {
    return Nanos(int64_t(bits) * 1000000000LL / std::max(baud, 1));
}

Nanos silentInterval(int baud, int bits) {
    // At 38400 baud and 10 bits a character takes 260416 ns and 3.5 characters 911456 ns, so the
    // 1.75 ms floor applies; at 9600 the 3645831 ns stand.
    const Nanos chars = characterTime(baud, bits) * 7 / 2;
    if (baud <= 19200)
        return chars;
    return std::max<Nanos>(chars, std::chrono::microseconds(1750));
}

} // namespace sim::line
