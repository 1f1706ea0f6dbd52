/*
 * Simulates a sensor's boot loader on a microsecond clock, driven by the caller through advance
 * and the host and power events. On a start it copies the version word and two register ranges
 * into its flash image, waits 100 ms, then sends one sign-on byte every 20 ms for a second and
 * falls back to the application unless it hears a "U". After the "U" it takes read, program and
 * checksum-end commands and schedules their replies, which rules_ can corrupt. Replies wait in
 * scheduled_ in time order; advance moves those that are due into ready_ and hands them out.
 */
#include "BootLoader.h"

#include "SensorRegisters.h"
#include "SimCrc.h"

#include <algorithm>

namespace sim {

namespace {

constexpr int64_t kMs = 1000;
constexpr int64_t kStartDelayUs = 100 * kMs;
constexpr int64_t kSignOnPeriodUs = 20 * kMs;
constexpr int64_t kSignOnWindowUs = 1000 * kMs;
constexpr int64_t kAnswerUs = 100;           // ">" after "U"
constexpr int64_t kReadReplyUs = 1 * kMs;    // a block read's reply after its command
constexpr int64_t kProgramUs = 2 * kMs;      // programming a block
constexpr int64_t kCommandGapUs = 100 * kMs; // a command's bytes further apart are dropped
constexpr int64_t kSecondPieceUs = 60 * kMs;
constexpr size_t kTrafficLimit = 50000;

constexpr int kVersionBlock = 459;
constexpr int kVersionWord = 31;
constexpr int kUserBlock = 460;   // 460 .. 463: registers 0 .. 127
constexpr int kSystemBlock = 508; // 508 .. 511: registers 768 .. 895

// Unlike Modbus, which sends the CRC low byte first; the CrcModbusOrder fault below swaps these
// two bytes to give that order.
void appendCrcHighFirst(QByteArray& bytes, uint16_t crc) {
    bytes.append(static_cast<char>(crc >> 8));
    bytes.append(static_cast<char>(crc & 0xFF));
}

} // namespace

BootLoader::BootLoader(SensorState& sensor, Settings settings)
    : sensor_(sensor), settings_(std::move(settings)), flash_(factoryImage()) {}

// An xorshift generator from a fixed seed fills every byte, so each loader starts with the same
// flash contents.
QByteArray BootLoader::factoryImage() {
    QByteArray image(kBlocks * kBlockBytes, '\0');
    uint32_t x = 0x2545F491u;
    for (auto& b : image) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x & 0xFF);
    }
    return image;
}

bool BootLoader::isResetFrame(const QByteArray& frame) {
    static const QByteArray reset = QByteArray::fromHex("00100211000102010"
                                                        "08ad1");
    return frame == reset;
}

// With a script, the n-th start uses the script's n-th byte, and the last byte for every later
// start: a script "ab" gives 'a', then 'b', 'b' and so on.
char BootLoader::signOnByte() const {
    if (!settings_.signOnScript.isEmpty()) {
        const auto i = std::min<qsizetype>(starts_ - 1, settings_.signOnScript.size() - 1);
        return settings_.signOnScript[std::max<qsizetype>(i, 0)];
    }
    return settings_.version == 2 ? 'g' : 'h';
}

// Words are stored high byte first; handleCommand's 'c' branch reads the same layout back.
void BootLoader::refreshFromRegisters() {
    auto putWord = [&](int block, int word, uint16_t value) {
        const int at = block * kBlockBytes + 2 * word;
        flash_[at] = static_cast<char>(value >> 8);
        flash_[at + 1] = static_cast<char>(value & 0xFF);
    };
    putWord(kVersionBlock, kVersionWord, sensor_.word(reg::kFirmwareVersion));
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 32; ++k) {
            putWord(kUserBlock + i, k, sensor_.word(32 * i + k));
            putWord(kSystemBlock + i, k, sensor_.word(reg::kOutputConfig + 32 * i + k));
        }
}

void BootLoader::start(int64_t us) {
    ++starts_;
    refreshFromRegisters();
    state_ = State::Starting;
    startingUntil_ = us + kStartDelayUs;
    input_.clear();
    inputNext_ = 0;
    command_.clear();
}

void BootLoader::leaveToApplication() {
    state_ = State::Application;
    command_.clear();
    sensor_.restart();
}

void BootLoader::resetHeard(int64_t us) {
    // Due replies are taken and then put back into ready_, so the next advance still returns them.
    advance(us).swap(ready_);
    if (state_ == State::Application && settings_.resetEntry)
        start(us);
}

void BootLoader::powerOff(int64_t us) {
    advance(us).swap(ready_);
    state_ = State::PoweredOff;
    // Replies not yet due are dropped; any that were already due stay in ready_.
    scheduled_.clear();
    input_.clear();
    inputNext_ = 0;
    command_.clear();
}

void BootLoader::powerOn(int64_t us) {
    advance(us).swap(ready_);
    if (state_ == State::PoweredOff)
        start(us);
}

void BootLoader::fromHost(const QByteArray& bytes, int32_t baudRate, int64_t startUs) {
    if (bytes.isEmpty() || !ownsLine() || state_ == State::PoweredOff)
        return;
    // One character is 10 bits, rounded up to whole microseconds: at 115200 bit/s, (10000000 +
    // 115199) / 115200 = 87 us a byte.
    const int64_t ct =
        settings_.characterTiming && baudRate > 0 ? (10 * 1000000LL + baudRate - 1) / baudRate : 0;
    // Bytes from a later call queue behind those still on the line, so two calls never overlap.
    int64_t at = std::max(startUs, inputLineFree_);
    QByteArray heard = bytes;
    // Sent at another speed, the loader's receiver takes other bits than were sent.
    if (baudRate != kBaudRate)
        for (auto& b : heard)
            b = static_cast<char>(b ^ 0x80);
    // Once every queued byte is handled, the buffer is emptied so it doesn't grow without end.
    if (inputNext_ == input_.size()) {
        input_.clear();
        inputNext_ = 0;
    }
    for (char b : heard) {
        at += ct;
        input_.push_back({at, b});
    }
    inputLineFree_ = at;
    // The traffic log drops its older half at 50000 entries, so it keeps between 25000 and 50000
    // entries.
    if (traffic_.size() >= kTrafficLimit)
        traffic_.erase(traffic_.begin(), traffic_.begin() + kTrafficLimit / 2);
    // Logs the arrival time of the call's first byte.
    traffic_.push_back({input_[input_.size() - heard.size()].us, true, heard});
}

int64_t BootLoader::nextEventUs() const {
    int64_t next = kNever;
    if (!scheduled_.empty())
        next = scheduled_.front().startUs;
    if (state_ == State::Starting)
        next = std::min(next, startingUntil_);
    if (state_ == State::SigningOn)
        next = std::min(next, nextSignOn_ < signOnEnd_ ? nextSignOn_ : signOnEnd_);
    if (inputNext_ < input_.size())
        next = std::min(next, input_[inputNext_].us);
    return next;
}

std::vector<BootLoader::Emission> BootLoader::advance(int64_t nowUs) {
    for (;;) {
        const int64_t t = nextEventUs();
        if (t > nowUs || t == kNever)
            break;
        now_ = std::max(now_, t);
        // On a tie the branches run in this order: a due reply, the end of the start delay, a
        // sign-on byte, the end of the window, and last an input byte.
        if (!scheduled_.empty() && scheduled_.front().startUs == t) {
            ready_.push_back(scheduled_.front());
            scheduled_.erase(scheduled_.begin());
        } else if (state_ == State::Starting && startingUntil_ == t) {
            state_ = State::SigningOn;
            nextSignOn_ = t;
            signOnEnd_ = t + kSignOnWindowUs;
        } else if (state_ == State::SigningOn && nextSignOn_ < signOnEnd_ && nextSignOn_ == t) {
            send(t, QByteArray(1, signOnByte()));
            nextSignOn_ += kSignOnPeriodUs;
        } else if (state_ == State::SigningOn && signOnEnd_ == t) {
            leaveToApplication(); // no "U": the application runs again
        } else {
            handleByte(input_[inputNext_++]);
        }
    }
    now_ = std::max(now_, nowUs);
    std::vector<Emission> out;
    out.swap(ready_);
    return out;
}

void BootLoader::send(int64_t us, const QByteArray& bytes) {
    Emission e{us, bytes};
    // upper_bound puts a reply after any already scheduled at the same time, so equal-time replies
    // leave in the order they were sent.
    auto at = std::upper_bound(scheduled_.begin(), scheduled_.end(), us,
                               [](int64_t t, const Emission& x) { return t < x.startUs; });
    scheduled_.insert(at, e);
    if (traffic_.size() >= kTrafficLimit)
        traffic_.erase(traffic_.begin(), traffic_.begin() + kTrafficLimit / 2);
    traffic_.push_back({us, false, bytes});
}

void BootLoader::handleByte(const Input& in) {
    // While signing on, every byte but "U" is ignored.
    if (state_ == State::SigningOn) {
        if (in.byte == 'U') {
            send(in.us + kAnswerUs, QByteArrayLiteral(">"));
            state_ = State::Commands;
            command_.clear();
        }
        return;
    }
    if (state_ != State::Commands)
        return;
    // A byte more than 100 ms after the one before starts a new command; the old partial command
    // is lost.
    if (!command_.isEmpty() && in.us - commandLast_ > kCommandGapUs)
        command_.clear();
    command_.append(in.byte);
    commandLast_ = in.us;
    handleCommand(in.us);
}

void BootLoader::handleCommand(int64_t us) {
    // Each arriving byte calls this, so every branch returns early until its command is complete.
    const char c = command_[0];
    const auto blockOf = [&] {
        // The block number is two bytes, low byte first; it can't be negative, so only its upper
        // bound is checked.
        return static_cast<uint8_t>(command_[1]) | (static_cast<uint8_t>(command_[2]) << 8);
    };
    if (c == 'r') {
        if (command_.size() < 3)
            return;
        const int block = blockOf();
        const QByteArray echo = command_.left(3);
        command_.clear();
        // A block past the flash gets no reply.
        if (block < kBlocks)
            reply(us + kReadReplyUs, 'r', block, echo + this->block(block), true);
    } else if (c == 'p') {
        if (command_.size() < 3 + kBlockBytes)
            return;
        const int block = blockOf();
        const QByteArray data = command_.mid(3, kBlockBytes);
        // The CRC takes the data bytes in the order the position mask gives.
        QByteArray ordered = command_.left(3);
        // With a mask of 1, each pair of bytes is swapped (0 with 1, 2 with 3); the flash still
        // gets the bytes in the order received.
        for (int k = 0; k < kBlockBytes; ++k)
            ordered.append(data[k ^ settings_.crcMask]);
        command_.clear();
        if (block >= kBlocks)
            return;
        flash_.replace(block * kBlockBytes, kBlockBytes, data);
        QByteArray ack;
        appendCrcHighFirst(ack, crc16(ordered));
        // The acknowledgement is only the CRC, with no echo; reply adds no further CRC for it.
        reply(us + kProgramUs, 'p', block, ack, false);
    } else if (c == 'c') {
        if (command_.size() < 3)
            return;
        // After three bytes, any command other than "c00" is dropped without a reply.
        const bool end = command_ == "c00";
        command_.clear();
        if (!end)
            return;
        // A 16-bit sum of all flash bytes that wraps on overflow, sent high byte first.
        uint16_t sum = 0;
        for (char b : flash_)
            sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(b));
        QByteArray checksum;
        appendCrcHighFirst(checksum, sum);
        reply(us + kReadReplyUs, 'c', -1, checksum, false);
        // The application starts from what the flash now holds.
        auto wordAt = [&](int block, int word) {
            const int at = block * kBlockBytes + 2 * word;
            return static_cast<uint16_t>((static_cast<uint8_t>(flash_[at]) << 8) |
                                         static_cast<uint8_t>(flash_[at + 1]));
        };
        // Only the user blocks and the version word go back to registers; the system blocks aren't
        // copied back.
        for (int r = 0; r < 128; ++r)
            sensor_.setWord(r, wordAt(kUserBlock + r / 32, r % 32));
        sensor_.setWord(reg::kFirmwareVersion, wordAt(kVersionBlock, kVersionWord));
        leaveToApplication();
    } else {
        command_.clear(); // not a command: dropped
    }
}

LoaderFault BootLoader::takeFault(char command, int block) {
    // The first rule that matches decides. A command of 0 matches any command and a negative block
    // any block; the checksum reply passes block -1, so rules for one block never hit it. skip
    // lets that many matches pass before the rule fires; a positive times counts down to 0, which
    // disables the rule, and a negative times never runs out.
    for (auto& rule : rules_) {
        if (rule.times == 0 || (rule.command != 0 && rule.command != command) ||
            (rule.block >= 0 && rule.block != block))
            continue;
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (rule.times > 0)
            --rule.times;
        return rule.fault;
    }
    return LoaderFault::None;
}

void BootLoader::reply(int64_t us, char command, int block, QByteArray bytes, bool isRead) {
    const LoaderFault fault = takeFault(command, block);
    if (fault == LoaderFault::NoReply)
        return;
    // A read's CRC is added after its body is changed, so the CRC still fits the body.
    if (isRead) {
        // The body is changed and its CRC made to fit, so only the fault is wrong.
        switch (fault) {
        case LoaderFault::Short:
            bytes.chop(1);
            break;
        case LoaderFault::Long:
            bytes.append('\0');
            break;
        case LoaderFault::WrongFirstByte:
            bytes[0] = 'R';
            break;
        case LoaderFault::WrongEcho:
            bytes[1] = static_cast<char>(bytes[1] + 1);
            break;
        default:
            break;
        }
        appendCrcHighFirst(bytes, crc16(bytes));
    } else {
        // A write or checksum reply has no body of its own: these faults change the two CRC bytes
        // themselves.
        switch (fault) {
        case LoaderFault::Short:
            bytes.chop(1);
            break;
        case LoaderFault::Long:
            bytes.append('\0');
            break;
        case LoaderFault::WrongFirstByte:
            bytes[0] = static_cast<char>(bytes[0] ^ 0x20);
            break;
        default:
            break;
        }
    }
    const qsizetype n = bytes.size();
    switch (fault) {
    case LoaderFault::BadCrc:
        bytes[n - 1] = static_cast<char>(bytes[n - 1] ^ 0x5A);
        break;
    case LoaderFault::CrcModbusOrder:
        std::swap(bytes[n - 2], bytes[n - 1]);
        break;
    default:
        break;
    }
    // The first byte goes at once and the rest 60 ms later.
    if (fault == LoaderFault::TwoPieces && n > 1) {
        send(us, bytes.left(1));
        send(us + kSecondPieceUs, bytes.mid(1));
        return;
    }
    send(us, bytes);
}

} // namespace sim
