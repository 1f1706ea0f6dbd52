#pragma once
// What clsComPort does with a port, as a backend: the program's serial devices, or a stand-in
// that tests install (MemoryComPort). Semantics as clsComPort states them.
#include <QByteArray>
#include <cstdint>

class RawPortBackend {
public:
    virtual ~RawPortBackend() = default;
    virtual bool open(int16_t port, int32_t baudRate) = 0;
    virtual void close() = 0;
    // What has arrived, at most `maxBytes`, without waiting.
    virtual QByteArray read(int maxBytes) = 0;
    virtual bool write(const QByteArray& bytes) = 0;
    // Discards pending output, then pending input.
    virtual void purge() = 0;
};
