#pragma once
// Finding out what sits on a line before the connection dialog opens the bus for good, and who
// answers at an address:
//   LookAtStream      listens to the raw serial port for up to a second for a sensor that
//                     streams ASCII readings or runs as a SYNC master, then asks a quiet line
//                     for register 0;
//   IdentifySensor    asks the sensor at an address who it is (model, modes, firmware) under
//                     the quick time-out;
//   ProbeUnlockSensor opens the bus at an address briefly and sends the Sensor set-up's write
//                     unlock when it has been armed (the sensor search and group control's
//                     scan call it before every address they test).
// All three leave the raw port and the bus closed.
#include <QByteArray>
#include <cstdint>

// What LookAtStream found.
enum StreamProbeResult : short {
    StreamProbeAscii = 1,  // ASCII frames heard, or register 0 says the sensor streams
    StreamProbeNormal = 2, // a Modbus read was answered and the sensor does not stream
    StreamProbeError = 3,  // the port or the bus would not open, or no read was answered
    StreamProbeMaster = 4, // a SYNC master's letter "A" to "E" was heard
};

// The listening part of the probe, free of ports and clocks: it is given each read of the raw
// port with the time since listening began, and says what it recognised. A frame is exactly
// five digits and a carriage return, possibly split across reads.
class StreamListener {
public:
    enum State : short {
        Nothing = 0,  // nothing recognised
        InDigits = 1, // inside a run of digits (digitCount of them)
        TimeOver = 3, // the listening time ran out
        Frame = 4,    // five digits and a carriage return
        Master = 5,   // a master letter
    };

    // Examines one read (empty when nothing had arrived), `elapsedMs` after listening began.
    // A master letter only counts when no later character of the same read changes the state
    // again; a read that ends past the listening time ends it, unless it completed a frame.
    void examine(const QByteArray& chunk, int64_t elapsedMs);
    // True once the state is Frame, Master or TimeOver: nothing more is read.
    bool finished() const { return m_state == TimeOver || m_state == Frame || m_state == Master; }
    State state() const { return m_state; }
    short digitCount() const { return m_digitCount; }

    static constexpr int64_t kListenMs = 1000;
    static constexpr int kFrameDigits = 5;

private:
    State m_state = Nothing;
    short m_digitCount = 0;
};

namespace SensorProbe {

// Listens on COM `port` at `baudRate`, then (quiet line) reads register 0 of `address` up to
// ten times under the fast time-out. Serial only; sets gModbus's serial settings itself. The
// listening does not yield to the message loop; the register fallback does.
StreamProbeResult LookAtStream(short port, short address, int32_t baudRate);

// Identifies the sensor at `address` on the transport gModbus is set to; the model, modes and
// firmware land in gSensorSetup. With `showErrors`, a sensor that answered but failed a step
// gets its box ("Sensor Connect"); a bus that would not open is never reported here.
bool IdentifySensor(short address, bool showErrors);

// Opens the bus at `address` under the quick time-out and, when that worked, lets gSensorSetup
// send its unlock (only when armed) and closes the bus again.
void ProbeUnlockSensor(short address);

// How often the fallback asks a quiet line for register 0.
constexpr int kFallbackReads = 10;
// Sensors set to stream say so in the low three bits of register 0.
constexpr int16_t kRunModeMask = 7;
constexpr int16_t kRunModeStreaming = 4;

} // namespace SensorProbe
