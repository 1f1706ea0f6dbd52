/*
 * Decides what a serial line carries and who answers at a Modbus address, using the shared
 * gComPort, gModbus, gTimeouts and gSensorSetup objects. StreamListener turns each raw read into a
 * small state. LookAtStream feeds it reads with the clock until it is finished, closes the raw
 * port and, only when nothing was recognised, falls back to reading register 0. IdentifySensor and
 * ProbeUnlockSensor each open the bus at one address, let gSensorSetup act and close the bus
 * again.
 */
#include "connection/SensorProbe.h"

#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "transport/clsComPort.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"

#include <array>

namespace {

bool isMasterLetter(char c) {
    return c >= 'A' && c <= 'E';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr char kCarriageReturn = 13;

// Pause between two empty reads of the raw port: the listening must not yield, but it must not
// keep a core busy for a second either.
constexpr int kIdlePollMs = 1;

} // namespace

// Example: a read "12345\r" takes the state from Nothing through InDigits, with the count going
// from 1 to 5, and ends on Frame. A read "1234\r" leaves the count at 4, so the carriage return
// falls to the last branch and resets the state to Nothing.
void StreamListener::examine(const QByteArray& chunk, int64_t elapsedMs) {
    if (finished())
        return;
    for (char c : chunk) {
        if (isMasterLetter(c)) {
            m_state = Master;
        } else if (isDigit(c)) {
            if (m_state == Nothing) {
                m_state = InDigits;
                m_digitCount = 0;
            }
            // A sixth digit drops the run; the next digit starts a new one.
            if (m_digitCount >= kFrameDigits)
                m_state = Nothing;
            else
                ++m_digitCount;
        } else if (c == kCarriageReturn && m_state == InDigits && m_digitCount == kFrameDigits) {
            m_state = Frame;
            // Characters after a completed frame in the same read are not looked at.
            break;
        } else {
            m_state = Nothing;
        }
    }
    // This is checked only after the whole read, so a master letter seen in a read that ends at
    // 1001 ms still gives TimeOver.
    if (elapsedMs > kListenMs && m_state != Frame)
        m_state = TimeOver;
}

namespace SensorProbe {

StreamProbeResult LookAtStream(short port, short address, int32_t baudRate) {
    if (!gComPort || !gModbus || !gTimeouts)
        return StreamProbeError;
    if (!gComPort->OpenComPort(port, baudRate))
        return StreamProbeError;

    StreamListener listener;
    const int64_t start = Clock::nowMs();
    while (!listener.finished()) {
        const QByteArray chunk = gComPort->ReadComString();
        listener.examine(chunk, Clock::nowMs() - start);
        // Sleeps only after an empty read, so a busy line is read back to back.
        if (chunk.isEmpty() && !listener.finished())
            Wait::sleepNoEvents(kIdlePollMs);
    }
    // The raw port is closed before the fallback opens the bus on the same COM port number.
    gComPort->CloseComPort();

    if (listener.state() == StreamListener::Frame)
        return StreamProbeAscii;
    if (listener.state() == StreamListener::Master)
        return StreamProbeMaster;

    // A quiet line: ask for register 0.
    gModbus->BaudRate(baudRate);
    gModbus->ComPort(port);
    gModbus->PortType(1);
    if (!gModbus->OpenBus(address, gTimeouts->FastTimeout()))
        return StreamProbeError;
    std::array<int16_t, 1> ProbeRegisterBuffer{};
    bool answered = false;
    for (int attempt = 0; attempt < kFallbackReads && !answered; ++attempt)
        answered = gModbus->ReadRegisters(0, 1, ProbeRegisterBuffer);
    gModbus->CloseBus();
    if (!answered)
        return StreamProbeError;
    // Example: register 0 holding 12 gives 12 & 7 = 4, which is streaming; a value of 3 gives
    // Normal.
    return (ProbeRegisterBuffer[0] & kRunModeMask) == kRunModeStreaming ? StreamProbeAscii
                                                                        : StreamProbeNormal;
}

bool IdentifySensor(short address, bool showErrors) {
    if (!gModbus || !gTimeouts || !gSensorSetup)
        return false;
    if (!gModbus->OpenBus(address, gTimeouts->QuickTimeout()))
        return false;
    // Codes 1 to 5 get a text below; 0 and any other code get none, and only 0 counts as
    // identified.
    const short code = gSensorSetup->TestSensor();
    QString text;
    switch (code) {
    case 1:
        text = QStringLiteral("Error readng Sensor's Product ID register - 0x0320.");
        break;
    case 2:
        text = QStringLiteral("Error readng Sensor's main configuration register - 0x0000.");
        break;
    case 3:
        text = QStringLiteral("Error readng Sensor's master/slave register - 0x001B.");
        break;
    case 4:
        text = QStringLiteral("The device at address (%1) has an unrecognized Product Code (%2).")
                   .arg(address)
                   .arg(gSensorSetup->unknownProductID);
        break;
    case 5:
        text = QStringLiteral("Error readng Sensor's Version Information.");
        break;
    default:
        break;
    }
    if (showErrors && !text.isEmpty())
        Module1::ShowWarning(BoxError, QStringLiteral("Sensor Connect"), text);
    gModbus->CloseBus();
    return code == 0;
}

void ProbeUnlockSensor(short address) {
    if (!gModbus || !gTimeouts || !gSensorSetup)
        return;
    if (!gModbus->OpenBus(address, gTimeouts->QuickTimeout()))
        return;
    gSensorSetup->UnlockSensor();
    gModbus->CloseBus();
}

} // namespace SensorProbe
