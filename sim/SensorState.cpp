/*
 * Carries one simulated sensor's register image through Modbus reads and writes, commands and
 * measurement cycles. The image holds the stored set-up at 0 .. kActiveEnd and a RAM copy of it at
 * kRam plus the same offsets. restart(), and with RAM refresh on any write to the stored set-up,
 * copies it across, while the sweep, the outputs and the target model read only the RAM copy.
 * tick() fills the live block from a held LiveBlock, a fixed target distance or a sweep between
 * the RAM range limits, and read() can put the target model's distance over the unfiltered
 * distance. The unlock register gates the factory registers, and it reads 0 like the command
 * register.
 */
#include "SensorState.h"

#include "SensorRegisters.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

constexpr int kRam = reg::kRamBase;
// Example: 750 ticks take the distance from the RAM minimum up to the maximum, and the next 750
// bring it back.
constexpr int kSweepTicks = 1500; // one sweep of the target across the range and back

// Modbus exception codes that write() returns; read() never returns one.
constexpr int kExceptionIllegalDataAddress = 2;
constexpr int kExceptionIllegalDataValue = 3;
constexpr int kExceptionDeviceFailure = 4;

// Registers the sensor measures or was built with: never written over Modbus.
bool isReadOnly(int r) {
    // write() refuses these with an illegal data address, even when the sensor is unlocked.
    return (r >= reg::kLiveFirst && r <= reg::kLiveLast) || r == reg::kFirmwareVersion ||
           r == reg::kBootloaderVersion;
}

// Factory registers: written only after the unlock word came to 312.
bool isProtected(int r) {
    // Covers the calibration distance, the model ID through the second serial number word, and the
    // password register through the distance calibration. A write here while locked ends in a
    // device failure.
    return r == reg::kCalDistance || (r >= reg::kModelId && r <= reg::kSerialNumber + 1) ||
           (r >= reg::kSerCommPassword && r <= reg::kDistCal);
}

// Negative values become 0 and values above 0xFFFF become 0xFFFF, so 70000 stores 65535.
uint16_t clampWord(int64_t value) {
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 0xFFFF));
}

// A switch in set-point mode keeps its state inside the hysteresis band; in window mode it
// follows whether the distance lies in the window.
bool switchState(uint16_t config, int setpoint, int width, bool previous, int distance) {
    // Bit 0x08 chooses window mode and bit 0x04 inverts the sense. Example in set-point mode with
    // set-point 10000 and width 200: 9999 turns the switch on, 10201 turns it off, and 10100 keeps
    // the previous state.
    const bool window = config & 0x08;
    const bool farther = config & 0x04;
    if (window) {
        const bool inside = distance >= setpoint && distance <= setpoint + width;
        return farther ? !inside : inside;
    }
    if (!farther) {
        if (distance < setpoint)
            return true;
        if (distance > setpoint + width)
            return false;
        return previous;
    }
    if (distance > setpoint + width)
        return true;
    if (distance < setpoint)
        return false;
    return previous;
}

} // namespace

// The image is resized to kCount before use. restart() copies the stored set-up into RAM and locks
// the sensor, then one tick() fills the live block so the first read finds values.
SensorState::SensorState(QVector<uint16_t> image, uint16_t unlockWord)
    : image_(std::move(image)), unlockWord_(unlockWord) {
    image_.resize(reg::kCount);
    restart();
    tick();
}

int SensorState::address() const {
    return image_[reg::kNetworkAddress];
}

int SensorState::baudRate() const {
    return reg::baudRate(image_[reg::kBaudCode]);
}

// Each register in the range is copied unchecked. The unlock and command registers always read 0,
// so the unlock word and the last command are never read back.
int SensorState::read(int first, int count, QVector<uint16_t>* values) {
    values->resize(count);
    for (int i = 0; i < count; ++i) {
        const int r = first + i;
        (*values)[i] = (r == reg::kUnlock || r == reg::kCommand) ? 0 : image_[r];
    }
    // The live block's sources, first first: a held block, the target model, then what the
    // measurement cycle left (no target, or the moving target).
    if (!held_ && !targets_.isEmpty() && first <= reg::kUnfilteredDistance &&
        reg::kUnfilteredDistance < first + count)
        (*values)[reg::kUnfilteredDistance - first] = targetModelDistance();
    // Every read succeeds; only write() can return an exception.
    return 0;
}

// Each target gets its own generator seeded with its seed, so the same targets and seeds give the
// same hit pattern. The read count restarts, so the next read of the live block is read 1.
void SensorState::setTargets(const QVector<SimTarget>& targets) {
    targets_ = targets;
    targetDraws_.clear();
    for (const SimTarget& t : targets_)
        targetDraws_.emplace_back(t.seed);
    windowReads_ = 0;
}

// The count goes up before the draws, so the first read after a reset of the window is 1, which
// matches the numbering of hitReads. Example with a target at 5000 hit only at read 2, a target at
// 8000 with probability 1, and a window of 600 .. 29000: read 1 gives 8000 and read 2 gives 5000,
// because the earlier target wins once it is hit.
uint16_t SensorState::targetModelDistance() {
    ++windowReads_;
    const int low = image_[kRam + reg::kMinRange];
    const int high = image_[kRam + reg::kMaxRange];
    uint16_t seen = 0;
    for (size_t i = 0; i < targetDraws_.size(); ++i) {
        const SimTarget& t = targets_[static_cast<int>(i)];
        // Every target draws at every read, so one target's pattern never depends on another's.
        const bool hit =
            t.hitReads.isEmpty()
                ? std::uniform_real_distribution<double>(0.0, 1.0)(targetDraws_[i]) < t.probability
                : t.hitReads.contains(windowReads_);
        // A hit outside the RAM window is ignored, and a later target can still be seen at the
        // same read.
        if (hit && seen == 0 && t.counts >= low && t.counts <= high)
            seen = clampWord(t.counts);
    }
    // The result also stays in the image, so direct word() access sees what the last read gave.
    image_[reg::kUnfilteredDistance] = seen;
    return seen;
}

// All registers are checked before any is written, so a refused write changes nothing. The first
// register that fails decides the exception. The network address must lie in 1 .. 247, and a baud
// code counts only when it maps to a nonzero rate.
int SensorState::write(int first, const QVector<uint16_t>& values) {
    for (int i = 0; i < values.size(); ++i) {
        const int r = first + i;
        const uint16_t v = values[i];
        if (isReadOnly(r))
            return kExceptionIllegalDataAddress;
        if (isProtected(r) && !unlocked_)
            return kExceptionDeviceFailure;
        if (r == reg::kNetworkAddress && (v < 1 || v > 247))
            return kExceptionIllegalDataValue;
        if (r == reg::kBaudCode && reg::baudRate(v) == 0)
            return kExceptionIllegalDataValue;
    }
    const int last = first + static_cast<int>(values.size()) - 1;
    for (int i = 0; i < values.size(); ++i) {
        const int r = first + i;
        // Writing either RAM window limit restarts the target model's read count, even when the
        // value stays the same.
        if (r == kRam + reg::kMinRange || r == kRam + reg::kMaxRange)
            windowReads_ = 0; // the target model counts reads afresh in a new window
        // The unlock register is never stored. A matching word unlocks the sensor and any other
        // word locks it again.
        if (r == reg::kUnlock)
            unlocked_ = values[i] == unlockWord_;
        else if (r == reg::kCommand)
            command(values[i]);
        else
            image_[r] = values[i];
    }
    // With RAM refresh on, a change of the stored set-up takes effect at once.
    if (first <= reg::kActiveEnd && (image_[reg::kConfig0] & 0x10))
        refreshRam(first, std::min(last, reg::kActiveEnd));
    return 0;
}

// The sensor ignores words it does not know. The command register is set back to 0 afterwards in
// every case.
void SensorState::command(uint16_t word) {
    switch (word) {
    case reg::kCommandReset:
        restart();
        break;
    case reg::kCommandMasterOff:
        masterSyncOn_ = false;
        break;
    case reg::kCommandMasterOn:
        masterSyncOn_ = true;
        break;
    case reg::kCommandClearDeltaTeach:
        deltaTeach_ = false;
        // Clears bit 8 of the live status at once instead of waiting for the next tick.
        image_[reg::kLiveStatus] &= static_cast<uint16_t>(~0x0100);
        break;
    default:
        break; // a word the sensor does not know does nothing
    }
    image_[reg::kCommand] = 0;
}

// Skips the offset whose RAM address is the unlock register, so copying the set-up never puts a
// stored value there.
void SensorState::refreshRam(int first, int last) {
    for (int n = first; n <= last; ++n)
        if (kRam + n != reg::kUnlock)
            image_[kRam + n] = image_[n];
}

// ticks_, the switch states, a held live block and the targets are left as they are, so the sweep
// and the hysteresis continue after a restart.
void SensorState::restart() {
    refreshRam(0, reg::kActiveEnd);
    unlocked_ = false;
    masterSyncOn_ = true;
    deltaTeach_ = false;
    cycle_ = 0;
    // Output control 0 puts the analog outputs and the switches back under automatic control.
    image_[reg::kOutputControl] = 0;
    image_[reg::kUnlock] = 0;
    image_[reg::kCommand] = 0;
}

// A fixed target overrides the sweep and is clamped to 0 .. 0xFFFF. Otherwise the distance follows
// a triangle between the RAM limits, and a maximum below the minimum is treated as the minimum.
// Example: with 600 .. 29000 and phase 1000, along is 500, giving 600 + 28400 * 500 / 750 = 19533.
int SensorState::measuredDistance() const {
    if (target_)
        return std::clamp(*target_, 0, 0xFFFF);
    const int low = image_[kRam + reg::kMinRange];
    const int high = std::max(low, static_cast<int>(image_[kRam + reg::kMaxRange]));
    const int phase = static_cast<int>(ticks_ % kSweepTicks);
    const int half = kSweepTicks / 2;
    const int along = phase < half ? phase : kSweepTicks - phase;
    return low + static_cast<int>(static_cast<int64_t>(high - low) * along / half);
}

// Bit 0x04 of output control copies the manual analog values, and bit 0x08 takes the switches from
// the manual register (bit 0 for switch 1, bit 8 for switch 2).
void SensorState::updateOutputs(int distance) {
    const uint16_t control = image_[reg::kOutputControl];
    if (control & 0x04) {
        image_[reg::kLiveVoltage] = image_[reg::kManualVoltage];
        image_[reg::kLiveCurrent] = image_[reg::kManualCurrent];
    } else {
        const int near = image_[kRam + reg::kAnalogMinEndpoint];
        const int far = image_[kRam + reg::kAnalogMaxEndpoint];
        // Equal endpoints give fraction 0, which avoids a division by zero. Distances beyond
        // either endpoint clamp to 0 or 1.
        double fraction = far == near ? 0.0 : double(distance - near) / double(far - near);
        fraction = std::clamp(fraction, 0.0, 1.0);
        // 0.05 V and 0.1 mA steps; 4100 is 10 V and 20 mA, so one step is 20.5 units.
        auto level = [&](int lowSteps, int highSteps) {
            return clampWord(
                static_cast<int64_t>((lowSteps + (highSteps - lowSteps) * fraction) * 20.5 + 0.5));
        };
        image_[reg::kLiveVoltage] =
            level(image_[kRam + reg::kAnalogVMin], image_[kRam + reg::kAnalogVMax]);
        image_[reg::kLiveCurrent] =
            level(image_[kRam + reg::kAnalogIMin], image_[kRam + reg::kAnalogIMax]);
    }
    if (control & 0x08) {
        switch1_ = image_[reg::kManualSwitches] & 0x0001;
        switch2_ = image_[reg::kManualSwitches] & 0x0100;
    } else {
        // The previous switch state goes back into switchState, which is how the hysteresis band
        // remembers its side.
        switch1_ =
            switchState(image_[kRam + reg::kSwitch1Config], image_[kRam + reg::kSwitch1Setpoint],
                        image_[kRam + reg::kSwitch1Hysteresis], switch1_, distance);
        switch2_ =
            switchState(image_[kRam + reg::kSwitch2Config], image_[kRam + reg::kSwitch2Setpoint],
                        image_[kRam + reg::kSwitch2Hysteresis], switch2_, distance);
    }
    // Each switch that is on sets both of its bits in the output status.
    image_[reg::kOutputStatus] =
        static_cast<uint16_t>((switch1_ ? 0x60 : 0) | (switch2_ ? 0x18 : 0));
}

// The held cycle count replaces the running one, and the block is written at once so the very next
// read sees it.
void SensorState::holdLiveBlock(const LiveBlock& block) {
    held_ = block;
    cycle_ = block.cycleCount;
    writeHeldBlock();
}

void SensorState::writeHeldBlock() {
    const LiveBlock& b = *held_;
    image_[reg::kLiveDistance] = b.distance;
    // Only the high byte of statusBits survives; the low byte always carries the current cycle
    // count.
    image_[reg::kLiveStatus] = static_cast<uint16_t>((b.statusBits & 0xFF00) | cycle_);
    image_[reg::kLiveVoltage] = b.voltage;
    image_[reg::kLiveCurrent] = b.current;
    image_[reg::kOutputStatus] = b.outputStatus;
    image_[reg::kTemperature] = b.temperature;
    image_[reg::kUnfilteredDistance] = b.unfilteredDistance;
    image_[reg::kPulseWidths] = static_cast<uint16_t>((b.pulseWidth2 << 8) | b.pulseWidth1);
}

// While a block is held, ticks_ stays still, so after the release the sweep resumes from where it
// stopped.
void SensorState::tick() {
    if (held_) {
        if (held_->advanceCycle)
            ++cycle_;
        writeHeldBlock();
        return;
    }
    ++ticks_;
    // cycle_ is 8 bits, so the count in the live status wraps from 255 to 0.
    ++cycle_;
    const int distance = measuredDistance();
    // The jitter runs from -3 to +3. For example, tick 1 gives 37 % 7 - 3 = -1, and tick 2 gives
    // 74 % 7 - 3 = +1.
    const int jitter = static_cast<int>((ticks_ * 37) % 7) - 3;
    image_[reg::kLiveDistance] = static_cast<uint16_t>(distance);
    image_[reg::kUnfilteredDistance] = noTarget_ ? 0 : clampWord(distance + jitter);
    image_[reg::kLiveStatus] =
        static_cast<uint16_t>(cycle_ | (deltaTeach_ ? 0x0100 : 0) | 0x0400); // reference good
    updateOutputs(distance);
    // Steps through 99, 100 and 101, changing every 50 ticks.
    image_[reg::kTemperature] = static_cast<uint16_t>(99 + (ticks_ / 50) % 3); // about 25 C
    image_[reg::kPulseWidths] = static_cast<uint16_t>(((60 + ticks_ % 8) << 8) | 120);
}

// Only the low three bits of the RAM configuration count, and 4 means streaming. The built-in
// seed's 0x0031 gives 1, so it does not stream.
bool SensorState::streaming() const {
    return (image_[kRam + reg::kConfig0] & 0x07) == 4;
}

// Needs bits 4-5 of the RAM master/slave register to be 1, and also that the master-off command
// has not stopped SYNC.
bool SensorState::syncMasterRunning() const {
    return ((image_[kRam + reg::kMasterSlave] >> 4) & 0x03) == 1 && masterSyncOn_;
}

// Five digits padded with zeros: 600 gives "00600\r". The six characters and the terminating zero
// fit in the buffer.
QByteArray SensorState::streamFrame() const {
    char text[8];
    std::snprintf(text, sizeof text, "%05u\r", static_cast<unsigned>(image_[reg::kLiveDistance]));
    return QByteArray(text);
}

char SensorState::nextSyncCharacter() {
    const char letter = static_cast<char>('A' + syncLetter_);
    // Cycles A, B, C, D, E and then A again.
    syncLetter_ = (syncLetter_ + 1) % 5;
    return letter;
}

// Updates the live status at once. Later ticks rebuild bit 8 from deltaTeach_.
void SensorState::setDeltaTeach(bool on) {
    deltaTeach_ = on;
    if (on)
        image_[reg::kLiveStatus] |= 0x0100;
    else
        image_[reg::kLiveStatus] &= static_cast<uint16_t>(~0x0100);
}

// Both the stored and the RAM copy are changed, so a restart, which copies stored to RAM, keeps
// the mode. The low four bits become 4 or 1.
void SensorState::setStreaming(bool on) {
    for (int r : {reg::kConfig0, kRam + reg::kConfig0})
        image_[r] = static_cast<uint16_t>((image_[r] & ~0x000F) | (on ? 4 : 1));
}

void SensorState::setSyncMaster(bool on) {
    // Bits 4-5 become 1 or 0 in both copies, and the master-off state is set to match.
    for (int r : {reg::kMasterSlave, kRam + reg::kMasterSlave})
        image_[r] = static_cast<uint16_t>((image_[r] & ~0x0030) | (on ? 0x0010 : 0));
    masterSyncOn_ = on;
}

} // namespace sim
