// libFuzzer harness: any bytes as a register list ("*.bin") and as a raw register image.
#include "FuzzSupport.h"

#include "sensor/clsSensor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = FuzzSupport::writeInput("input.bin", data, size);
    clsSensor setup;
    setup.RegisterImage.fill(7);
    if (!setup.ReadSensorFileasBIN(file)) {
        // A refused list leaves the image as it was.
        for (int16_t w : setup.RegisterImage)
            if (w != 7)
                __builtin_trap();
    }
    clsSensor raw;
    (void)raw.ReadSensorFile(file);
    return 0;
}
