#include "transport/ModbusMaster.h"

#include "platform/Clock.h"
#include "platform/ComPortMap.h"
#include "transport/ModbusTcpLink.h"

#include <QFileInfo>
#include <QModbusDataUnit>
#include <QModbusPdu>
#include <QModbusReply>
#include <QModbusRtuSerialClient>
#include <QSerialPort>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <poll.h>

namespace {

// An answer from the device as such, an exception included: anything else leaves the
// line in doubt.
bool soundAnswer(short code) {
    return code == ModbusMaster::Ok ||
           (code >= ModbusMaster::IllegalFunction && code <= ModbusMaster::IllegalDataValue);
}

// What an answer to the identity read that is not the connected device's identity says: its
// words, or an exception saying the registers are unknown there (1 to 3), show another device;
// any other exception (device failure, acknowledge, busy, negative acknowledge, parity) says
// only that the device cannot answer now, whichever it is.
bool showsAnotherDevice(short code) {
    return code == ModbusMaster::Ok || code == ModbusMaster::IllegalFunction ||
           code == ModbusMaster::IllegalDataAddress || code == ModbusMaster::IllegalDataValue;
}

short codeForException(int exception) {
    switch (exception) {
    case 1:
        return ModbusMaster::IllegalFunction;
    case 2:
        return ModbusMaster::IllegalDataAddress;
    case 3:
        return ModbusMaster::IllegalDataValue;
    case 4:
        return ModbusMaster::SlaveDeviceFailure;
    case 5:
        return ModbusMaster::Acknowledge;
    case 6:
        return ModbusMaster::SlaveDeviceBusy;
    case 7:
        return ModbusMaster::NegativeAcknowledge;
    case 8:
        return ModbusMaster::MemoryParityError;
    default:
        return ModbusMaster::UnexpectedResponse;
    }
}

// How long a broadcast over TCP is given to leave before the line moves on (nothing answers).
constexpr int kTcpBroadcastMs = 20;

void appendWord(QByteArray& b, int w) {
    b.append(char((w >> 8) & 0xFF)).append(char(w & 0xFF));
}

// The data of a request after its function code. Writes always go as "write multiple
// registers", even for one register.
QByteArray requestData(bool write, int first, int count, const QList<qint16>& values) {
    QByteArray data;
    data.reserve(5 + (write ? 2 * count : 0));
    appendWord(data, first);
    appendWord(data, count);
    if (write) {
        data.append(char(2 * count));
        for (qint16 w : values)
            appendWord(data, quint16(w));
    }
    return data;
}

constexpr quint8 kReadHolding = 3;
constexpr quint8 kWriteMultiple = 16;

// Whether an error of the serial port means that its device has gone (an adapter pulled, the
// line hung up). Qt says so for a failed read or write with EIO; a hung-up line may also read
// as empty, which Qt reports as a plain read error while the descriptor reports the hang-up.
bool serialDeviceGone(QSerialPort* port, QSerialPort::SerialPortError error) {
    if (error == QSerialPort::ResourceError)
        return true;
    if (error != QSerialPort::ReadError && error != QSerialPort::WriteError)
        return false;
    pollfd p{int(port->handle()), POLLIN | POLLOUT, 0};
    return p.fd >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

} // namespace

ModbusMaster::ModbusMaster(QObject* parent) : QObject(parent) {
    safetyTimer_ = new QTimer(this);
    safetyTimer_->setSingleShot(true);
    connect(safetyTimer_, &QTimer::timeout, this, [this] {
        switch (link_) {
        case BusLink::Step::Verifying:
            identityAnswered(Timeout, {}, Delivery::Now);
            return;
        case BusLink::Step::Reopening:
            // The connection did not come up within the request's time: give the attempt up.
            if (tcp_)
                tcp_->closeQuietly();
            move(BusLink::Event::OpenFailed);
            if (onWire_ >= 0)
                finishOnWire(TcpConnectionTimeout, {});
            return;
        default:
            if (onWire_ >= 0)
                finishOnWire(Timeout, {});
        }
    });
    broadcastTimer_ = new QTimer(this);
    broadcastTimer_->setSingleShot(true);
    connect(broadcastTimer_, &QTimer::timeout, this, [this] {
        if (onWire_ >= 0)
            finishOnWire(Ok, {});
    });
    connectTimer_ = new QTimer(this);
    connectTimer_->setSingleShot(true);
    connect(connectTimer_, &QTimer::timeout, this, [this] {
        if (isConnecting()) {
            openResult_ = TcpConnectionTimeout;
            move(BusLink::Event::OpenFailed);
            dropClient(true);
        }
    });
}

ModbusMaster::~ModbusMaster() {
    for (auto& [handle, req] : requests_)
        delete req.taskTimer;
    requests_.clear();
    if (tcp_) {
        tcp_->disconnect(this);
        delete tcp_;
        tcp_ = nullptr;
    }
    if (client_) {
        client_->disconnect(this);
        client_->disconnectDevice();
        delete client_;
        client_ = nullptr;
    }
}

// --- settings ---

void ModbusMaster::setPort(short comPort) {
    port_ = comPort;
}

int ModbusMaster::baudRateForCode(int code) {
    switch (code) {
    case 0:
        return 300;
    case 1:
        return 600;
    case 2:
        return 1200;
    case 3:
        return 2400;
    case 4:
        return 4800;
    case 5:
        return 9600;
    case 6:
        return 14400;
    case 7:
        return 19200;
    case 8:
        return 38400;
    case 9:
        return 56000;
    case 10:
        return 57600;
    case 11:
        return 115200;
    default:
        return 0;
    }
}

bool ModbusMaster::setBaudCode(int code) {
    const int rate = baudRateForCode(code);
    if (rate == 0)
        return false;
    baudRate_ = rate;
    return true;
}

void ModbusMaster::setIpOctet(int n, quint8 value) {
    if (n >= 1 && n <= 4)
        octets_[n - 1] = value;
}

QString ModbusMaster::ipAddress() const {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(octets_[0])
        .arg(octets_[1])
        .arg(octets_[2])
        .arg(octets_[3]);
}

void ModbusMaster::setTimeout(int ms) {
    timeout_ = ms < 10 ? 10 : ms;
}

void ModbusMaster::setBroadcastTurnaroundMs(int ms) {
    turnaroundMs_ = ms < 0 ? 0 : ms;
    if (auto* rtu = qobject_cast<QModbusRtuSerialClient*>(client_))
        rtu->setTurnaroundDelay(turnaroundMs_);
}

// --- connection ---

void ModbusMaster::open() {
    if (client_ || tcp_)
        dropClient();
    openResult_ = Ok;
    if (port_ == 0) {
        openTcp();
        return;
    }
    const QString device = ComPortMap::instance().devicePath(port_);
    if (device.isEmpty()) {
        openResult_ = PortNotOpened;
        return;
    }
    client_ = makeSerialClient(device);
    clientIsTcp_ = false;
    connect(client_, &QModbusDevice::stateChanged, this, [this](QModbusDevice::State state) {
        if (link_ != BusLink::Step::Connecting)
            return;
        if (state == QModbusDevice::ConnectedState) {
            connectTimer_->stop();
            move(BusLink::Event::Connected);
        } else if (state == QModbusDevice::UnconnectedState) {
            // The attempt failed: the bus stays closed.
            openResult_ = PortNotOpened;
            move(BusLink::Event::OpenFailed);
            dropClient(true);
        }
    });
    move(BusLink::Event::Open);
    if (!client_->connectDevice()) {
        openResult_ = PortNotOpened;
        move(BusLink::Event::OpenFailed);
        dropClient(true);
        return;
    }
    if (client_ && client_->state() == QModbusDevice::ConnectedState)
        move(BusLink::Event::Connected);
    if (isConnecting())
        connectTimer_->start(timeout_);
}

QModbusClient* ModbusMaster::makeSerialClient(const QString& device) {
    auto* rtu = new QModbusRtuSerialClient(this);
    rtu->setConnectionParameter(QModbusDevice::SerialPortNameParameter, device);
    rtu->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, baudRate_);
    rtu->setConnectionParameter(QModbusDevice::SerialDataBitsParameter,
                                dataBits_ == 0 ? QSerialPort::Data7 : QSerialPort::Data8);
    rtu->setConnectionParameter(QModbusDevice::SerialParityParameter,
                                parity_ == 1   ? QSerialPort::OddParity
                                : parity_ == 2 ? QSerialPort::EvenParity
                                               : QSerialPort::NoParity);
    rtu->setConnectionParameter(QModbusDevice::SerialStopBitsParameter,
                                stopBits_ == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    rtu->setTurnaroundDelay(turnaroundMs_);
    rtu->setTimeout(timeout_);
    rtu->setNumberOfRetries(0);
    if (auto* serial = qobject_cast<QSerialPort*>(rtu->device())) {
        // Qt's port keeps retrying a write to a device that has gone, without a pause and for
        // ever: let it go, the bus staying open for a later request to open the port again.
        // From the event loop, as the port is inside its own notification here.
        connect(serial, &QSerialPort::errorOccurred, this,
                [this, rtu, serial](QSerialPort::SerialPortError error) {
                    if (!serialDeviceGone(serial, error))
                        return;
                    QMetaObject::invokeMethod(
                        this,
                        [this, client = QPointer<QModbusClient>(rtu)] {
                            if (client && client == client_)
                                loseSerialDevice();
                        },
                        Qt::QueuedConnection);
                });
    }
    return rtu;
}

void ModbusMaster::discardSerialClient() {
    QModbusClient* c = client_;
    if (!c)
        return;
    client_ = nullptr;
    c->disconnect(this);
    if (reply_)
        reply_->disconnect(this);
    reply_ = nullptr;
    // Deleted outright, its replies with it: Qt's client may hold a request that it writes
    // after a short pause, and with only its port closed it would then clear a closed port.
    delete c;
}

void ModbusMaster::loseSerialDevice() {
    const bool onWire = onWire_ >= 0 && reply_;
    discardSerialClient();
    move(BusLink::Event::DeviceGone);
    // The request on the wire (or the identity read ahead of it) went to a device that has
    // gone.
    if (onWire)
        finishOnWire(connectionLostCode(), {}, Delivery::Now);
}

void ModbusMaster::openTcp() {
    tcp_ = new ModbusTcpLink(this);
    clientIsTcp_ = true;
    connect(tcp_, &ModbusTcpLink::connected, this, &ModbusMaster::onTcpConnected);
    connect(tcp_, &ModbusTcpLink::closed, this, &ModbusMaster::onTcpClosed);
    connect(tcp_, &ModbusTcpLink::replied, this, &ModbusMaster::onTcpAnswer);
    move(BusLink::Event::Open);
    tcp_->connectToHost(ipAddress(), tcpPort_);
    if (isConnecting())
        connectTimer_->start(timeout_);
}

void ModbusMaster::onTcpConnected() {
    connectTimer_->stop();
    if (link_ == BusLink::Step::Connecting) {
        move(BusLink::Event::Connected);
        return;
    }
    if (link_ != BusLink::Step::Reopening)
        return;
    move(BusLink::Event::Connected);
    // The request that asked for the connection goes out now, if it still waits for it; first
    // the identity read, where the connected device is known.
    if (onWire_ < 0 || onWire_ != reconnectHandle_ || onWireGeneration_ != reconnectGeneration_)
        return;
    proceed(onWire_);
}

void ModbusMaster::onTcpClosed() {
    switch (link_) {
    case BusLink::Step::Connecting:
        // The attempt failed (refused, unreachable): the bus stays closed.
        openResult_ = TcpConnectionFailed;
        move(BusLink::Event::OpenFailed);
        dropClient();
        return;
    case BusLink::Step::Reopening:
        // Opening it again failed: the request that asked for it ends with a connection error;
        // a later request tries again.
        move(BusLink::Event::OpenFailed);
        if (onWire_ >= 0 && onWire_ == reconnectHandle_ &&
            onWireGeneration_ == reconnectGeneration_)
            finishOnWire(TcpConnectionFailed, {}, Delivery::Queued);
        return;
    case BusLink::Step::Open:
    case BusLink::Step::Unsure:
    case BusLink::Step::Verifying:
        // Lost while open (the peer closed or went away): the request on the wire ends with a
        // connection error; the next request opens the connection again.
        move(BusLink::Event::DeviceGone);
        if (onWire_ >= 0)
            finishOnWire(TcpConnectionFailed, {}, Delivery::Queued);
        return;
    default:
        return;
    }
}

int ModbusMaster::taskPeriodMs() const {
    int period = 0;
    for (const auto& [handle, req] : requests_) {
        if (req.taskTimer && req.taskTimer->isActive())
            period = std::max(period, req.period);
    }
    return period;
}

bool ModbusMaster::reopenDue() {
    // A sensor that stays away is asked again at the task's pace, never faster; a device that
    // did not answer as the connected one no more than once a second.
    const int64_t now = Clock::nowMs();
    if (reopenTried_ && now - lastReopenMs_ < taskPeriodMs())
        return false;
    if (silentUntilMs_ && now < *silentUntilMs_)
        return false;
    reopenTried_ = true;
    lastReopenMs_ = now;
    ++reopenAttempts_;
    return true;
}

bool ModbusMaster::reopen() {
    if (clientIsTcp_) {
        if (!tcp_ || !reopenDue())
            return false;
        move(BusLink::Event::Reopen);
        reconnectHandle_ = onWire_;
        reconnectGeneration_ = onWireGeneration_;
        tcp_->connectToHost(ipAddress(), tcpPort_);
        return true;
    }
    if (!reopenDue())
        return false;
    // Looked up again: the number's path is often a link, and the device behind it may have
    // changed (an adapter plugged into another socket). A missing one costs a look, no open.
    const QString device = ComPortMap::instance().devicePath(port_);
    if (device.isEmpty() || !QFileInfo::exists(device))
        return false;
    discardSerialClient();
    client_ = makeSerialClient(device);
    // Qt opens a serial port at once.
    if (!client_->connectDevice() || client_->state() != QModbusDevice::ConnectedState) {
        discardSerialClient();
        return false;
    }
    move(BusLink::Event::Reopen);
    move(BusLink::Event::Connected);
    proceed(onWire_);
    return true;
}

void ModbusMaster::onTcpAnswer(const QByteArray& pdu) {
    if (onWire_ < 0)
        return;
    if (link_ == BusLink::Step::Verifying) {
        QList<qint16> words;
        const short code =
            codeForAnswer(pdu, false, identity_->first, int(identity_->words.size()), &words);
        identityAnswered(code, words, Delivery::Queued);
        return;
    }
    const Request& req = requests_[onWire_];
    QList<qint16> words;
    const short code = codeForAnswer(pdu, req.write, req.first, req.count, &words);
    // Ended here, inside the socket's read notification; the next request may go out at once,
    // but a task's handlers hear of it from the event loop.
    finishOnWire(code, words, Delivery::Queued);
}

bool ModbusMaster::isConnecting() const {
    return link_ == BusLink::Step::Connecting;
}

bool ModbusMaster::isOpen() const {
    return BusLink::isOpen(link_);
}

void ModbusMaster::setIdentity(int slave, int first, const QList<qint16>& words) {
    if (words.isEmpty())
        identity_.reset();
    else
        identity_ = Identity{slave, first, words};
}

BusLink::Step ModbusMaster::move(BusLink::Event event) {
    link_ = BusLink::next(link_, event, identity_.has_value());
    return link_;
}

void ModbusMaster::close() {
    for (auto& [handle, req] : requests_) {
        if (req.taskTimer)
            req.taskTimer->stop();
    }
    dropClient();
}

void ModbusMaster::dropClient(bool insideOpen) {
    connectTimer_->stop();
    move(BusLink::Event::Close);
    reopenTried_ = false;
    identity_.reset();
    silentUntilMs_.reset();
    // Everything pending ends now: one-shot requests with a connection error, task requests
    // silently (a closed bus has no task).
    const short lost = connectionLostCode();
    std::deque<int> pending(line_.begin(), line_.end());
    if (onWire_ >= 0)
        pending.push_front(onWire_);
    line_.clear();
    if (reply_) {
        reply_->disconnect(this);
        connect(reply_, &QModbusReply::finished, reply_, &QObject::deleteLater);
        reply_ = nullptr;
    }
    onWire_ = -1;
    safetyTimer_->stop();
    broadcastTimer_->stop();
    for (int handle : pending) {
        Request& req = requests_[handle];
        ++req.generation;
        req.state = State::Idle;
        if (!req.taskTimer)
            req.result = lost;
    }
    if (tcp_) {
        ModbusTcpLink* link = tcp_;
        tcp_ = nullptr;
        link->disconnect(this);
        link->abort();
        link->deleteLater();
    }
    if (client_) {
        if (insideOpen) {
            // Inside the client's own notification of the failed open.
            QModbusClient* c = client_;
            client_ = nullptr;
            c->disconnect(this);
            c->disconnectDevice();
            c->deleteLater();
        } else {
            discardSerialClient();
        }
    }
}

short ModbusMaster::connectionLostCode() const {
    return clientIsTcp_ ? TcpConnectionFailed : ReadError;
}

// --- requests ---

bool ModbusMaster::define(int handle, bool write, int slave, int first, int count, int periodMs) {
    if (handle < 0 || slave < 0 || slave > 247 || first < 0 || count < 1 || periodMs < 0)
        return false;
    if (count > (write ? MaxWriteCount : MaxReadCount) || first + count > 65536)
        return false;
    if (!write && slave == 0)
        return false; // nothing answers a broadcast read
    Request& req = requests_[handle];
    if (req.state != State::Idle)
        return false;
    req.defined = true;
    req.write = write;
    req.slave = slave;
    req.first = first;
    req.count = count;
    req.period = periodMs;
    req.values = QList<qint16>(count, 0);
    req.result = Ok;
    if (req.taskTimer)
        req.taskTimer->setInterval(periodMs > 0 ? periodMs : 1);
    return true;
}

bool ModbusMaster::defineRead(int handle, int slave, int first, int count, int periodMs) {
    return define(handle, false, slave, first, count, periodMs);
}

bool ModbusMaster::defineWrite(int handle, int slave, int first, int count, int periodMs) {
    return define(handle, true, slave, first, count, periodMs);
}

qint16 ModbusMaster::value(int handle, int index) const {
    auto it = requests_.find(handle);
    if (it == requests_.end() || index < 0 || index >= it->second.values.size())
        return 0;
    return it->second.values[index];
}

void ModbusMaster::setValue(int handle, int index, qint16 word) {
    auto it = requests_.find(handle);
    if (it == requests_.end() || index < 0 || index >= it->second.values.size())
        return;
    it->second.values[index] = word;
}

bool ModbusMaster::trigger(int handle) {
    auto it = requests_.find(handle);
    if (it == requests_.end() || !it->second.defined || it->second.state != State::Idle)
        return false;
    enqueue(handle);
    return true;
}

bool ModbusMaster::busy(int handle) const {
    auto it = requests_.find(handle);
    return it != requests_.end() && it->second.state != State::Idle;
}

short ModbusMaster::result(int handle) const {
    auto it = requests_.find(handle);
    return it == requests_.end() ? short(HandleError) : it->second.result;
}

void ModbusMaster::cancel(int handle, short code) {
    auto it = requests_.find(handle);
    if (it == requests_.end() || it->second.state == State::Idle)
        return;
    if (handle == onWire_) {
        finishOnWire(code, {});
        return;
    }
    std::erase(line_, handle);
    Request& req = it->second;
    ++req.generation;
    req.state = State::Idle;
    req.result = code;
}

int ModbusMaster::requestsAhead(int handle) const {
    int ahead = onWire_ >= 0 && onWire_ != handle ? 1 : 0;
    for (int h : line_) {
        if (h == handle)
            break;
        ++ahead;
    }
    return ahead;
}

int ModbusMaster::requestBoundMs() const {
    // Any request may have to wait for the identity read: the one before it may break.
    return boundMs(identity_ ? 2 : 1);
}

int ModbusMaster::wireBoundMs() const {
    using BusLink::Step;
    const bool identityFirst =
        identity_ && link_ != Step::Open && link_ != Step::Closed && link_ != Step::Connecting;
    return boundMs(identityFirst ? 2 : 1);
}

int ModbusMaster::boundMs(int reads) const {
    // Over TCP the time-out is ours and starts with the send.
    if (clientIsTcp_)
        return reads * timeout_;
    // Qt's time-out runs from the end of sending; the safety margin covers the longest frame
    // at the line's speed (11 bits a character covers any framing but two stop bits with
    // parity) and the event loop's own latency.
    const int frameMs = baudRate_ <= 0 ? 0 : (260 * 11 * 1000) / baudRate_ + 1;
    return reads * (timeout_ + 2 * frameMs + 250);
}

void ModbusMaster::enqueue(int handle) {
    requests_[handle].state = State::Queued;
    line_.push_back(handle);
    pump();
}

void ModbusMaster::pump() {
    if (onWire_ >= 0 || line_.empty())
        return;
    const int handle = line_.front();
    line_.pop_front();
    send(handle);
}

void ModbusMaster::send(int handle) {
    Request& req = requests_[handle];
    req.state = State::OnWire;
    onWire_ = handle;
    onWireGeneration_ = req.generation;
    safetyTimer_->start(wireBoundMs());
    proceed(handle);
}

void ModbusMaster::proceed(int handle) {
    using BusLink::Step;
    switch (link_) {
    case Step::Open:
        if (clientIsTcp_) {
            transmitTcp(handle);
        } else if (!client_ || client_->state() != QModbusDevice::ConnectedState) {
            // Qt closed the port by itself: as a device that went, opened again by this
            // request where it may be.
            discardSerialClient();
            move(BusLink::Event::DeviceGone);
            proceed(handle);
        } else {
            transmitSerial(handle);
        }
        return;
    case Step::Unsure:
        // After a break: the identity read first, where the connected device is known.
        if (move(BusLink::Event::Due) == Step::Verifying)
            sendIdentityRead();
        else
            proceed(handle);
        return;
    case Step::Lost:
    case Step::LetGo:
        // The request waits on the wire while the connection opens again (TCP: transmitted
        // once connected), within its time.
        if (!reopen())
            failQueued(handle, connectionLostCode());
        return;
    case Step::Reopening:
        // An attempt still runs for a request that has ended: this one takes it over.
        reconnectHandle_ = handle;
        reconnectGeneration_ = onWireGeneration_;
        return;
    case Step::Closed:
    case Step::Connecting:
    case Step::Verifying:
        failQueued(handle, connectionLostCode());
        return;
    }
}

bool ModbusMaster::sendSerial(const Request& req, std::function<void(QModbusReply*)> done) {
    if (!client_ || client_->state() != QModbusDevice::ConnectedState)
        return false;
    QModbusReply* reply = nullptr;
    if (req.write) {
        reply = client_->sendRawRequest(
            QModbusRequest(QModbusRequest::WriteMultipleRegisters,
                           requestData(true, req.first, req.count, req.values)),
            req.slave);
    } else {
        reply = client_->sendReadRequest(
            QModbusDataUnit(QModbusDataUnit::HoldingRegisters, req.first, quint16(req.count)),
            req.slave);
    }
    if (!reply)
        return false;
    ++requestsSent_;
    reply_ = reply;
    auto onFinished = [this, reply, done = std::move(done)] {
        if (reply == reply_)
            done(reply);
    };
    if (reply->isFinished()) {
        QMetaObject::invokeMethod(this, onFinished, Qt::QueuedConnection);
    } else {
        // Queued: a handler of ours may wait for the next answer, which Qt's socket would not
        // deliver while we are still inside its own read notification.
        connect(reply, &QModbusReply::finished, this, onFinished, Qt::QueuedConnection);
    }
    return true;
}

void ModbusMaster::transmitSerial(int handle) {
    const bool connected = client_ && client_->state() == QModbusDevice::ConnectedState;
    const bool sent = sendSerial(requests_[handle], [this](QModbusReply* reply) {
        QList<qint16> words;
        const Request& req = requests_[onWire_];
        const short code = codeForReply(reply, req, &words);
        // Qt reports a serial broadcast done once the port's driver has taken the frame, which
        // may still be on the wire; the line is kept for the turnaround delay from here.
        if (code == Ok && req.slave == 0 && turnaroundMs_ > 0) {
            safetyTimer_->stop();
            broadcastTimer_->start(turnaroundMs_);
            return;
        }
        finishOnWire(code, words);
    });
    if (!sent)
        failQueued(handle, connected ? short(WriteError) : connectionLostCode());
}

void ModbusMaster::sendIdentityRead() {
    Request read;
    read.slave = identity_->slave;
    read.first = identity_->first;
    read.count = int(identity_->words.size());
    if (clientIsTcp_) {
        if (!tcp_ ||
            !tcp_->send(read.slave,
                        char(kReadHolding) + requestData(false, read.first, read.count, {}),
                        true)) {
            identityAnswered(connectionLostCode(), {}, Delivery::Queued);
            return;
        }
        ++requestsSent_;
        return;
    }
    const bool sent = sendSerial(read, [this, read](QModbusReply* reply) {
        QList<qint16> words;
        const short code = codeForReply(reply, read, &words);
        releaseReply();
        identityAnswered(code, words, Delivery::Now);
    });
    if (!sent)
        identityAnswered(connectionLostCode(), {}, Delivery::Queued);
}

void ModbusMaster::identityAnswered(short code, const QList<qint16>& words, Delivery delivery) {
    if (link_ != BusLink::Step::Verifying || onWire_ < 0)
        return;
    if (code == Ok && words == identity_->words) {
        // The connected device is there: the request that waited goes out, with its own time.
        move(BusLink::Event::Matched);
        silentUntilMs_.reset();
        safetyTimer_->start(wireBoundMs());
        proceed(onWire_);
        return;
    }
    if (showsAnotherDevice(code)) {
        // Another device answers in its place: nothing more goes to it.
        move(BusLink::Event::OtherDevice);
        close();
        QMetaObject::invokeMethod(this, &ModbusMaster::identityMismatch, Qt::QueuedConnection);
        return;
    }
    // Nothing answers, nothing sound, or a device that cannot answer now (busy while it
    // stores its set-up, say): not a device to keep open until it shows who it is.
    move(BusLink::Event::Unanswered);
    letGo();
    finishOnWire(connectionLostCode(), {}, delivery);
}

void ModbusMaster::letGo() {
    silentUntilMs_ = Clock::nowMs() + SilentDeviceRetryMs;
    if (clientIsTcp_) {
        if (tcp_)
            tcp_->closeQuietly();
        return;
    }
    discardSerialClient();
}

void ModbusMaster::releaseReply() {
    if (!reply_)
        return;
    QModbusReply* r = reply_;
    reply_ = nullptr;
    r->disconnect(this);
    if (r->isFinished())
        r->deleteLater();
    else
        connect(r, &QModbusReply::finished, r, &QObject::deleteLater);
}

void ModbusMaster::transmitTcp(int handle) {
    const Request& req = requests_[handle];
    const QByteArray pdu = char(req.write ? kWriteMultiple : kReadHolding) +
                           requestData(req.write, req.first, req.count, req.values);
    const bool connected = tcp_ && tcp_->isConnected();
    if (!connected || !tcp_->send(req.slave, pdu, req.slave != 0)) {
        failQueued(handle, connected ? short(WriteError) : connectionLostCode());
        return;
    }
    ++requestsSent_;
    if (req.slave == 0)
        broadcastTimer_->start(kTcpBroadcastMs);
}

void ModbusMaster::failQueued(int handle, short code) {
    QMetaObject::invokeMethod(
        this,
        [this, handle, gen = onWireGeneration_, code] {
            if (onWire_ == handle && requests_[handle].generation == gen)
                finishOnWire(code, {});
        },
        Qt::QueuedConnection);
}

short ModbusMaster::codeForAnswer(const QByteArray& pdu, bool write, int first, int count,
                                  QList<qint16>* words) {
    if (pdu.isEmpty())
        return UnexpectedResponse;
    const quint8 function = write ? kWriteMultiple : kReadHolding;
    const quint8 answered = quint8(pdu[0]);
    if (answered == (function | 0x80))
        return pdu.size() == 2 ? codeForException(quint8(pdu[1])) : short(UnexpectedResponse);
    if (answered != function)
        return UnexpectedResponse;
    if (write) {
        if (pdu.size() != 5)
            return UnexpectedResponse;
        const int start = (quint8(pdu[1]) << 8) | quint8(pdu[2]);
        const int n = (quint8(pdu[3]) << 8) | quint8(pdu[4]);
        return start == first && n == count ? short(Ok) : short(UnexpectedResponse);
    }
    // Function, byte count, two bytes a register.
    if (pdu.size() < 2 || quint8(pdu[1]) != pdu.size() - 2 || pdu.size() != 2 + 2 * count)
        return WrongByteCount;
    words->reserve(count);
    for (int i = 0; i < count; ++i)
        words->append(qint16((quint8(pdu[2 + 2 * i]) << 8) | quint8(pdu[3 + 2 * i])));
    return Ok;
}

short ModbusMaster::codeForReply(QModbusReply* reply, const Request& req,
                                 QList<qint16>* words) const {
    const QModbusResponse raw = reply->rawResult();
    // An exception response: Qt reports it as a protocol error and keeps the one data byte.
    // (Read from the data: Qt's own exception test loads 0x83 into its function-code enum.)
    if (reply->error() == QModbusDevice::ProtocolError && raw.data().size() == 1)
        return codeForException(quint8(raw.data().at(0)));
    switch (reply->error()) {
    case QModbusDevice::NoError:
        break;
    case QModbusDevice::TimeoutError: {
        const auto intermediate = reply->intermediateErrors();
        if (intermediate.contains(QModbusDevice::ResponseCrcError))
            return CrcError;
        if (intermediate.contains(QModbusDevice::ResponseRequestMismatch))
            return UnexpectedResponse;
        return Timeout;
    }
    case QModbusDevice::ReplyAbortedError:
    case QModbusDevice::ConnectionError:
        return connectionLostCode();
    case QModbusDevice::WriteError:
        return WriteError;
    case QModbusDevice::ReadError:
        return ReadError;
    default:
        return UnexpectedResponse;
    }
    if (req.slave == 0)
        return Ok; // a broadcast has no answer
    if (req.write) {
        const QByteArray d = raw.data();
        if (raw.functionCode() != QModbusPdu::WriteMultipleRegisters || d.size() != 4)
            return UnexpectedResponse;
        const int start = (quint8(d[0]) << 8) | quint8(d[1]);
        const int count = (quint8(d[2]) << 8) | quint8(d[3]);
        return start == req.first && count == req.count ? short(Ok) : short(UnexpectedResponse);
    }
    const QModbusDataUnit unit = reply->result();
    if (int(unit.valueCount()) != req.count || unit.values().size() != req.count)
        return WrongByteCount;
    words->reserve(req.count);
    for (quint16 v : unit.values())
        words->append(qint16(v));
    return Ok;
}

void ModbusMaster::finishOnWire(short code, const QList<qint16>& words, Delivery delivery) {
    const int handle = onWire_;
    if (handle < 0)
        return;
    safetyTimer_->stop();
    broadcastTimer_->stop();
    // An identity read cut short leaves the identity still to be shown; a request that got
    // no sound answer is a break, whoever asked for it.
    if (link_ == BusLink::Step::Verifying)
        move(BusLink::Event::Abandoned);
    else if (link_ == BusLink::Step::Open)
        move(soundAnswer(code) ? BusLink::Event::Answered : BusLink::Event::Unanswered);
    if (tcp_)
        tcp_->forget(); // a late answer is not this request's, nor the next one's
    releaseReply();
    onWire_ = -1;
    const bool current = requests_[handle].generation == onWireGeneration_;
    if (!current) {
        pump();
        return;
    }
    finish(handle, code, words, delivery);
}

void ModbusMaster::finish(int handle, short code, const QList<qint16>& words, Delivery delivery) {
    Request& req = requests_[handle];
    req.state = State::Idle;
    req.result = code;
    if (code == Ok && !req.write && words.size() == req.count)
        req.values = words;
    const bool isTask = req.taskTimer && req.taskTimer->isActive();
    // Keep the line moving before anyone hears of the result: a handler that starts a request
    // queues behind what is already waiting.
    pump();
    if (!isTask)
        return;
    if (delivery == Delivery::Queued) {
        QMetaObject::invokeMethod(
            this,
            [this, handle, code, gen = req.generation] {
                // Not for a task stopped (or a bus closed) meanwhile.
                if (requests_[handle].generation == gen && taskRunning(handle))
                    emitResult(handle, code);
            },
            Qt::QueuedConnection);
        return;
    }
    emitResult(handle, code);
}

void ModbusMaster::emitResult(int handle, short code) {
    if (code == Ok)
        emit requestDone(handle);
    else
        emit requestError(handle, code);
}

// --- task ---

bool ModbusMaster::startTask(int handle) {
    auto it = requests_.find(handle);
    if (it == requests_.end() || !it->second.defined)
        return false;
    Request& req = it->second;
    if (!req.taskTimer) {
        req.taskTimer = new QTimer(this);
        req.taskTimer->setTimerType(Qt::PreciseTimer);
        connect(req.taskTimer, &QTimer::timeout, this, [this, handle] { onTaskTick(handle); });
    }
    req.taskTimer->setInterval(req.period > 0 ? req.period : 1);
    req.taskTimer->start();
    onTaskTick(handle);
    return true;
}

void ModbusMaster::stopTask(int handle) {
    auto it = requests_.find(handle);
    if (it == requests_.end() || !it->second.taskTimer)
        return;
    Request& req = it->second;
    req.taskTimer->stop();
    // A request of the stopped task may still be on the wire; its answer is dropped, and the
    // line stays serialised until it has ended.
    ++req.generation;
    if (req.state == State::Queued) {
        std::erase(line_, handle);
        req.state = State::Idle;
    } else if (req.state == State::OnWire) {
        req.state = State::Idle;
    }
}

bool ModbusMaster::taskRunning(int handle) const {
    auto it = requests_.find(handle);
    return it != requests_.end() && it->second.taskTimer && it->second.taskTimer->isActive();
}

void ModbusMaster::onTaskTick(int handle) {
    Request& req = requests_[handle];
    if (req.state != State::Idle)
        return; // the previous one is still pending: skip this tick, never pile up
    // The stopped task's request may still hold the wire under an older generation.
    if (onWire_ == handle)
        return;
    enqueue(handle);
}
