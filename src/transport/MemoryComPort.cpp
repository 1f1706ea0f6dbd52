/*
 * Simulates an in-memory serial line for tests. Writes are scheduled on the host's side of the
 * line and handed to the peer. The peer's chunks are pulled lazily by open, read and purge, and
 * each byte is stamped with the microsecond it finishes arriving. Reads return only bytes whose
 * time has passed, and every call that changes the port is logged as an event.
 */
#include "transport/MemoryComPort.h"

#include "platform/Clock.h"

#include <algorithm>

namespace {

int64_t nowUs() {
    return Clock::nowUs();
}

} // namespace

int64_t MemoryComPort::characterUs(int32_t baudRate) {
    // Rounds ten bits per character up to whole microseconds. For example, 9600 baud gives
    // (10000000+9599)/9600 = 1042. A speed of zero or less gives 0.
    return baudRate > 0 ? (10LL * 1000000 + baudRate - 1) / baudRate : 0;
}

void MemoryComPort::log(Event::Kind kind, const QByteArray& bytes) {
    m_events.push_back({kind, Clock::nowMs(), m_port, m_baudRate, bytes, Clock::nowUs()});
}

bool MemoryComPort::open(int16_t port, int32_t baudRate) {
    if (m_open)
        close();
    m_port = port;
    m_baudRate = baudRate;
    if (baudRate <= 0 || (m_refuse && m_refuse(port, baudRate))) {
        // Logged before the fields are cleared, so the event records the refused port and speed.
        log(Event::Kind::OpenRefused);
        m_port = 0;
        m_baudRate = 0;
        return false;
    }
    // What arrived while the port was closed is gone, and opening purges.
    const int64_t now = nowUs();
    // Pulling before dropping times what the peer sent while the port was closed, so it is
    // discarded. Bytes still in flight are kept.
    pull(now);
    dropArrived(now);
    m_open = true;
    log(Event::Kind::Open);
    return true;
}

void MemoryComPort::close() {
    if (!m_open)
        return;
    log(Event::Kind::Close);
    m_open = false;
}

QByteArray MemoryComPort::read(int maxBytes) {
    if (!m_open)
        return {};
    const int64_t now = nowUs();
    pull(now);
    QByteArray out;
    while (!m_incoming.empty() && m_incoming.front().us <= now && out.size() < maxBytes) {
        const Arrival& a = m_incoming.front();
        // At the wrong speed the receiver samples other bits than were sent.
        out.append(a.baudRate == m_baudRate ? a.byte : static_cast<char>(a.byte ^ 0x80));
        m_incoming.pop_front();
    }
    return out;
}

bool MemoryComPort::write(const QByteArray& bytes) {
    if (!m_open || bytes.isEmpty())
        return false;
    // A write queues behind earlier ones. Two 3-byte writes at 9600 baud in the same instant start
    // 3126 µs apart.
    const int64_t start = std::max(nowUs(), m_hostLineFreeUs);
    m_hostLineFreeUs = start + characterUs(m_baudRate) * bytes.size();
    log(Event::Kind::Write, bytes);
    if (m_peer)
        m_peer->fromHost(bytes, m_baudRate, start);
    return true;
}

void MemoryComPort::purge() {
    if (!m_open)
        return;
    log(Event::Kind::Purge);
    const int64_t now = nowUs();
    pull(now);
    dropArrived(now);
}

void MemoryComPort::pull(int64_t now) {
    if (!m_peer)
        return;
    for (const BytePeer::Chunk& chunk : m_peer->toHost(now)) {
        const int64_t ct = characterUs(chunk.baudRate);
        // Each byte is stamped at its end on the line, so the first byte of a chunk arrives at
        // start plus one character time.
        int64_t at = std::max(chunk.startUs, m_peerLineFreeUs);
        for (char byte : chunk.bytes) {
            at += ct;
            m_incoming.push_back({byte, at, chunk.baudRate});
        }
        m_peerLineFreeUs = at;
    }
}

void MemoryComPort::dropArrived(int64_t now) {
    while (!m_incoming.empty() && m_incoming.front().us <= now)
        m_incoming.pop_front();
}
