#pragma once
// The sensors of one bus as a Modbus slave: decodes a request, applies faults, lets the
// addressed sensor (or every sensor, for a broadcast) act on it and builds the reply. Keeps the
// request log. Not thread-safe by itself; the simulator guards it.
#include "SensorState.h"

#include <QByteArray>
#include <QVector>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace sim {

using SteadyClock = std::chrono::steady_clock;

enum class Transport { Tcp, Rtu };

// What goes wrong with a request. A fault takes effect only where a sensor would have heard
// the request; NoReply, DropConnection and Exception leave the sensor untouched, while
// AppliedNoReply carries the request out and then stays silent (a sensor that resets before
// it answers).
struct Fault {
    enum class Kind {
        None,
        NoReply,        // silence; the request is not applied
        Exception,      // this exception code in place of the reply
        Delay,          // the reply comes `delayMs` late
        WrongLength,    // a read reply one register short, any other reply one byte short
        BadCrc,         // RTU: the reply's CRC is wrong (on TCP the reply goes out as it is)
        DropConnection, // TCP: the connection is closed in place of a reply (RTU: silence)
        AppliedNoReply, // the request is applied, then silence
    };
    Kind kind = Kind::None;
    int exceptionCode = 0;
    int delayMs = 0; // also delays the other kinds' replies

    static Fault noReply() { return {Kind::NoReply, 0, 0}; }
    static Fault exception(int code) { return {Kind::Exception, code, 0}; }
    static Fault delay(int ms) { return {Kind::Delay, 0, ms}; }
    static Fault wrongLength() { return {Kind::WrongLength, 0, 0}; }
    static Fault badCrc() { return {Kind::BadCrc, 0, 0}; }
    static Fault dropConnection() { return {Kind::DropConnection, 0, 0}; }
    static Fault appliedNoReply() { return {Kind::AppliedNoReply, 0, 0}; }
};

// Which requests a fault hits: slave addresses, function (0 any), registers the request touches.
// `skip` matching requests pass untouched first; then `times` are hit (-1: all from then on).
struct FaultRule {
    int firstAddress = 0;
    int lastAddress = 255;
    int function = 0;
    int firstRegister = 0;
    int lastRegister = 0xFFFF;
    int skip = 0;
    int times = -1;
    Fault fault;
};

// One request seen on the bus.
struct RequestRecord {
    uint64_t sequence = 0;
    Transport transport = Transport::Tcp;
    int address = 0;
    int function = 0;
    int startRegister = -1; // -1 when the frame is too short to hold one
    int count = 0;
    QVector<uint16_t> values; // the words of a write
    SteadyClock::time_point time;
    bool crcOk = true;                     // RTU: the request's CRC was right
    Fault::Kind fault = Fault::Kind::None; // the fault that hit it
    int exception = 0;                     // exception code replied, 0 for none
    bool replied = false;                  // the reply has left completely
    SteadyClock::time_point replyTime;     // when it had
};

// What the transport does with a request.
struct BusReply {
    bool send = false;
    QByteArray pdu; // function code and data
    bool dropConnection = false;
    bool badCrc = false;
    int delayMs = 0;
    int baudRate = 0; // line speed of the sensor that answers
    uint64_t sequence = 0;
};

class SensorBus {
public:
    void addSensor(std::unique_ptr<SensorState> sensor);
    SensorState* sensorAt(int address);
    const SensorState* sensorAt(int address) const;
    const std::vector<std::unique_ptr<SensorState>>& sensors() const { return sensors_; }

    // A complete request for `address` (0: broadcast). `lineBaud` is the client's line speed
    // on a serial line when sensors only hear their own speed, else 0.
    BusReply handle(Transport transport, int address, const QByteArray& pdu, int lineBaud,
                    bool crcOk, SteadyClock::time_point time);

    int addFault(const FaultRule& rule);
    void removeFault(int id);
    void clearFaults();

    const std::vector<RequestRecord>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    void markReplied(uint64_t sequence, SteadyClock::time_point time);

private:
    struct ActiveRule {
        int id;
        FaultRule rule;
    };
    Fault takeFault(const RequestRecord& request);
    static QByteArray exceptionPdu(int function, int code);

    std::vector<std::unique_ptr<SensorState>> sensors_;
    std::vector<ActiveRule> rules_;
    int nextRuleId_ = 1;
    std::vector<RequestRecord> log_;
    uint64_t nextSequence_ = 1;
};

} // namespace sim
