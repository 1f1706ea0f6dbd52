// libFuzzer harness: any bytes as a firmware image file ("*.fwu"), read whole, piece by piece
// and through the updater; the three must agree, and a refused file must leave the updater's
// image as it was.
#include "FuzzSupport.h"

#include "sensor/clsFieldUpdate.h"
#include "transport/FirmwareUpdateFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto whole = FirmwareUpdateFile::Read(QByteArray(bytes, qsizetype(size)));

    // Fed in pieces whose sizes come from the input itself.
    FirmwareUpdateFile::Reader reader;
    size_t at = 0;
    size_t step = 1;
    while (at < size) {
        const size_t n = std::min(step, size - at);
        step = step % 97 + 1 + (data[at] & 7);
        const bool more = reader.feed(bytes + at, qsizetype(n));
        at += n;
        if (!more)
            break;
    }
    const auto pieces = reader.finish();
    if (whole.has_value() != pieces.has_value() || (whole && !(*whole == *pieces)))
        __builtin_trap();

    static clsFieldUpdate update;
    const FirmwareImage before = update.Image();
    const QString file = FuzzSupport::writeInput("input.fwu", data, size);
    const bool loaded = update.LoadHexFile(file);
    if (loaded != whole.has_value() || (loaded && !(update.Image() == *whole)) ||
        (!loaded && !(update.Image() == before)))
        __builtin_trap();
    return 0;
}
