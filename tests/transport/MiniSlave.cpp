/*
 * Runs a minimal Modbus slave on a background thread that answers either TCP on a loopback
 * listening socket with a kernel-chosen port, or RTU over the master side of a pseudo-terminal.
 * The constructor opens the endpoint and starts run(). run() reads bytes, cuts complete frames out
 * of a buffer, passes each PDU to handle() and writes back the framed reply. handle() logs every
 * request, applies faults and the delay, and reads or writes the 65536-word register array. mutex_
 * guards that array, the faults, the delay and the log, since the test thread changes and reads
 * them at any time.
 */
#include "MiniSlave.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Modbus RTU CRC-16: start at 0xFFFF, use the reflected polynomial 0xA001 and take bits least
// significant first; the result goes on the wire low byte first.
uint16_t crc16(const QByteArray& b) {
    uint16_t crc = 0xFFFF;
    for (char c : b) {
        crc ^= uint8_t(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

int64_t nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int be16(const QByteArray& b, int i) {
    return (uint8_t(b[i]) << 8) | uint8_t(b[i + 1]);
}

// Retries partial writes until every byte is out; on an error or a zero-byte write it gives up
// silently and leaves the rest unsent.
void writeAll(int fd, const QByteArray& bytes) {
    int done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += int(n);
    }
}

// Length of a complete RTU request at the front of `buf`, 0 while incomplete.
int rtuRequestLength(const QByteArray& buf) {
    // A function 3 or 6 request is 8 bytes: address, function, two 16-bit fields and the CRC.
    if (buf.size() < 2)
        return 0;
    const int fc = uint8_t(buf[1]);
    int need = 8;
    if (fc == 16) {
        if (buf.size() < 7)
            return 0;
        // Function 16 carries its byte count at index 6, so the frame is 7 header bytes, the data
        // and 2 CRC bytes; writing 2 registers (byte count 4) needs 13 bytes.
        need = 9 + uint8_t(buf[6]);
    }
    return buf.size() >= need ? need : 0;
}

} // namespace

MiniSlave::MiniSlave(Transport transport, int address)
    : transport_(transport), address_(address), regs_(65536, 0) {
    if (transport == Transport::Tcp) {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname reads back into tcpPort_.
        a.sin_port = 0;
        // On failure the constructor returns with ok_ false and no thread started, so the
        // destructor only closes descriptors.
        if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listenFd_, 4) != 0)
            return;
        socklen_t len = sizeof a;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
        tcpPort_ = ntohs(a.sin_port);
    } else {
        masterFd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (masterFd_ < 0 || ::grantpt(masterFd_) != 0 || ::unlockpt(masterFd_) != 0)
            return;
        ptyPath_ = QString::fromLocal8Bit(::ptsname(masterFd_));
        // Holding the slave side open keeps the pty usable between clients. Both sides are set raw
        // so frame bytes pass without echo or translation.
        slaveKeepFd_ = ::open(ptsname(masterFd_), O_RDWR | O_NOCTTY);
        termios t{};
        ::tcgetattr(slaveKeepFd_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slaveKeepFd_, TCSANOW, &t);
        ::tcgetattr(masterFd_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(masterFd_, TCSANOW, &t);
    }
    ok_ = true;
    thread_ = std::thread([this] { run(); });
}

MiniSlave::~MiniSlave() {
    // run() checks stop_ after each poll, whose 10 ms time-out bounds the join; descriptors are
    // closed only once the thread has ended.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    for (int fd : {listenFd_, clientFd_, masterFd_, slaveKeepFd_}) {
        if (fd >= 0)
            ::close(fd);
    }
}

// r must lie in 0..65535, the size of regs_; nothing checks it.
uint16_t MiniSlave::word(int r) const {
    std::lock_guard lock(mutex_);
    return regs_[size_t(r)];
}

void MiniSlave::setWord(int r, uint16_t v) {
    std::lock_guard lock(mutex_);
    regs_[size_t(r)] = v;
}

void MiniSlave::setException(int first, int count, int code) {
    std::lock_guard lock(mutex_);
    faults_.push_back({first, count, code, false});
}

void MiniSlave::setSilent(int first, int count) {
    std::lock_guard lock(mutex_);
    faults_.push_back({first, count, 0, true});
}

void MiniSlave::setDelayMs(int ms) {
    std::lock_guard lock(mutex_);
    delayMs_ = ms;
}

void MiniSlave::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
    // Clearing the faults also drops the delay.
    delayMs_ = 0;
}

std::vector<MiniSlave::Logged> MiniSlave::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void MiniSlave::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

QByteArray MiniSlave::handle(int slave, const QByteArray& pdu, bool* reply) {
    *reply = false;
    // Fewer than 5 bytes cannot hold the function, start and count, so the request is ignored and
    // not logged.
    if (pdu.size() < 5)
        return {};
    const int fc = uint8_t(pdu[0]);
    const int first = be16(pdu, 1);
    // Function 6 carries a value, not a count, in bytes 3..4, so its range is the one register.
    const int count = fc == 6 ? 1 : be16(pdu, 3);
    int delay = 0;
    {
        std::lock_guard lock(mutex_);
        // Every request is logged before the address check, so broadcasts and requests for other
        // slaves appear with repliedUs 0. arrivedUs_ is the time of the read that completed the
        // frame.
        log_.push_back({slave, fc, first, count, arrivedUs_, 0});
        delay = delayMs_;
    }
    if (slave != address_)
        return {}; // another sensor's request, or a broadcast: no answer
    int exception = 0;
    {
        std::lock_guard lock(mutex_);
        for (const Fault& f : faults_) {
            // Ranges are half-open: a fault at 100 for 10 and a read at 105 for 6 overlap. A
            // silent match ends at once; among exceptions the last matching one wins.
            if (first < f.first + f.count && f.first < first + count) {
                if (f.silent)
                    return {};
                exception = f.exception;
            }
        }
    }
    // The sleep is taken without the lock, so the test thread can still set words and read the
    // log.
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    *reply = true;
    QByteArray out;
    if (exception) {
        out.append(char(fc | 0x80)).append(char(exception));
        return out;
    }
    std::lock_guard lock(mutex_);
    if (fc == 3) {
        out.append(char(3)).append(char(2 * count));
        for (int i = 0; i < count; ++i)
            out.append(char(regs_[size_t(first + i)] >> 8)).append(char(regs_[size_t(first + i)]));
    } else if (fc == 6) {
        regs_[size_t(first)] = uint16_t(be16(pdu, 3));
        // Write replies echo the first 5 PDU bytes: function, start, and value or count.
        out = pdu.left(5);
    } else if (fc == 16) {
        for (int i = 0; i < count; ++i)
            regs_[size_t(first + i)] = uint16_t(be16(pdu, 6 + 2 * i));
        out = pdu.left(5);
    } else {
        // Any other function gets exception 1.
        out.append(char(fc | 0x80)).append(char(1));
    }
    return out;
}

// Called only after a reply is written. Only this thread appends to the log, so the last entry is
// that request's.
void MiniSlave::markReplied() {
    std::lock_guard lock(mutex_);
    if (!log_.empty())
        log_.back().repliedUs = nowUs();
}

void MiniSlave::run() {
    QByteArray buf;
    while (!stop_) {
        pollfd p{};
        p.events = POLLIN;
        if (transport_ == Transport::Tcp)
            p.fd = clientFd_ >= 0 ? clientFd_ : listenFd_;
        else
            p.fd = masterFd_;
        if (::poll(&p, 1, 10) <= 0)
            continue;
        // One TCP client at a time: the listening socket is polled only while none is connected,
        // and a new client starts with an empty buffer.
        if (transport_ == Transport::Tcp && clientFd_ < 0) {
            clientFd_ = ::accept(listenFd_, nullptr, nullptr);
            buf.clear();
            continue;
        }
        char tmp[512];
        const ssize_t n = ::read(p.fd, tmp, sizeof tmp);
        // End of file or an error drops the TCP client, so the next poll waits for a new one; on
        // the pty the loop just polls again.
        if (n <= 0) {
            if (transport_ == Transport::Tcp) {
                ::close(clientFd_);
                clientFd_ = -1;
            }
            continue;
        }
        buf.append(tmp, int(n));
        arrivedUs_ = nowUs();
        if (transport_ == Transport::Tcp) {
            // The MBAP header is 7 bytes, and its length field (bytes 4..5) counts the unit id and
            // PDU, so a frame spans 6 + length bytes. Several frames from one read are served in
            // turn.
            while (buf.size() >= 7 && buf.size() >= 6 + be16(buf, 4)) {
                const int len = 6 + be16(buf, 4);
                const QByteArray frame = buf.left(len);
                buf.remove(0, len);
                bool reply = false;
                const QByteArray pdu = handle(uint8_t(frame[6]), frame.mid(7), &reply);
                if (!reply)
                    continue;
                // The reply keeps the transaction and protocol ids and the unit id, with length
                // set to PDU size + 1.
                QByteArray out = frame.left(4);
                out.append(char((pdu.size() + 1) >> 8)).append(char(pdu.size() + 1));
                out.append(frame[6]).append(pdu);
                writeAll(clientFd_, out);
                markReplied();
            }
        } else {
            while (int len = rtuRequestLength(buf)) {
                const QByteArray frame = buf.left(len);
                buf.remove(0, len);
                // A frame with a wrong CRC is dropped with no reply, but its length is consumed
                // all the same.
                if (crc16(frame.left(len - 2)) !=
                    uint16_t(uint8_t(frame[len - 2]) | (uint8_t(frame[len - 1]) << 8)))
                    continue;
                bool reply = false;
                // The PDU lies between the address byte and the 2 CRC bytes.
                const QByteArray pdu = handle(uint8_t(frame[0]), frame.mid(1, len - 3), &reply);
                if (!reply)
                    continue;
                QByteArray out;
                out.append(frame[0]).append(pdu);
                const uint16_t crc = crc16(out);
                out.append(char(crc & 0xFF)).append(char(crc >> 8));
                writeAll(masterFd_, out);
                markReplied();
            }
        }
    }
}
