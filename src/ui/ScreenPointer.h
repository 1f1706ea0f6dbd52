#pragma once
// The screen's mouse pointer: one pointer for the whole program, set by a running operation
// (the hourglass) and kept and put back by modal windows. Codes as the designs use them
// (0 default, 1 arrow, 3 I-beam, 11 hourglass, 13 arrow and hourglass, ...).
#include <QCursor>

namespace ScreenPointer {

enum : short {
    Default = 0,
    Arrow = 1,
    Crosshair = 2,
    IBeam = 3,
    SizeAll = 5,
    SizeNESW = 6,
    SizeNS = 7,
    SizeNWSE = 8,
    SizeWE = 9,
    UpArrow = 10,
    Hourglass = 11,
    NoDrop = 12,
    ArrowHourglass = 13,
    ArrowQuestion = 14,
    SizeAll2 = 15,
};

// The cursor of a pointer code (unknown codes give the arrow).
QCursor cursorFor(short code);

// The screen's pointer code; setting 0 gives every widget its own pointer again.
short MousePointer();
void SetMousePointer(short code);

} // namespace ScreenPointer
