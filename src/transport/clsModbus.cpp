/*
 * Drives a ModbusMaster component for the sensor link, either one it creates itself or one it is
 * given. It opens a serial or TCP bus, runs blocking one-shot register reads and writes, runs a
 * cyclic read task on TaskHandle, and turns result codes into text. A one-shot request triggers
 * its handle and waits until the component is no longer busy. Another request can start from
 * inside that wait, so each running request holds its own handle. Task results come as component
 * signals, passed on as NewTaskData or ErrorTaskData. OpenBus sets the slave address that
 * ExpectSensor, the one-shot calls and the task all use, so it must come first.
 */
#include "transport/clsModbus.h"

#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "transport/ModbusMaster.h"

#include <QCoreApplication>

namespace {

// The Bluetooth preferences that change the pauses around open and close.
struct BluetoothSettings {
    bool use = false;
    int openDelay = 0;
    int closeDelay = 0;
};

// When no preferences are loaded, the defaults stand: no Bluetooth and zero delays.
BluetoothSettings bluetoothSettings() {
    BluetoothSettings s;
    if (gPreferences) {
        s.use = gPreferences->BoolParameter(Pref::CommunicationsUseBluetooth);
        s.openDelay = gPreferences->IntParameter(Pref::CommunicationsBluetoothOpenDelay);
        s.closeDelay = gPreferences->IntParameter(Pref::CommunicationsBluetoothCloseDelay);
    }
    return s;
}

// Baud code of the component for a baud rate; -1 for a rate it has no code for.
int baudCode(int32_t baud) {
    // A rate with no code (-1) leaves the component's baud code as it was when OpenBus runs.
    switch (baud) {
    case 9600:
        return 5;
    case 19200:
        return 7;
    case 38400:
        return 8;
    case 57600:
        return 10;
    case 115200:
        return 11;
    default:
        return -1;
    }
}

// This is the pause after each open. A serial bus with Bluetooth uses the preference's open delay
// instead.
constexpr int kOpenPauseMs = 100;
// Slack of our own waits beyond the component's bound (event-loop latency).
constexpr int kWaitSlackMs = 250;

} // namespace

// A null MB makes a private component. It is a QObject child, so it is deleted along with this
// object.
clsModbus::clsModbus(ModbusMaster* MB, QObject* parent) : QObject(parent), m_MB(MB) {
    if (!m_MB) {
        m_MB = new ModbusMaster(this);
        m_ownsMB = true;
    }
    connect(m_MB, &ModbusMaster::requestDone, this, &clsModbus::onRequestDone);
    connect(m_MB, &ModbusMaster::requestError, this, &clsModbus::onRequestError);
    connect(m_MB, &ModbusMaster::identityMismatch, this, &clsModbus::onIdentityMismatch);
}

clsModbus::~clsModbus() {
    // Only a component shared with others needs our connections removed; an owned one goes away
    // with us.
    if (m_MB && !m_ownsMB)
        m_MB->disconnect(this);
}

// --- address text ---

int clsModbus::TrimLeadingSpaces(const QString& text, int pos) {
    // Every character whose code is at or below a space is skipped, which includes tabs and
    // control characters. The result is the first other position, or text.size().
    while (pos < text.size() && text[pos].unicode() <= u' ')
        ++pos;
    return pos;
}

// Returns the position after the digits, or -1. "12" gives 12; "256" fails on its value; "0010"
// fails because it has a fourth digit. On failure *value is left unchanged.
int clsModbus::ParseOctet(const QString& text, int pos, int* value) {
    int digits = 0;
    int v = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        if (++digits > 3)
            return -1;
        v = v * 10 + (text[pos].unicode() - u'0');
        ++pos;
    }
    if (digits == 0 || v > 255)
        return -1;
    *value = v;
    return pos;
}

int clsModbus::SkipDot(const QString& text, int pos) {
    return pos < text.size() && text[pos] == u'.' ? pos + 1 : -1;
}

void clsModbus::ipAddress(const QString& text) {
    int octets[4] = {0, 0, 0, 0};
    int pos = TrimLeadingSpaces(text, 0);
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) {
        if (i > 0) {
            pos = SkipDot(text, pos);
            ok = pos >= 0;
        }
        if (ok) {
            pos = ParseOctet(text, pos, &octets[i]);
            ok = pos >= 0;
        }
    }
    if (ok) {
        m_ipAddress = text;
        for (int i = 0; i < 4; ++i)
            m_octets[i] = uint8_t(octets[i]);
    } else {
        m_ipAddress = QStringLiteral("0.0.0.0");
        for (auto& o : m_octets)
            o = 0;
    }
}

// --- bus ---

bool clsModbus::OpenBus(short SlaveID, short Timeout) {
    // Cleared on every open, so the flag only reports an identity mismatch on the current bus.
    m_otherSensorEnded = false;
    if (m_PortType != 1 && m_PortType != 2)
        return false;
    if (m_PortType == 1 && m_ComPort < 1)
        return false; // no COM port to open (port 0 would select TCP in the component)
    // Opening an open bus closes it first, so no task or connection is left behind.
    if (m_MB->isOpen() || m_MB->isConnecting())
        CloseBus();

    // This address is kept for ReadRegisters, WriteRegisters, ExpectSensor and the task.
    m_SlaveAddress = SlaveID;
    if (m_PortType == 1) {
        m_MB->setPort(m_ComPort);
        const int code = baudCode(m_BaudRate);
        if (code >= 0)
            m_MB->setBaudCode(code);
        m_MB->setProtocol(1);
        m_MB->setParity(0);
        m_MB->setStopBits(0);
        m_MB->setDataBits(1);
        m_MB->setFlowControl(0);
        m_MB->setTimeout(Timeout);
        m_MB->open();
        // With Bluetooth on, its open delay replaces the 100 ms pause, even when that delay is 0.
        const BluetoothSettings bt = bluetoothSettings();
        Wait::yieldFor(bt.use ? bt.openDelay : kOpenPauseMs);
    } else {
        m_MB->setPort(0);
        m_MB->setTcpPort(quint16(m_IPPort));
        // The component numbers octets from 1 and m_octets from 0. For example, n = 1 sets the
        // first octet from m_octets[0].
        for (int n = 1; n <= 4; ++n)
            m_MB->setIpOctet(n, m_octets[n - 1]);
        m_MB->setTimeout(Timeout);
        m_MB->open();
        Wait::yieldFor(kOpenPauseMs);
        // The connection comes up in the background; wait for it (the component bounds the
        // attempt by the time-out).
        Wait::until([this] { return !m_MB->isConnecting(); }, m_MB->timeout() + kWaitSlackMs);
    }

    // The open result is checked before the open state, so a failed open returns false without a
    // message.
    if (m_MB->openResult() != 0) {
        m_MB->close();
        return false;
    }
    // The component reported success yet is not open: the bus is closed and the user is told.
    if (!m_MB->isOpen()) {
        m_MB->close();
        MessageService::plainMessageBox(QStringLiteral("NOT REALLY OPEN"));
        return false;
    }
    return true;
}

void clsModbus::CloseBus() {
    // The task stops even when the connection was already lost; the close is repeated while
    // the component still reports itself open, but not for ever.
    int attempts = 0;
    // Stop and close run at least once. Because attempts is pre-incremented, a MaxCloseAttempts of
    // 3 allows at most three rounds.
    do {
        m_MB->stopTask(ModbusMaster::TaskHandle);
        m_MB->close();
    } while (m_MB->isOpen() && ++attempts < MaxCloseAttempts);
    // The pause after closing happens only with Bluetooth on and a positive close delay.
    const BluetoothSettings bt = bluetoothSettings();
    if (bt.use && bt.closeDelay > 0)
        Wait::yieldFor(bt.closeDelay);
}

void clsModbus::ExpectSensor(short Address, short NRegs, std::span<const int16_t> Data) {
    // Data is indexed by register number: Address 2 with NRegs 3 copies Data[2..4] and needs
    // Data.size() of 5 or more. A bad range is ignored and no error text is set.
    if (Address < 0 || NRegs <= 0 || size_t(Address) + size_t(NRegs) > Data.size())
        return;
    QList<qint16> words;
    words.reserve(NRegs);
    for (int i = 0; i < NRegs; ++i)
        words.append(Data[Address + i]);
    // The identity is tied to the slave address from the last OpenBus.
    m_MB->setIdentity(m_SlaveAddress, Address, words);
}

QString clsModbus::PlaceText() const {
    if (m_PortType == 2)
        return QStringLiteral("IP address %1 port %2").arg(m_ipAddress).arg(m_IPPort);
    return QStringLiteral("COM%1").arg(m_ComPort);
}

void clsModbus::onIdentityMismatch() {
    m_otherSensorEnded = true;
    emit OtherSensorAnswered();
}

// --- one-shot requests ---

int clsModbus::takeOneShotHandle() {
    // Handle 0 unless a request on it still waits (a request started from inside another's
    // wait); then the next free handle above the task's.
    int handle = ModbusMaster::OneShotHandle;
    // Example: when handle 0 is waiting and TaskHandle + 1 is taken too, this request gets
    // TaskHandle + 2.
    if (m_oneShotHandles.count(handle)) {
        handle = ModbusMaster::TaskHandle + 1;
        while (m_oneShotHandles.count(handle))
            ++handle;
    }
    m_oneShotHandles.insert(handle);
    return handle;
}

int clsModbus::runOneShot(bool write, int slave, int first, int count, std::span<const int16_t> out,
                          std::span<int16_t> in) {
    // Returns -1 when the component rejects the definition, otherwise its result code. The handle
    // is released on every path.
    const int handle = takeOneShotHandle();
    const bool defined = write ? m_MB->defineWrite(handle, slave, first, count, 0)
                               : m_MB->defineRead(handle, slave, first, count, 1000);
    if (!defined) {
        m_oneShotHandles.erase(handle);
        return -1;
    }
    if (write) {
        for (int i = 0; i < count; ++i)
            m_MB->setValue(handle, i, out[first + i]);
    }
    m_MB->trigger(handle);
    // Each request ahead in the line, and this one, ends within the component's bound.
    const int bound = (m_MB->requestsAhead(handle) + 1) * m_MB->requestBoundMs() + kWaitSlackMs;
    if (!Wait::until([this, handle] { return !m_MB->busy(handle); }, bound))
        m_MB->cancel(handle, ModbusMaster::Timeout);
    const int code = m_MB->result(handle);
    // A request that ended with the bus: when another sensor's answer closed it, the notice
    // is still on its way; take it now, so the caller sees OtherSensorEnded with the failure.
    if (code != 0 && !m_MB->isOpen())
        QCoreApplication::sendPostedEvents(m_MB, QEvent::MetaCall);
    // Values are copied only on success; on failure the caller's array keeps its old contents.
    if (!write && code == 0) {
        for (int i = 0; i < count; ++i)
            in[first + i] = m_MB->value(handle, i);
    }
    m_oneShotHandles.erase(handle);
    return code;
}

bool clsModbus::ReadRegisters(short Address, short NRegs, std::span<int16_t> Data) {
    return ReadRegistersAtAddress(m_SlaveAddress, Address, NRegs, Data);
}

bool clsModbus::ReadRegistersAtAddress(short SlaveID, short Address, short NRegs,
                                       std::span<int16_t> Data) {
    // Unlike ExpectSensor, NRegs 0 passes this check and goes to the component.
    if (Address < 0 || NRegs < 0 || size_t(Address) + size_t(NRegs) > Data.size()) {
        SetModbusError(ModbusMaster::IndexError);
        return false;
    }
    const int code = runOneShot(false, SlaveID, Address, NRegs, {}, Data);
    // A rejected definition leaves m_ErrorString holding its earlier text.
    if (code < 0)
        return false;
    SetModbusError(code);
    return code == 0;
}

bool clsModbus::WriteRegisters(short Address, short NRegs, std::span<const int16_t> Data) {
    if (Address < 0 || NRegs < 0 || size_t(Address) + size_t(NRegs) > Data.size()) {
        SetModbusError(ModbusMaster::IndexError);
        return false;
    }
    const int code = runOneShot(true, m_SlaveAddress, Address, NRegs, Data, {});
    if (code < 0)
        return false;
    SetModbusError(code);
    return code == 0;
}

// --- cyclic task ---

bool clsModbus::ProcReadTask(int32_t UpdateRate) {
    // The task is stopped before it is redefined. It runs again only when the new definition
    // succeeds.
    m_MB->stopTask(ModbusMaster::TaskHandle);
    if (!m_MB->isOpen()) {
        // No bus: keep the period for later, but start nothing (a task at the last slave
        // address would only fail at every period).
        m_UpdatePeriod = UpdateRate;
        return false;
    }
    const bool ok = m_MB->defineRead(ModbusMaster::TaskHandle, m_SlaveAddress, TaskFirstRegister,
                                     TaskRegisterCount, UpdateRate);
    if (ok)
        m_MB->startTask(ModbusMaster::TaskHandle);
    // The period is stored whether or not the task could be defined.
    m_UpdatePeriod = UpdateRate;
    return ok;
}

bool clsModbus::GetTaskData(std::span<int16_t> Data) {
    // The result of the task's latest period is read; a failure sets the error text from its code.
    const int code = m_MB->result(ModbusMaster::TaskHandle);
    if (code != 0) {
        SetModbusError(code);
        return false;
    }
    // Data is indexed by register number, so it must reach TaskFirstRegister + TaskRegisterCount.
    if (Data.size() < size_t(TaskFirstRegister + TaskRegisterCount)) {
        SetModbusError(ModbusMaster::IndexError);
        return false;
    }
    for (int i = 0; i < TaskRegisterCount; ++i)
        Data[TaskFirstRegister + i] = m_MB->value(ModbusMaster::TaskHandle, i);
    m_ErrorString = QStringLiteral("Ok");
    return true;
}

void clsModbus::KillReadTask() {
    // KillReadTask and DisableReadTask do the same thing: both only stop the task handle.
    m_MB->stopTask(ModbusMaster::TaskHandle);
}

void clsModbus::DisableReadTask() {
    m_MB->stopTask(ModbusMaster::TaskHandle);
}

void clsModbus::EnableReadTask() {
    m_MB->startTask(ModbusMaster::TaskHandle);
}

void clsModbus::onRequestDone(int handle) {
    // Only the task handle is signalled here. One-shot results are read by runOneShot after its
    // wait.
    if (handle == ModbusMaster::TaskHandle)
        emit NewTaskData();
}

void clsModbus::onRequestError(int handle, int code) {
    // One-shot errors are skipped here because runOneShot sets the error text from each result
    // itself.
    if (handle != ModbusMaster::TaskHandle)
        return;
    SetModbusError(code);
    emit ErrorTaskData();
}

// --- result texts ---

QString clsModbus::ModbusErrorText(int code) {
    // Code 0 gives a bare "Ok". Every other code gives "Error(n) text": 10 gives "Error(10)
    // Timeout", and an unlisted 9 gives "Error(9) Unknown error".
    const char* text = nullptr;
    switch (code) {
    case 0:
        return QStringLiteral("Ok");
    case 1:
        text = "Illegal Function";
        break;
    case 2:
        text = "Illegal Data Address";
        break;
    case 3:
        text = "Slave Device Failure";
        break;
    case 4:
        text = "Acknowledge";
        break;
    case 5:
        text = "Slave Device Busy";
        break;
    case 6:
        text = "Negative Acknowledge";
        break;
    case 7:
        text = "Memory Parity Error";
        break;
    case 8:
        text = "Illegal Data Value";
        break;
    case 10:
        text = "Timeout";
        break;
    case 11:
        text = "CRC Error";
        break;
    case 12:
        text = "Not the expected response received";
        break;
    case 13:
        text = "Expected amount of bytes not received";
        break;
    case 14:
        text = "Write error";
        break;
    case 15:
        text = "Read Error";
        break;
    case 20:
        text = "Handle Error";
        break;
    case 21:
        text = "Reserved";
        break;
    case 22:
        text = "Index Error";
        break;
    case 23:
        text = "Data Not initialized";
        break;
    case 30:
        text = "WSA Startup error";
        break;
    case 31:
        text = "TCP/IP Connection failed";
        break;
    case 32:
        text = "Set IP Address error";
        break;
    case 33:
        text = "IP Address error";
        break;
    case 34:
        text = "TCP/IP Connection timeout";
        break;
    case 35:
        text = "Set connection timeout error";
        break;
    case 40:
        text = "Set timeout error";
        break;
    case 41:
        text = "Set connection error.";
        break;
    case 42:
        text = "Set baud rate error";
        break;
    case 43:
        text = "Set parity error";
        break;
    case 44:
        text = "Set stop bits error";
        break;
    case 45:
        text = "Set data bits error";
        break;
    case 46:
        text = "Set protocol mode error";
        break;
    case 47:
        text = "The comm. port could not be opened";
        break;
    case 48:
        text = "Connection already open";
        break;
    default:
        text = "Unknown error";
        break;
    }
    return QStringLiteral("Error(%1) %2").arg(code).arg(QLatin1String(text));
}

void clsModbus::SetModbusError(int code) {
    // This is the one place, besides GetTaskData's "Ok", where the error text is set.
    m_ErrorString = ModbusErrorText(code);
}
