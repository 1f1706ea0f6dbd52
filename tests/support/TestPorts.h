#pragma once
// The serial ports the tests see: only those they make. The test main puts a COM map in place
// of the program's that lists none of the machine's serial devices, so no test opens the
// adapter at COM1 of a field engineer's machine, and every test runs the same on a machine with
// no serial device, with one held by another program, or with many.
#include "PtyPair.h"

// Puts the tests' map in place: nothing from the system scan, nothing from the environment,
// its numbers remembered in a temporary folder of its own. Called once, by the test main.
void useTestPortMap();

// A port that can be opened: a pseudo-terminal the map gives COM `number` for the object's life.
class MappedPty {
public:
    explicit MappedPty(short number);
    ~MappedPty();
    MappedPty(const MappedPty&) = delete;
    MappedPty& operator=(const MappedPty&) = delete;

    PtyPair pty;

private:
    short number_;
};
