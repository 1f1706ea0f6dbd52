#pragma once
// Our Modbus master component: the settings, request handles, cyclic task and events that the
// Modbus access object drives, over Qt's RTU client (serial) and our own TCP link.
//
// - Requests are named by a handle; a handle holds one request at a time.
// - Every request goes through one first-in-first-out line: never two on the wire at once.
// - Every request ends by answer, error or time-out. On a serial line Qt's own time-out ends it
//   normally and a safety timer a little beyond it ends it with code 10 should Qt ever not;
//   over TCP that timer is the time-out.
// - Nothing retries. Every register write goes out as function 16, reads as function 3.
// - A serial port whose device has gone (an adapter pulled, the line hung up) is closed at
//   once and the request on the wire ends with a connection error; the bus stays open. A
//   later request opens the port again, at most once per period of a running task, on the
//   device its COM number names then: a device still missing fails the request at once with
//   the same error (only a look at the file system, nothing on the line); a device that is
//   back is opened and the request goes out on it.
// - A TCP connection that the peer closed is opened again for the next request, at most once
//   per period of a running task; the attempt and the request together are bounded by the
//   time-out, and the request waits on the wire for the connection, so never two are there.
// - Where the bus has been told which device it serves (setIdentity), any break in
//   communication is taken as a reopen: after a request that got no sound answer (no answer
//   in time, a broken frame, a device that went away) and after opening a lost connection or
//   device again, the next thing on the wire is that device's identity read, and nothing else
//   goes to it before the answer matches. Another device there closes the bus
//   (identityMismatch); a device that does not answer is let go and looked for no sooner than
//   a second later, its path looked up afresh. The steps and their moves: BusLink.
// - A broadcast (slave 0) gets no answer: over TCP it ends after a short fixed time, on a
//   serial line once it has been written and the turnaround delay has passed.
// - A task repeats a defined read at its period; a tick is skipped while the task's previous
//   request is still pending, and after stopTask no event of the stopped task is delivered.
#include "transport/BusLink.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>

class ModbusTcpLink;
class QModbusClient;
class QModbusReply;
class QTimer;

class ModbusMaster : public QObject {
    Q_OBJECT
public:
    // Result codes of requests and of open (texts: clsModbus).
    enum Code : short {
        Ok = 0,
        IllegalFunction = 1,
        IllegalDataAddress = 2,
        SlaveDeviceFailure = 3,
        Acknowledge = 4,
        SlaveDeviceBusy = 5,
        NegativeAcknowledge = 6,
        MemoryParityError = 7,
        IllegalDataValue = 8, // exception 3 of a sensor
        Timeout = 10,
        CrcError = 11,
        UnexpectedResponse = 12,
        WrongByteCount = 13,
        WriteError = 14,
        ReadError = 15,
        HandleError = 20,
        IndexError = 22,
        TcpConnectionFailed = 31,
        TcpConnectionTimeout = 34,
        PortNotOpened = 47,
    };

    // The handle of the cyclic read task; one-shot requests use 0 and, while one waits, 2, 3, ...
    static constexpr int OneShotHandle = 0;
    static constexpr int TaskHandle = 1;

    // Longest requests of the protocol.
    static constexpr int MaxReadCount = 125;
    static constexpr int MaxWriteCount = 123;

    explicit ModbusMaster(QObject* parent = nullptr);
    ~ModbusMaster() override;

    // --- settings, applied at the next open ---
    // COM port number; 0 selects Modbus TCP.
    void setPort(short comPort);
    short port() const { return port_; }
    // Baud code: 5 = 9600, 7 = 19200, 8 = 38400, 10 = 57600, 11 = 115200 (and the other steps
    // of the usual series); an unknown code is refused and the speed stays.
    bool setBaudCode(int code);
    int baudRate() const { return baudRate_; }
    static int baudRateForCode(int code); // 0 for an unknown code
    // Framing: protocol (1 = RTU), parity (0 none, 1 odd, 2 even), stop bits (0 = one,
    // 2 = two), data bits (1 = eight, 0 = seven), flow control (0 = none).
    void setProtocol(short mode) { protocol_ = mode; }
    void setParity(short parity) { parity_ = parity; }
    void setStopBits(short stopBits) { stopBits_ = stopBits; }
    void setDataBits(int32_t dataBits) { dataBits_ = dataBits; }
    void setFlowControl(short flow) { flow_ = flow; }
    void setTcpPort(quint16 port) { tcpPort_ = port; }
    // Octet n (1 to 4, first octet first) of the IPv4 address.
    void setIpOctet(int n, quint8 value);
    QString ipAddress() const;
    // Bounds every request and the connection attempt; at least 10 ms.
    void setTimeout(int ms);
    int timeout() const { return timeout_; }
    // Serial line: after a broadcast has been written the line stays silent this long before
    // the next request (the sensors are still taking the command; a frame that followed at
    // once would run into it on the wire). Never negative.
    void setBroadcastTurnaroundMs(int ms);
    int broadcastTurnaroundMs() const { return turnaroundMs_; }
    static constexpr int DefaultBroadcastTurnaroundMs = 100;

    // --- connection ---
    // Opens the port or starts the TCP connection (bounded by the time-out).
    void open();
    // 0 when the open succeeded or is still connecting; else the code of the failure.
    short openResult() const { return openResult_; }
    // True while the connection attempt of open() runs.
    bool isConnecting() const;
    // True from a successful open until close, also while a lost connection or serial device
    // waits to be opened again by the next request.
    bool isOpen() const;
    // Closes at once; requests still pending end with a connection error, task requests
    // without an event.
    void close();

    // The device the bus is connected to: a read of `words.size()` registers from `first` at
    // `slave` answers `words`. After any break (a request without a sound answer, a connection
    // or device opened again) this read goes first and nothing else goes to the device unless
    // its answer matches. Cleared by open() and close() (and by empty words); without it a
    // connection opened again is used at once and a request left unanswered changes nothing.
    void setIdentity(int slave, int first, const QList<qint16>& words);
    bool hasIdentity() const { return identity_.has_value(); }
    // How long a device that did not answer the identity read is left alone.
    static constexpr int SilentDeviceRetryMs = 1000;

    // --- requests ---
    // Prepares a read (function 3) or write (function 16) of `count` registers from `first`
    // at `slave` (0: broadcast, no answer awaited). Refused for a busy handle, a count of 0 or
    // above the protocol's limit, a range past register 65535 or a slave above 247. For a task
    // handle `periodMs` is the task's period.
    bool defineRead(int handle, int slave, int first, int count, int periodMs);
    bool defineWrite(int handle, int slave, int first, int count, int periodMs);
    // The request's words; out-of-range indexes read 0 and write nothing.
    qint16 value(int handle, int index) const;
    void setValue(int handle, int index, qint16 word);
    // Starts a defined request; it goes on the wire when the requests before it have ended.
    bool trigger(int handle);
    bool busy(int handle) const;
    short result(int handle) const;
    // Ends a pending request now with `code` (the caller's own deadline ran out).
    void cancel(int handle, short code);
    // How many requests are ahead of `handle` in the line (the one on the wire included).
    int requestsAhead(int handle) const;
    // The longest a request can take on the wire before the safety timer ends it, the identity
    // read that may have to go before it included.
    int requestBoundMs() const;
    // The step of the connection, for diagnostics and tests.
    BusLink::Step linkStep() const { return link_; }

    // The result code of an answer over TCP (function code and data) to a read or write of
    // `count` registers from `first`; a read's words go to `words`.
    static short codeForAnswer(const QByteArray& pdu, bool write, int first, int count,
                               QList<qint16>* words);

    // Cyclic task of a defined read at its period.
    bool startTask(int handle);
    void stopTask(int handle);
    bool taskRunning(int handle) const;

    // How many requests have gone on the wire since construction, for diagnostics.
    int requestsSent() const { return requestsSent_; }
    // How often a lost connection or serial device has been tried again since construction.
    int reopenAttempts() const { return reopenAttempts_; }

signals:
    // A request of a task completed; its values are there until the next one completes.
    void requestDone(int handle);
    // A request of a task failed with `code`.
    void requestError(int handle, int code);
    // A connection opened again is answered by another device than the one of setIdentity:
    // the bus has been closed.
    void identityMismatch();

private:
    enum class State { Idle, Queued, OnWire };
    struct Request {
        bool defined = false;
        bool write = false;
        int slave = 0;
        int first = 0;
        int count = 0;
        int period = 0;
        QList<qint16> values; // words to write, or the last words read
        short result = 0;
        State state = State::Idle;
        QTimer* taskTimer = nullptr;
        uint64_t generation = 0; // bumped by stopTask/cancel: late answers are dropped
    };

    bool define(int handle, bool write, int slave, int first, int count, int periodMs);
    void enqueue(int handle);
    void pump();
    void send(int handle);
    // How a task's event reaches its handlers: at once, or from the event loop (a handler
    // may wait for another answer, which a socket would not deliver from inside its own read
    // notification).
    enum class Delivery { Now, Queued };
    void finishOnWire(short code, const QList<qint16>& words, Delivery delivery = Delivery::Now);
    void finish(int handle, short code, const QList<qint16>& words, Delivery delivery);
    void emitResult(int handle, short code);
    // Ends the request on the wire with `code` from the event loop, unless it ended already.
    void failQueued(int handle, short code);
    // Moves the connection's step (BusLink::next) and returns the new one.
    BusLink::Step move(BusLink::Event event);
    // The bound of the request now on the wire: one read, or two where the identity read
    // goes first.
    int wireBoundMs() const;
    int boundMs(int reads) const;
    // Puts the request on the wire, or what must go before it, as the step allows.
    void proceed(int handle);
    // Opens a lost connection or device again for the request on the wire; false when no
    // attempt is due or possible now.
    bool reopen();
    void openTcp();
    void onTcpConnected();
    void onTcpAnswer(const QByteArray& pdu);
    void onTcpClosed();
    // Puts the request on the wire over the TCP connection.
    void transmitTcp(int handle);
    // True, and counts an attempt, when a lost connection or device may be tried again now:
    // at most once per task period, and a device let go no sooner than its second is over.
    bool reopenDue();
    // The longest period of a running task (0 without one).
    int taskPeriodMs() const;
    short codeForReply(QModbusReply* reply, const Request& req, QList<qint16>* words) const;
    short connectionLostCode() const;
    void onTaskTick(int handle);
    // Ends the connection and everything pending; `insideOpen`: from inside the client's own
    // notification of a failed open.
    void dropClient(bool insideOpen = false);
    // Puts a request on the open serial line; `done` runs from the event loop with its reply.
    bool sendSerial(const Request& req, std::function<void(QModbusReply*)> done);
    void transmitSerial(int handle);
    // The identity read, ahead of the request on the wire.
    void sendIdentityRead();
    void identityAnswered(short code, const QList<qint16>& words, Delivery delivery);
    // Lets a device that did not prove to be the connected one go (the port closed, the
    // connection dropped) until it is looked for again.
    void letGo();
    void releaseReply();
    QModbusClient* makeSerialClient(const QString& device);
    // Ends the serial client and its port at once.
    void discardSerialClient();
    // The serial port's device has gone: the request on the wire ends with a connection
    // error, and the port is opened again by a later request.
    void loseSerialDevice();

    // settings
    short port_ = 0;
    int baudRate_ = 9600;
    short protocol_ = 1;
    short parity_ = 0;
    short stopBits_ = 0;
    int32_t dataBits_ = 1;
    short flow_ = 0;
    quint16 tcpPort_ = 502;
    quint8 octets_[4] = {0, 0, 0, 0};
    int timeout_ = 1000;
    int turnaroundMs_ = DefaultBroadcastTurnaroundMs;

    QModbusClient* client_ = nullptr; // the serial line's
    ModbusTcpLink* tcp_ = nullptr;
    bool clientIsTcp_ = false;
    short openResult_ = 0;
    QTimer* connectTimer_ = nullptr;

    // The connection's step; every change goes through move().
    BusLink::Step link_ = BusLink::Step::Closed;
    // TCP: the request an attempt to connect again runs for (handle and generation).
    int reconnectHandle_ = -1;
    uint64_t reconnectGeneration_ = 0;
    // The last attempt to open a lost connection or port again, on Clock.
    bool reopenTried_ = false;
    int64_t lastReopenMs_ = 0;
    int reopenAttempts_ = 0;
    // A device that did not answer the identity read is left alone until then, on Clock.
    std::optional<int64_t> silentUntilMs_;

    // The connected device's identity read and its answer.
    struct Identity {
        int slave = 0;
        int first = 0;
        QList<qint16> words;
    };
    std::optional<Identity> identity_;

    std::map<int, Request> requests_;
    std::deque<int> line_; // handles waiting for the wire, first in first out
    int onWire_ = -1;      // handle whose request is on the wire
    uint64_t onWireGeneration_ = 0;
    QPointer<QModbusReply> reply_;
    QTimer* safetyTimer_ = nullptr;
    QTimer* broadcastTimer_ = nullptr;
    int requestsSent_ = 0;
};
