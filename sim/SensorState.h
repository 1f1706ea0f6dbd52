#pragma once
// One simulated sensor: its register image and what it does with reads, writes, commands and
// the passing of time. No input or output here; the bus and the transports drive it.
#include <QByteArray>
#include <QVector>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace sim {

// A target of the target model: at `counts`, seen at the reads of the live block listed in
// `hitReads` (1 is the first read since the RAM measuring window 263/264 was written), or, with
// none listed, at each read with `probability` (a generator seeded with `seed`).
struct SimTarget {
    int counts = 0;
    QVector<int> hitReads;
    double probability = 1.0;
    uint32_t seed = 1;
};

// Values at which a test holds a sensor's live block 520 .. 527.
struct LiveBlock {
    uint16_t distance = 0;     // 520
    uint16_t statusBits = 0;   // 521 beside the cycle count: bit 8 delta teach, 10 reference ok
    uint8_t cycleCount = 0;    // 521 bits 7-0 when the hold starts
    bool advanceCycle = true;  // the cycle count moves on at each measurement, else it stays
    uint16_t voltage = 0;      // 522
    uint16_t current = 0;      // 523
    uint16_t outputStatus = 0; // 524
    uint16_t temperature = 0;  // 525, quarter degrees Celsius
    uint16_t unfilteredDistance = 0; // 526
    uint8_t pulseWidth1 = 0;         // 527 bits 7-0
    uint8_t pulseWidth2 = 0;         // 527 bits 15-8
};

class SensorState {
public:
    // `image` holds registers 0 .. 1536; `unlockWord` is the word that unlocks at 312.
    SensorState(QVector<uint16_t> image, uint16_t unlockWord);

    int address() const;  // register 770
    int baudRate() const; // bit/s of the baud code in 772; 0 when the code is unknown

    // Modbus access to registers first .. first + count - 1 (inside 0 .. 1536; the caller
    // checks the range). Both give 0 or the Modbus exception code; a refused write changes
    // nothing.
    int read(int first, int count, QVector<uint16_t>* values);
    int write(int first, const QVector<uint16_t>& values);

    // One measurement cycle: the live block 520 .. 527 moves on.
    void tick();

    // What the sensor sends on a serial line by itself: in ASCII streaming mode one frame of
    // five digits and a carriage return per measurement; as a running SYNC master one of the
    // letters A to E.
    bool streaming() const;
    bool syncMasterRunning() const;
    QByteArray streamFrame() const;
    char nextSyncCharacter();

    // Direct access for tests, without the sensor's own rules (no protection, no commands).
    uint16_t word(int r) const { return image_[r]; }
    void setWord(int r, uint16_t value) { image_[r] = value; }

    void setDeltaTeach(bool on);
    bool deltaTeach() const { return deltaTeach_; }
    // Holds the measured distance at `counts`; nullopt lets the target move again.
    void setTargetDistance(std::optional<int> counts) { target_ = counts; }
    // While on, the sensor sees no target: the unfiltered distance (526) reads 0.
    void setNoTarget(bool on) { noTarget_ = on; }
    bool noTarget() const { return noTarget_; }
    bool unlocked() const { return unlocked_; }
    // Puts the sensor in or out of ASCII streaming (stored and RAM configuration).
    void setStreaming(bool on);
    // Makes the sensor a SYNC master (stored and RAM configuration) and starts its SYNC, or
    // takes the master role away.
    void setSyncMaster(bool on);
    // As after power-up: RAM copy from the stored set-up, locked, outputs automatic.
    void restart();

    // The target model: while targets are set, a read of the live block gives in 526 the first
    // target seen at that read inside the RAM window 263 .. 264, else 0. Empty: model off.
    void setTargets(const QVector<SimTarget>& targets);
    // Holds the live block at `block` from now on (it comes before every other live
    // behaviour); the release lets the block move again from the held cycle count.
    void holdLiveBlock(const LiveBlock& block);
    void releaseLiveBlock() { held_.reset(); }

private:
    void command(uint16_t word);
    void refreshRam(int first, int last);
    int measuredDistance() const;
    void updateOutputs(int distance);
    uint16_t targetModelDistance();
    void writeHeldBlock();

    QVector<uint16_t> image_;
    uint16_t unlockWord_;
    bool unlocked_ = false;
    bool masterSyncOn_ = true;
    bool deltaTeach_ = false;
    uint8_t cycle_ = 0;
    int64_t ticks_ = 0;
    std::optional<int> target_;
    bool noTarget_ = false;
    bool switch1_ = false;
    bool switch2_ = false;
    int syncLetter_ = 0;
    QVector<SimTarget> targets_;
    std::vector<std::mt19937> targetDraws_;
    int windowReads_ = 0; // reads of the live block since the RAM window was written
    std::optional<LiveBlock> held_;
};

} // namespace sim
