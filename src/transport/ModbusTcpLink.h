#pragma once
// Modbus TCP for the master component: frames with the MBAP header (transaction, protocol 0,
// length, unit) over a QTcpSocket, one request awaiting its answer at a time.
//
// Our own rather than Qt's Modbus TCP client: that client builds a reply object, a timer and
// several connections for every request and writes on the event loop's next turn, which made
// a set-up read over a fast link half as slow again as a plain client; the frames are simple
// enough to speak directly. A request is written at once.
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

class ModbusTcpLink : public QObject {
    Q_OBJECT
public:
    struct Frame {
        quint16 transaction = 0;
        quint8 unit = 0;
        QByteArray pdu; // function code and data
    };
    enum class Take { NeedMore, Frame, Garbage };
    // Takes the first frame off the front of `stream`. Garbage: the bytes there make no frame
    // (protocol not 0, or a length that holds no function code or more than a PDU); nothing
    // is taken.
    static Take takeFrame(QByteArray& stream, Frame* frame);
    // A request's frame.
    static QByteArray frame(quint16 transaction, int unit, const QByteArray& pdu);

    explicit ModbusTcpLink(QObject* parent = nullptr);
    ~ModbusTcpLink() override;

    // Starts connecting; connected() or closed() tells the outcome.
    void connectToHost(const QString& address, quint16 port);
    // Closes at once, without signals; the link is done with.
    void abort();
    // Closes at once, without signals; connectToHost may follow.
    void closeQuietly();
    bool isConnected() const;

    // Sends a request PDU to `unit`, at once. With `awaitAnswer`, the answer with its
    // transaction number comes as replied(); answers to earlier requests are dropped. False
    // when not connected or the socket did not take the whole frame.
    bool send(int unit, const QByteArray& pdu, bool awaitAnswer);
    // The answer of the last request is no longer awaited.
    void forget() { awaiting_ = false; }

signals:
    void connected();
    // The connection failed, or was lost.
    void closed();
    void replied(const QByteArray& pdu);

private:
    void readFrames();

    QTcpSocket* socket_ = nullptr;
    QByteArray stream_;
    quint16 transaction_ = 0;
    bool awaiting_ = false;
};
