#include "transport/ModbusTcpLink.h"

#include <QHostAddress>
#include <QSignalBlocker>
#include <QTcpSocket>

#include <cerrno>
#include <sys/socket.h>

namespace {

constexpr int kHeaderSize = 7; // transaction, protocol, length, unit
constexpr int kMaxPduSize = 253;

quint16 wordAt(const QByteArray& b, int i) {
    return quint16((quint8(b[i]) << 8) | quint8(b[i + 1]));
}

} // namespace

ModbusTcpLink::Take ModbusTcpLink::takeFrame(QByteArray& stream, Frame* frame) {
    if (stream.size() < kHeaderSize)
        return Take::NeedMore;
    // The length counts the unit and the PDU, which holds at least its function code.
    const int length = wordAt(stream, 4);
    if (wordAt(stream, 2) != 0 || length < 2 || length > kMaxPduSize + 1)
        return Take::Garbage;
    if (stream.size() < 6 + length)
        return Take::NeedMore;
    frame->transaction = wordAt(stream, 0);
    frame->unit = quint8(stream[6]);
    frame->pdu = stream.mid(kHeaderSize, length - 1);
    stream.remove(0, 6 + length);
    return Take::Frame;
}

QByteArray ModbusTcpLink::frame(quint16 transaction, int unit, const QByteArray& pdu) {
    QByteArray f;
    f.reserve(kHeaderSize + pdu.size());
    const int length = int(pdu.size()) + 1;
    f.append(char(transaction >> 8)).append(char(transaction & 0xFF));
    f.append('\0').append('\0');
    f.append(char(length >> 8)).append(char(length & 0xFF));
    f.append(char(unit));
    f.append(pdu);
    return f;
}

ModbusTcpLink::ModbusTcpLink(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this)) {
    connect(socket_, &QTcpSocket::connected, this, [this] {
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit connected();
    });
    connect(socket_, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
        if (s == QAbstractSocket::UnconnectedState) {
            awaiting_ = false;
            emit closed();
        }
    });
    connect(socket_, &QTcpSocket::readyRead, this, &ModbusTcpLink::readFrames);
}

ModbusTcpLink::~ModbusTcpLink() {
    abort();
}

void ModbusTcpLink::connectToHost(const QString& address, quint16 port) {
    stream_.clear();
    awaiting_ = false;
    socket_->connectToHost(QHostAddress(address), port);
}

void ModbusTcpLink::abort() {
    awaiting_ = false;
    socket_->disconnect(this);
    socket_->abort();
    stream_.clear();
}

void ModbusTcpLink::closeQuietly() {
    awaiting_ = false;
    const QSignalBlocker quiet(socket_);
    socket_->abort();
    stream_.clear();
}

bool ModbusTcpLink::isConnected() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

bool ModbusTcpLink::send(int unit, const QByteArray& pdu, bool awaitAnswer) {
    awaiting_ = false;
    if (!isConnected())
        return false;
    ++transaction_;
    const QByteArray bytes = frame(transaction_, unit, pdu);
    // Straight to the connected socket: the socket object's own buffered write would arm a
    // write notifier and disarm it again, two extra turns of the event loop per request.
    // What the kernel does not take (or anything still queued before it) goes the usual way.
    qsizetype sent = 0;
    if (socket_->bytesToWrite() == 0) {
        const ssize_t n = ::send(int(socket_->socketDescriptor()), bytes.constData(),
                                 size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        sent = n > 0 ? n : 0;
    }
    if (sent < bytes.size()) {
        const QByteArray rest = bytes.mid(sent);
        if (socket_->write(rest) != rest.size())
            return false;
        socket_->flush();
    }
    awaiting_ = awaitAnswer;
    return true;
}

void ModbusTcpLink::readFrames() {
    stream_.append(socket_->readAll());
    for (;;) {
        Frame f;
        const Take t = takeFrame(stream_, &f);
        if (t == Take::NeedMore)
            return;
        if (t == Take::Garbage) {
            // The stream has lost its framing: drop what came; the request waits out its time.
            stream_.clear();
            return;
        }
        if (awaiting_ && f.transaction == transaction_) {
            awaiting_ = false;
            emit replied(f.pdu);
        }
    }
}
