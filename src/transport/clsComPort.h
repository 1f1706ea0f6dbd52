#pragma once
// The bare serial port, for the tasks that need the raw byte stream rather than Modbus: the
// port survey, the stream probe at connect, the boot loader of the firmware update and the
// loop-back test. Ports are COM numbers, found through ComPortMap. Reads never wait: callers
// poll ReadComString in their own bounded loops (also without the event loop), which is why
// this works on the descriptor directly.
//
// A port is opened exclusively (TIOCEXCL and an advisory lock), so a port another program or
// another object holds counts as in use. One port is open at a time: opening another closes
// the first.
#include <QByteArray>
#include <QString>
#include <cstdint>

class RawPortBackend;

class clsComPort {
public:
    clsComPort() = default;
    ~clsComPort();
    clsComPort(const clsComPort&) = delete;
    clsComPort& operator=(const clsComPort&) = delete;

    // The port survey's range: 0 .. 0 until SetPortLimits, then 1 .. 255.
    int16_t StartingPort() const { return m_startingPort; }
    int16_t EndingPort() const { return m_endingPort; }
    void SetPortLimits();

    // True when a serial device with this COM number is present.
    bool ComPortExists(int16_t port);
    // True when the port can be opened at 9600 baud now (opened and closed again). The port
    // this object holds open is left alone (and counts as in use).
    bool ComPortOpenable(int16_t port);

    // Why a port can or cannot be opened now: the same trial as ComPortOpenable, which tells a
    // device the user may not open from one held elsewhere.
    enum class PortState { Available, InUse, NoPermission };
    PortState ComPortState(int16_t port);

    // One line per present port 1 to 255, ascending: "Port " n " Available", " In-Use" or
    // " No-Permission", each ended by CR LF; empty without ports.
    QString SurveyReport();

    // Opens and configures the port: the baud rate, 8 data bits, no parity, 1 stop bit, no
    // flow control, DTR and RTS on, reads that return at once; both buffers are purged.
    bool OpenComPort(int16_t port, int32_t baudRate);
    // Closes the port (harmless when none is open). What was written goes out on the line
    // first: the output is drained and the bytes' line time, counted in microseconds from the
    // write and rounded up to whole milliseconds, waited out, at least 5 ms, without yielding,
    // so a frame written just before a close is on the wire before the port reopens.
    void CloseComPort();

    // Up to 100 bytes that have arrived; empty when nothing has arrived or the read fails.
    QByteArray ReadComString();
    // Sends all bytes; true when every byte was written. Empty text: nothing sent, false.
    bool WriteComString(const QByteArray& text);
    // A read or write that finds the device gone (an adapter pulled, the line hung up) closes
    // the port at once: later calls fail without touching the device, and the port can be
    // opened again once the device is back.

    void Clear() {}
    // Discards pending output, then pending input.
    void Purge();

    // Largest read of ReadComString.
    static constexpr int kMaxRead = 100;
    // Least wait at a close after a write.
    static constexpr int kCloseSettleMs = 5;

    // Tests: the port operations go to `backend` (not owned) in place of the serial devices;
    // nullptr puts the devices back. Closes what is open first.
    void SetBackend(RawPortBackend* backend);

private:
    // Line time of `bytes` characters of 10 bits at `baudRate`, in microseconds, rounded up
    // per character.
    static int64_t lineTimeUs(int64_t bytes, int32_t baudRate);
    bool isOpen() const { return m_fd >= 0 || m_backendOpen; }
    void noteWritten(int64_t bytes);
    void dropGoneDevice();

    RawPortBackend* m_backend = nullptr;
    bool m_backendOpen = false;
    // Whether anything was written since the port was opened, and when (Clock::nowUs) the
    // last written byte is through on the line, for the wait at a close.
    bool m_written = false;
    int64_t m_lineFreeUs = 0;
    int m_fd = -1;
    int32_t m_baudRate = 0;
    int16_t m_startingPort = 0;
    int16_t m_endingPort = 0;
};
