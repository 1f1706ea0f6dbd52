#pragma once
// The simulated sensor: one bus of simulated sensors served as a Modbus slave over TCP on
// 127.0.0.1 and/or Modbus RTU on a pseudo-terminal pair, from a thread of its own, so a client's
// waits in the test or program thread are real. Every member is safe to call from any thread.
//
//     sim::SimOptions options;
//     options.tcp = true;             // and/or options.pty = true
//     options.addresses = {1, 2};
//     sim::SimulatedSensor sensor(options);
//     sensor.start();                 // then connect to 127.0.0.1:sensor.tcpPort() or
//                                     // sensor.ptyPath()
//     sensor.faultNext(sim::Fault::noReply());
//     ... the client's requests ...
//     sensor.requestLog();            // what reached the bus
#include "BootLoader.h"
#include "SensorBus.h"
#include "SensorSeed.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sim {

struct SimOptions {
    bool tcp = false;
    uint16_t tcpPort = 0; // 0: the system chooses
    bool pty = false;
    QVector<int> addresses{1};
    uint16_t modelId = 1000;
    // The sensors' serial number (registers 802 high word, 803 low word); empty: the seed's.
    std::optional<uint32_t> serialNumber;
    // Line speed of the sensors (their baud code); 0 leaves the seed's (9600).
    int baudRate = 0;
    // RTU: bytes leave at the sensor's speed, a character as long as the line's framing says
    // (8 data bits, no parity, one stop bit: 10 bits), after the silent interval (3.5
    // characters, at least 1.75 ms above 19200 baud).
    bool characterTiming = false;
    // RTU: a sensor hears only requests sent at its own speed (the client's port setting).
    bool lineSpeedCheck = false;
    int livePeriodMs = 20; // one measurement cycle
    SeedFunction seed = modelDefaultsSeed;
    // Empty: the configured setting (BRENNOMAT_UNLOCK_WORD or the program's default).
    std::optional<uint16_t> unlockWord;
    // The first sensor's boot loader, on the serial line: its version (2 or 3; 0 none),
    // whether the reset broadcast starts it, its block CRC position mask (empty: the configured
    // setting, BRENNOMAT_BOOTLOADER_CRC_MASK or the default) and a sign-on script.
    int bootLoaderVersion = 3;
    bool bootLoaderResetEntry = true;
    std::optional<int> bootLoaderCrcMask;
    QByteArray bootLoaderSignOnScript;
};

class SimulatedSensor {
public:
    explicit SimulatedSensor(SimOptions options = {});
    ~SimulatedSensor(); // stops
    SimulatedSensor(const SimulatedSensor&) = delete;
    SimulatedSensor& operator=(const SimulatedSensor&) = delete;

    // Opens the transports and starts serving; false with a reason when a transport failed.
    // stop() closes them (clients see the connection closed, the pseudo-terminal gone); a
    // start after a stop is a sensor that comes back: TCP on the port it served before, the
    // serial line on a new pseudo-terminal (ptyPath() names it), its registers as they were.
    bool start(QString* error = nullptr);
    void stop();
    bool running() const;

    uint16_t tcpPort() const; // 0 without TCP
    QString ptyPath() const;  // the client's end, empty without a pty
    // Bits of a character as the client's end of the pty is set; 0 without a pty.
    int lineCharacterBits() const;

    // Sensors on the bus, by their current address (register 770 moves them).
    QVector<int> addresses() const;
    bool addSensor(int address, uint16_t modelId);

    // Registers without the sensor's rules (no protection, no commands). Unknown address: 0 /
    // false.
    uint16_t registerValue(int address, int r) const;
    QVector<uint16_t> registers(int address, int first, int count) const;
    bool setRegister(int address, int r, uint16_t value);
    bool setRegisters(int address, int first, const QVector<uint16_t>& values);

    // Sensor behaviour.
    bool setDeltaTeach(int address, bool on); // a change made at the sensor itself
    bool setTargetDistance(int address, std::optional<int> counts);
    // The target model of reads of the live block (empty: off); see SensorState::setTargets.
    bool setTargets(int address, const QVector<SimTarget>& targets);
    bool setNoTarget(int address, bool on);   // register 526 (unfiltered distance) reads 0
    bool setStreaming(int address, bool on);  // ASCII streaming of five digits and CR
    bool setSyncMaster(int address, bool on); // SYNC master sending A..E on the line
    bool restartSensor(int address);          // power cycle
    bool isUnlocked(int address) const;
    bool syncMasterRunning(int address) const;

    // Holds the live block 520 .. 527 at the given values (before a target distance, no
    // target or the moving simulation) until released.
    bool holdLiveBlock(int address, const LiveBlock& block);
    bool releaseLiveBlock(int address);

    void setLivePeriodMs(int ms);
    void setCharacterTiming(bool on);
    void setLineSpeedCheck(bool on);
    // Puts bytes on the serial line as if a device sent them.
    void sendRawToLine(const QByteArray& bytes);

    // The first sensor's power (its boot loader starts at power-on) and boot loader: faults,
    // what it heard and said, its flash.
    void powerOff();
    void powerOn();
    bool powered() const;
    bool inBootLoader() const;
    void addLoaderFault(const LoaderFaultRule& rule);
    std::vector<LoaderTraffic> loaderTraffic() const;
    QByteArray loaderFlash() const;

    // Faults; the id removes one again.
    int addFault(const FaultRule& rule);
    int faultAddresses(int firstAddress, int lastAddress, Fault fault);
    int faultNext(Fault fault, int times = 1);
    void removeFault(int id);
    void clearFaults();

    // The request log.
    QVector<RequestRecord> requestLog() const;
    int requestCount() const;
    void clearRequestLog();
    // Blocks the calling thread (no events) until `count` requests are logged.
    bool waitForRequests(int count, int timeoutMs) const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sim
