#include "transport/ModbusMaster.h"

#include "platform/ComPortMap.h"

#include <QModbusDataUnit>
#include <QModbusPdu>
#include <QModbusReply>
#include <QModbusRtuSerialClient>
#include <QModbusTcpClient>
#include <QSerialPort>
#include <QTimer>
#include <QVariant>

namespace {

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

} // namespace

ModbusMaster::ModbusMaster(QObject* parent) : QObject(parent) {
    safetyTimer_ = new QTimer(this);
    safetyTimer_->setSingleShot(true);
    connect(safetyTimer_, &QTimer::timeout, this, [this] {
        if (onWire_ >= 0)
            finishOnWire(Timeout, {});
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
            dropClient();
        }
    });
}

ModbusMaster::~ModbusMaster() {
    for (auto& [handle, req] : requests_)
        delete req.taskTimer;
    requests_.clear();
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
    if (client_)
        dropClient();
    openResult_ = Ok;
    if (port_ == 0) {
        auto* tcp = new QModbusTcpClient(this);
        tcp->setConnectionParameter(QModbusDevice::NetworkAddressParameter, ipAddress());
        tcp->setConnectionParameter(QModbusDevice::NetworkPortParameter, int(tcpPort_));
        client_ = tcp;
        clientIsTcp_ = true;
    } else {
        const QString device = ComPortMap::instance().devicePath(port_);
        if (device.isEmpty()) {
            openResult_ = PortNotOpened;
            return;
        }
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
        client_ = rtu;
        clientIsTcp_ = false;
    }
    client_->setTimeout(timeout_);
    client_->setNumberOfRetries(0);
    connect(client_, &QModbusDevice::stateChanged, this, [this](QModbusDevice::State state) {
        if (!connecting_)
            return;
        if (state == QModbusDevice::ConnectedState) {
            connecting_ = false;
            connectTimer_->stop();
        } else if (state == QModbusDevice::UnconnectedState) {
            // The attempt failed (refused, unreachable): the bus stays closed.
            openResult_ = clientIsTcp_ ? TcpConnectionFailed : PortNotOpened;
            dropClient();
        }
    });
    connecting_ = true;
    if (!client_->connectDevice()) {
        openResult_ = clientIsTcp_ ? TcpConnectionFailed : PortNotOpened;
        dropClient();
        return;
    }
    if (client_ && client_->state() == QModbusDevice::ConnectedState)
        connecting_ = false;
    if (connecting_)
        connectTimer_->start(timeout_);
}

bool ModbusMaster::isConnecting() const {
    return client_ && connecting_;
}

bool ModbusMaster::isOpen() const {
    return client_ && client_->state() == QModbusDevice::ConnectedState;
}

void ModbusMaster::close() {
    for (auto& [handle, req] : requests_) {
        if (req.taskTimer)
            req.taskTimer->stop();
    }
    dropClient();
}

void ModbusMaster::dropClient() {
    connectTimer_->stop();
    connecting_ = false;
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
    if (client_) {
        QModbusClient* c = client_;
        client_ = nullptr;
        c->disconnect(this);
        c->disconnectDevice();
        c->deleteLater();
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
    // Qt's time-out runs from the end of sending; the safety margin covers the longest frame
    // at the line's speed and the event loop's own latency.
    const int frameMs = clientIsTcp_ || baudRate_ <= 0 ? 0 : (260 * 11 * 1000) / baudRate_ + 1;
    return timeout_ + 2 * frameMs + 250;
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
    safetyTimer_->start(requestBoundMs());

    QModbusReply* reply = nullptr;
    if (isOpen()) {
        if (req.write) {
            // Always "write multiple registers", even for one register.
            QByteArray data;
            data.reserve(5 + 2 * req.count);
            data.append(char(req.first >> 8)).append(char(req.first & 0xFF));
            data.append(char(req.count >> 8)).append(char(req.count & 0xFF));
            data.append(char(2 * req.count));
            for (qint16 w : req.values)
                data.append(char(quint16(w) >> 8)).append(char(quint16(w) & 0xFF));
            reply = client_->sendRawRequest(
                QModbusRequest(QModbusRequest::WriteMultipleRegisters, data), req.slave);
        } else {
            reply = client_->sendReadRequest(
                QModbusDataUnit(QModbusDataUnit::HoldingRegisters, req.first, quint16(req.count)),
                req.slave);
        }
    }
    if (reply)
        ++requestsSent_;
    if (!reply) {
        const short code = isOpen() ? short(WriteError) : connectionLostCode();
        QMetaObject::invokeMethod(
            this,
            [this, handle, gen = onWireGeneration_, code] {
                if (onWire_ == handle && requests_[handle].generation == gen)
                    finishOnWire(code, {});
            },
            Qt::QueuedConnection);
        return;
    }
    reply_ = reply;
    auto onFinished = [this, reply] {
        if (reply != reply_)
            return;
        QList<qint16> words;
        const Request& req = requests_[onWire_];
        const short code = codeForReply(reply, req, &words);
        // Qt reports a serial broadcast done once the port's driver has taken the frame, which
        // may still be on the wire; the line is kept for the turnaround delay from here.
        if (code == Ok && req.slave == 0 && !clientIsTcp_ && turnaroundMs_ > 0) {
            safetyTimer_->stop();
            broadcastTimer_->start(turnaroundMs_);
            return;
        }
        finishOnWire(code, words);
    };
    if (reply->isFinished()) {
        QMetaObject::invokeMethod(this, onFinished, Qt::QueuedConnection);
    } else {
        // Queued: a handler of ours may wait for the next answer, which Qt's socket would not
        // deliver while we are still inside its own read notification.
        connect(reply, &QModbusReply::finished, this, onFinished, Qt::QueuedConnection);
    }
    if (req.slave == 0 && clientIsTcp_)
        broadcastTimer_->start(kTcpBroadcastMs);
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

void ModbusMaster::finishOnWire(short code, const QList<qint16>& words) {
    const int handle = onWire_;
    if (handle < 0)
        return;
    safetyTimer_->stop();
    broadcastTimer_->stop();
    if (reply_) {
        QModbusReply* r = reply_;
        reply_ = nullptr;
        r->disconnect(this);
        if (r->isFinished())
            r->deleteLater();
        else
            connect(r, &QModbusReply::finished, r, &QObject::deleteLater);
    }
    onWire_ = -1;
    const bool current = requests_[handle].generation == onWireGeneration_;
    if (!current) {
        pump();
        return;
    }
    finish(handle, code, words, true);
}

void ModbusMaster::finish(int handle, short code, const QList<qint16>& words, bool deliverEvent) {
    Request& req = requests_[handle];
    req.state = State::Idle;
    req.result = code;
    if (code == Ok && !req.write && words.size() == req.count)
        req.values = words;
    const bool isTask = req.taskTimer && req.taskTimer->isActive();
    // Keep the line moving before anyone hears of the result: a handler that starts a request
    // queues behind what is already waiting.
    pump();
    if (!deliverEvent || !isTask)
        return;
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
