// libFuzzer harness: any bytes as a Modbus TCP stream, its frames read as answers to a read
// and to a write.
#include "transport/ModbusMaster.h"
#include "transport/ModbusTcpLink.h"

#include <QByteArray>
#include <QList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the request's register count; the rest is the stream.
    const int count = 1 + data[0] % ModbusMaster::MaxReadCount;
    QByteArray stream(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    for (;;) {
        const qsizetype before = stream.size();
        ModbusTcpLink::Frame frame;
        const ModbusTcpLink::Take take = ModbusTcpLink::takeFrame(stream, &frame);
        if (take != ModbusTcpLink::Take::Frame) {
            if (stream.size() != before)
                __builtin_trap(); // nothing is taken without a frame
            break;
        }
        if (stream.size() >= before || frame.pdu.isEmpty() || frame.pdu.size() > 253)
            __builtin_trap();
        QList<qint16> words;
        const short read = ModbusMaster::codeForAnswer(frame.pdu, false, 0, count, &words);
        if ((read == ModbusMaster::Ok) != (words.size() == count))
            __builtin_trap(); // a read succeeds exactly when every register came
        QList<qint16> none;
        (void)ModbusMaster::codeForAnswer(frame.pdu, true, 0, count, &none);
        if (!none.isEmpty())
            __builtin_trap();
    }
    return 0;
}
