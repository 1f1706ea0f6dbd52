#pragma once
// The sensor's boot loader: one model driven by the bytes the host sends and a clock (in
// microseconds), served by the simulator on its pseudo-terminal in real time and by tests
// behind the in-memory port on virtual time.
//
// The exact reset broadcast, heard by the sensor at its own speed, or a power-on restarts the
// sensor into its boot loader: after 100 ms the loader sends its sign-on byte ("h" version 3,
// "g" version 2) every 20 ms at 38400 baud for about a second, then the sensor returns to its
// application unless "U" came (answered with ">"). The loader then serves block reads ("r"),
// block programs ("p", acknowledged with the CRC in the order the block CRC position mask
// gives) and the end command ("c00"), after which the sensor runs its application again with
// registers 0 to 127 and 530 taken from the flash. The flash holds 512 blocks of 64 bytes;
// blocks 459 (word 31), 460 to 463 and 508 to 511 are refreshed from the sensor's registers
// whenever the loader starts, the others keep what was programmed (at first a firmware image of
// the simulator's own).
//
// Not thread-safe; the caller serialises. Time only moves forward.
#include "SensorState.h"

#include <QByteArray>
#include <cstdint>
#include <limits>
#include <vector>

namespace sim {

// What the loader gets wrong with one reply.
enum class LoaderFault {
    None,
    NoReply,        // the reply is lost (a program command still programs the block)
    BadCrc,         // the CRC bytes are wrong
    Short,          // one byte short
    Long,           // one byte too many
    WrongFirstByte, // read reply: not "r"
    WrongEcho,      // read reply: another block number
    CrcModbusOrder, // the CRC low byte first
    TwoPieces,      // the first byte, then the rest 60 ms later
};

// Which replies a fault hits: command ('r', 'p', 'c'; 0 any), block (-1 any); `skip` matching
// commands pass first, then `times` are hit (-1: all from then on).
struct LoaderFaultRule {
    char command = 0;
    int block = -1;
    int skip = 0;
    int times = 1;
    LoaderFault fault = LoaderFault::None;
};

// One piece of traffic the loader took part in.
struct LoaderTraffic {
    int64_t us;    // host bytes: arrival of the first; loader bytes: start on the line
    bool fromHost; // else the loader sent it
    QByteArray bytes;
};

class BootLoader {
public:
    struct Settings {
        int version = 3;
        int crcMask = 0;
        bool resetEntry = true; // false: the sensor ignores the reset broadcast
        // Sign-on byte of each start in turn, the last repeating; empty: the version's byte.
        QByteArray signOnScript;
        // Host bytes take their line time to arrive (10 bits a character at their speed).
        bool characterTiming = true;
    };
    enum class State { Application, PoweredOff, Starting, SigningOn, Commands };

    struct Emission {
        int64_t startUs;
        QByteArray bytes; // at kBaudRate
    };

    static constexpr int32_t kBaudRate = 38400;
    static constexpr int kBlocks = 512;
    static constexpr int kBlockBytes = 64;
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

    BootLoader(SensorState& sensor, Settings settings);

    // The exact reset broadcast (any other frame is not).
    static bool isResetFrame(const QByteArray& frame);

    // The sensor's application heard the reset broadcast at its own speed, complete at `us`.
    void resetHeard(int64_t us);
    void powerOff(int64_t us);
    void powerOn(int64_t us);

    State state() const { return state_; }
    // True while the loader (or the lack of power) owns the line: the application hears
    // nothing and says nothing.
    bool ownsLine() const { return state_ != State::Application; }
    int starts() const { return starts_; }

    // Bytes the host put on the line at `baudRate`, the first starting at `startUs`.
    void fromHost(const QByteArray& bytes, int32_t baudRate, int64_t startUs);
    // Runs the model up to `nowUs`; what the loader has started to send since the last call.
    std::vector<Emission> advance(int64_t nowUs);
    // When the model next has something to do.
    int64_t nextEventUs() const;

    void addFault(const LoaderFaultRule& rule) { rules_.push_back(rule); }
    void clearFaults() { rules_.clear(); }

    const std::vector<LoaderTraffic>& traffic() const { return traffic_; }
    void clearTraffic() { traffic_.clear(); }
    // Block i of the flash (64 bytes), and all of it.
    QByteArray block(int i) const { return flash_.mid(i * kBlockBytes, kBlockBytes); }
    const QByteArray& flash() const { return flash_; }
    // The firmware image the flash starts with (block 0 to 511, 64 bytes each).
    static QByteArray factoryImage();

private:
    struct Input {
        int64_t us;
        char byte;
    };
    void start(int64_t us);
    void refreshFromRegisters();
    void leaveToApplication();
    void handleByte(const Input& in);
    void handleCommand(int64_t us);
    void reply(int64_t us, char command, int block, QByteArray bytes, bool isRead);
    LoaderFault takeFault(char command, int block);
    void send(int64_t us, const QByteArray& bytes);
    char signOnByte() const;

    SensorState& sensor_;
    Settings settings_;
    State state_ = State::Application;
    int starts_ = 0;
    int64_t now_ = 0;
    int64_t startingUntil_ = 0;
    int64_t nextSignOn_ = 0;
    int64_t signOnEnd_ = 0;
    int64_t inputLineFree_ = 0;
    std::vector<Input> input_; // in arrival order
    size_t inputNext_ = 0;
    QByteArray command_;
    int64_t commandLast_ = 0;
    std::vector<Emission> scheduled_; // by start time
    std::vector<Emission> ready_;
    std::vector<LoaderFaultRule> rules_;
    std::vector<LoaderTraffic> traffic_;
    QByteArray flash_;
};

} // namespace sim
