#pragma once
// The program's one Modbus master object (gModbus): opens and closes the bus, runs one-shot
// register reads and writes and the cyclic read of the live block, and turns result codes
// into texts. It drives the Modbus master component (ModbusMaster) that the main window owns.
//
// One-shot requests wait by yielding to the message loop. A request started while another
// waits (from a timer tick, a live-data event, a click) is held back until the first has
// ended on the wire, then runs; each gets its own result. Every wait has a deadline beyond the
// component's own time-out, so a lost reply ends with code 10 and never hangs the program.
#include <QObject>
#include <QString>
#include <cstdint>
#include <set>
#include <span>

class ModbusMaster;

class clsModbus : public QObject {
    Q_OBJECT
public:
    // `MB` is the component to drive (not owned); without one the object makes its own.
    explicit clsModbus(ModbusMaster* MB = nullptr, QObject* parent = nullptr);
    ~clsModbus() override;

    short ComPort() const { return m_ComPort; }
    void ComPort(short value) { m_ComPort = value; }
    int32_t BaudRate() const { return m_BaudRate; }
    void BaudRate(int32_t value) { m_BaudRate = value; }
    int32_t PortType() const { return m_PortType; }
    void PortType(int32_t value) { m_PortType = value; }
    // The dotted IPv4 address as the caller set it, or "0.0.0.0" when it was not valid.
    QString ipAddress() const { return m_ipAddress; }
    void ipAddress(const QString& text);
    // The four numbers of the address, first octet first (all 0 for an invalid text).
    uint8_t ipOctet(int n) const { return n >= 1 && n <= 4 ? m_octets[n - 1] : 0; }
    short IPPort() const { return m_IPPort; }
    void IPPort(short value) { m_IPPort = value; }
    // The cyclic task's period in seconds.
    double PollPeriod() const { return m_UpdatePeriod / 1000.0; }
    QString ErrorString() const { return m_ErrorString; }
    short SlaveAddress() const { return m_SlaveAddress; }

    bool OpenBus(short SlaveID, short Timeout);
    void CloseBus();
    // The connected sensor: registers Address .. Address + NRegs - 1 of the open bus's slave
    // hold what `Data` holds there. After any break in communication (a request left without a
    // sound answer, the connection or device opened again) the bus reads them first and goes
    // on only when they match (OtherSensorAnswered when they do not). Until CloseBus.
    void ExpectSensor(short Address, short NRegs, std::span<const int16_t> Data);
    // True from OtherSensorAnswered until the next OpenBus: the bus was ended because another
    // sensor answers where the connected one was. A command whose request failed asks it, so
    // that it does not add an error of its own to the one message about the other sensor.
    bool OtherSensorEnded() const { return m_otherSensorEnded; }
    // Where the bus is set to talk, in words for messages: "COM5", or "IP address 192.168.1.20
    // port 502".
    QString PlaceText() const;

    // One-shot requests; `Data` is indexed by register address.
    bool ReadRegisters(short Address, short NRegs, std::span<int16_t> Data);
    bool ReadRegistersAtAddress(short SlaveID, short Address, short NRegs, std::span<int16_t> Data);
    bool WriteRegisters(short Address, short NRegs, std::span<const int16_t> Data);

    // The cyclic read of registers 520 .. 527. ProcReadTask (re)defines and starts it at the
    // period and keeps the period; on a bus that is not open it only keeps the period and
    // returns false.
    bool ProcReadTask(int32_t UpdateRate);
    bool GetTaskData(std::span<int16_t> Data);
    void KillReadTask();
    void DisableReadTask();
    void EnableReadTask();

    ModbusMaster* MB() const { return m_MB; }

    // The text of a result code, prefixed "Error(n) " for every code but 0.
    static QString ModbusErrorText(int code);

    // First register and count of the live block the task reads.
    static constexpr int TaskFirstRegister = 520;
    static constexpr int TaskRegisterCount = 8;
    // How often CloseBus repeats a close that did not take effect.
    static constexpr int MaxCloseAttempts = 5;

signals:
    // A read of the cyclic task completed; the Sensor set-up takes it with GetTaskData.
    void NewTaskData();
    // A read of the cyclic task failed; ErrorString holds its text.
    void ErrorTaskData();
    // Another sensor answered where the connected one was, after a break in communication:
    // the bus has been closed, and nothing was sent to it but the check.
    void OtherSensorAnswered();

private:
    void SetModbusError(int code);
    void onIdentityMismatch();
    void onRequestDone(int handle);
    void onRequestError(int handle, int code);
    int takeOneShotHandle();
    // Runs one one-shot request to its end; returns the result code, or -1 when refused.
    int runOneShot(bool write, int slave, int first, int count, std::span<const int16_t> out,
                   std::span<int16_t> in);

    // The address parser's steps.
    static int TrimLeadingSpaces(const QString& text, int pos);
    static int ParseOctet(const QString& text, int pos, int* value);
    static int SkipDot(const QString& text, int pos);

    ModbusMaster* m_MB = nullptr;
    bool m_ownsMB = false;
    short m_ComPort = 0;
    int32_t m_BaudRate = 0;
    int32_t m_PortType = 0;
    QString m_ipAddress;
    uint8_t m_octets[4] = {0, 0, 0, 0};
    short m_IPPort = 0;
    short m_SlaveAddress = 0;
    int32_t m_UpdatePeriod = 0;
    QString m_ErrorString;
    std::set<int> m_oneShotHandles; // handles of one-shot requests still waiting
    bool m_otherSensorEnded = false;
};
