#pragma once
// Minimal Modbus clients of the tests' own: MBAP frames over a QTcpSocket, RTU frames written
// and read on the pty's client end. Every wait is bounded.
#include "ModbusFrames.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace simtest {

class TcpClient {
public:
    struct Reply {
        int transaction;
        int unit;
        QByteArray pdu;
    };

    bool connectTo(uint16_t port) {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        if (!socket_.waitForConnected(10000))
            return false;
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }

    int send(int unit, const QByteArray& pdu) {
        ++transaction_;
        QByteArray frame;
        appendWord(frame, transaction_);
        appendWord(frame, 0);
        appendWord(frame, static_cast<int>(pdu.size()) + 1);
        frame.append(static_cast<char>(unit));
        frame.append(pdu);
        socket_.write(frame);
        socket_.flush();
        return transaction_;
    }

    std::optional<Reply> receive(int timeoutMs = 10000) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            buffer_.append(socket_.readAll());
            if (buffer_.size() >= 7 && buffer_.size() >= 6 + wordAt(buffer_, 4)) {
                const int length = wordAt(buffer_, 4);
                Reply r{wordAt(buffer_, 0), static_cast<uint8_t>(buffer_[6]),
                        buffer_.mid(7, length - 1)};
                buffer_.remove(0, 6 + length);
                return r;
            }
            const auto left = timeoutMs - timer.elapsed();
            if (left <= 0 || socket_.state() != QAbstractSocket::ConnectedState)
                return std::nullopt;
            socket_.waitForReadyRead(static_cast<int>(left));
        }
    }

    // One request and its reply's PDU; nullopt on silence or a reply to another request.
    std::optional<QByteArray> transact(int unit, const QByteArray& pdu, int timeoutMs = 10000) {
        const int t = send(unit, pdu);
        auto r = receive(timeoutMs);
        if (!r || r->transaction != t)
            return std::nullopt;
        return r->pdu;
    }

    bool waitForDisconnected(int timeoutMs = 10000) {
        return socket_.state() == QAbstractSocket::UnconnectedState ||
               socket_.waitForDisconnected(timeoutMs);
    }

private:
    QTcpSocket socket_;
    QByteArray buffer_;
    int transaction_ = 0x1200;
};

class PtyClient {
public:
    ~PtyClient() { close(); }

    // `framing`: flags beyond 8 data bits, no parity and one stop bit (CSTOPB).
    bool open(const QString& path, int baud = 9600, tcflag_t framing = 0) {
        fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return fd_ >= 0 && setSpeed(baud, framing);
    }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    bool setSpeed(int baud, tcflag_t framing = 0) {
        termios t{};
        if (tcgetattr(fd_, &t) != 0)
            return false;
        cfmakeraw(&t);
        t.c_cflag |= framing;
        speed_t s = baud == 19200    ? B19200
                    : baud == 38400  ? B38400
                    : baud == 57600  ? B57600
                    : baud == 115200 ? B115200
                                     : B9600;
        cfsetspeed(&t, s);
        return tcsetattr(fd_, TCSANOW, &t) == 0;
    }

    void sendRaw(const QByteArray& bytes) {
        [[maybe_unused]] auto n = ::write(fd_, bytes.constData(), bytes.size());
    }
    void send(int address, const QByteArray& pdu) { sendRaw(rtuFrame(address, pdu)); }

    // Bytes until `done` says enough or the time is up; the times each byte came are kept.
    QByteArray readUntil(const std::function<bool(const QByteArray&)>& done,
                         int timeoutMs = 10000) {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        arrivals.clear();
        while (!done(got)) {
            const auto left = timeoutMs - timer.elapsed();
            if (left <= 0)
                break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            char c[256];
            // One byte at a time when timing matters is the caller's choice via `byteWise`.
            const ssize_t n = ::read(fd_, c, byteWise ? 1 : sizeof c);
            for (ssize_t i = 0; i < n; ++i)
                arrivals.push_back(std::chrono::steady_clock::now());
            if (n > 0)
                got.append(c, static_cast<int>(n));
        }
        return got;
    }

    // One reply frame (address to CRC), by the length its function gives.
    std::optional<QByteArray> receiveFrame(int timeoutMs = 10000) {
        auto complete = [](const QByteArray& b) {
            if (b.size() < 3)
                return false;
            const uint8_t fn = static_cast<uint8_t>(b[1]);
            if (fn & 0x80)
                return b.size() >= 5;
            if (fn == 3)
                return b.size() >= 5 + static_cast<uint8_t>(b[2]);
            return b.size() >= 8;
        };
        const QByteArray got = readUntil(complete, timeoutMs);
        if (!complete(got))
            return std::nullopt;
        return got;
    }

    // One request and its reply's PDU, CRC checked.
    std::optional<QByteArray> transact(int address, const QByteArray& pdu, int timeoutMs = 10000) {
        send(address, pdu);
        auto frame = receiveFrame(timeoutMs);
        if (!frame || !rtuCrcOk(*frame) || static_cast<uint8_t>((*frame)[0]) != address)
            return std::nullopt;
        return rtuPdu(*frame);
    }

    bool byteWise = false;
    std::vector<std::chrono::steady_clock::time_point> arrivals;

private:
    int fd_ = -1;
};

} // namespace simtest
