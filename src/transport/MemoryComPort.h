#pragma once
// A serial line in memory for tests, on the program's clock (Clock::nowMs, a manual clock under
// the wait helper's virtual-time hook): the port at one end, a byte peer (a simulated device)
// at the other. A character takes 10 bits of line time (8 data bits, no parity, one stop bit)
// at the speed it is sent at, both ways; what the peer sends at another speed than the port is
// set to arrives garbled, and what arrives while the port is closed is lost. Installed with
// clsComPort::SetBackend.
#include "transport/RawPortBackend.h"

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// The device at the far end of the line, driven by bytes in and the clock.
class BytePeer {
public:
    struct Chunk {
        QByteArray bytes;
        int32_t baudRate = 0;
        int64_t startUs = 0; // when its first character starts on the line
    };
    virtual ~BytePeer() = default;
    // The port's bytes at `baudRate`, the first starting on the line at `startUs`.
    virtual void fromHost(const QByteArray& bytes, int32_t baudRate, int64_t startUs) = 0;
    // What the peer has started to send up to `nowUs` since the last call, in order.
    virtual std::vector<Chunk> toHost(int64_t nowUs) = 0;
};

class MemoryComPort : public RawPortBackend {
public:
    struct Event {
        enum class Kind { Open, OpenRefused, Close, Write, Purge };
        Kind kind;
        int64_t ms;
        int16_t port = 0;
        int32_t baudRate = 0;
        QByteArray bytes; // of a write
        int64_t us = 0;   // the same instant as `ms`, in microseconds
    };

    explicit MemoryComPort(BytePeer* peer = nullptr) : m_peer(peer) {}
    void setPeer(BytePeer* peer) { m_peer = peer; }
    // Opens that this answers true for are refused (none by default).
    void setOpenRefusal(std::function<bool(int16_t port, int32_t baudRate)> refuse) {
        m_refuse = std::move(refuse);
    }

    bool open(int16_t port, int32_t baudRate) override;
    void close() override;
    QByteArray read(int maxBytes) override;
    bool write(const QByteArray& bytes) override;
    void purge() override;

    bool isOpen() const { return m_open; }
    int32_t baudRate() const { return m_baudRate; }
    // When the last byte the port has written is through on the line (microseconds).
    int64_t hostLineFreeUs() const { return m_hostLineFreeUs; }
    // Everything the port did, in order.
    const std::vector<Event>& events() const { return m_events; }
    void clearEvents() { m_events.clear(); }

    // Line time of one character at a speed, in microseconds.
    static int64_t characterUs(int32_t baudRate);

private:
    struct Arrival {
        char byte;
        int64_t us;
        int32_t baudRate;
    };
    void log(Event::Kind kind, const QByteArray& bytes = {});
    // Takes what the peer has sent by `nowUs` onto the line.
    void pull(int64_t nowUs);
    // Drops what has arrived by `nowUs`.
    void dropArrived(int64_t nowUs);

    BytePeer* m_peer = nullptr;
    std::function<bool(int16_t, int32_t)> m_refuse;
    bool m_open = false;
    int16_t m_port = 0;
    int32_t m_baudRate = 0;
    int64_t m_hostLineFreeUs = 0;
    int64_t m_peerLineFreeUs = 0;
    std::deque<Arrival> m_incoming;
    std::vector<Event> m_events;
};
