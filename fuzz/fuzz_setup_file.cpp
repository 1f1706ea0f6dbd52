// libFuzzer harness: any bytes as a set-up file ("*.cfg"), read as settings and as notes.
#include "FuzzSupport.h"

#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"

#include <QFile>

namespace {

// Defaults for the keys that may be missing, for model 0 (every model falls back to it).
const char kLimits[] = "0 0 0 1 1\n0 1 0 1 0\n0 2 0 1 1\n0 3 0 1 0\n0 4 0 1 1\n"
                       "0 5 0 200 10\n0 6 0 4 3\n0 7 0 1 1\n0 8 0 1 0\n0 9 0 1 1\n"
                       "0 10 0 1 1\n0 14 -20.5 43.25 0\n0 90 0 3 1\n0 91 0 3 1\n"
                       "0 96 0 5 4\n0 97 0 5 3\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::init();
    const QString limits = FuzzSupport::writeInput("defaults.dat", kLimits, sizeof kLimits - 1);
    gParameterDB = new clsParameterDB(limits);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = FuzzSupport::writeInput("input.cfg", data, size);
    clsSensor setup;
    const clsSensor before = setup;
    if (!setup.ReadSensorFileasINI(file)) {
        // A refused file never changes the set-up.
        if (setup.Description() != before.Description() ||
            setup.Fields().ModelID != before.Fields().ModelID)
            __builtin_trap();
    }
    (void)setup.ReadSensorFileINIDescription(file);
    return 0;
}
