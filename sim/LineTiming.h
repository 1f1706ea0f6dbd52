#pragma once
// Time on a serial line: a character is its start bit, data bits, parity bit and stop bits
// (8 data bits, no parity, one stop bit: 10 bits), and every frame is preceded by a silent
// interval of 3.5 characters, at least 1.75 ms above 19200 baud.
#include <chrono>
#include <termios.h>

namespace sim::line {

using Nanos = std::chrono::nanoseconds;

// Bits of one character of `dataBits` data bits, a parity bit or none, and `stopBits`.
constexpr int characterBits(int dataBits, bool parity, int stopBits) {
    return 1 + dataBits + (parity ? 1 : 0) + stopBits;
}
// The same from a terminal's settings.
int characterBits(const termios& t);

Nanos characterTime(int baud, int bits);
// The silence before every frame.
Nanos silentInterval(int baud, int bits);

} // namespace sim::line
