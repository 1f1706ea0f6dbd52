/*
 * Each request is logged and decoded, handed only to the sensors that hear it, matched against the
 * fault rules, validated and carried out, and then turned into a reply PDU. Fault rules keep their
 * remaining skip and times counts between requests. markReplied later finds a request's log entry
 * by its sequence number.
 */
#include "SensorBus.h"

#include "SensorRegisters.h"

#include <algorithm>

namespace sim {

namespace {

constexpr size_t kLogLimit = 50000; // a long-running simulator forgets its oldest requests

constexpr int kIllegalFunction = 1;
constexpr int kIllegalDataAddress = 2;
constexpr int kIllegalDataValue = 3;

// Big-endian word at `at`; the caller makes sure that at + 1 is inside the frame.
int word16(const QByteArray& bytes, int at) {
    return (static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]);
}

void appendWord(QByteArray& bytes, int value) {
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
    bytes.append(static_cast<char>(value & 0xFF));
}

// For example, first 1530 and count 8 end at 1537, which is not below kCount, so the range is
// rejected.
bool insideImage(int first, int count) {
    return first >= 0 && first + count - 1 < reg::kCount;
}

// The register range of a request as far as the frame holds it.
void describe(RequestRecord& r, const QByteArray& pdu) {
    if (pdu.isEmpty())
        return;
    r.function = static_cast<uint8_t>(pdu[0]);
    // The function byte is recorded even for a short frame, but startRegister stays -1 unless the
    // frame has at least 5 bytes and function 3, 6 or 16.
    if (pdu.size() < 5 || (r.function != 3 && r.function != 6 && r.function != 16))
        return;
    r.startRegister = word16(pdu, 1);
    if (r.function == 3) {
        r.count = word16(pdu, 3);
    } else if (r.function == 6) {
        r.count = 1;
        r.values = {static_cast<uint16_t>(word16(pdu, 3))};
    } else {
        r.count = word16(pdu, 3);
        // Collection stops at the declared count or at the end of the frame, whichever comes
        // first, so a truncated write holds fewer values than count; validate then rejects it by
        // length.
        for (int at = 6; at + 1 < pdu.size() && r.values.size() < r.count; at += 2)
            r.values.append(static_cast<uint16_t>(word16(pdu, at)));
    }
}

// 0 when the request is well formed for the sensor's image, else the exception code.
int validate(const RequestRecord& r, const QByteArray& pdu) {
    switch (r.function) {
    case 3:
        if (pdu.size() != 5 || r.count < 1 || r.count > 125)
            return kIllegalDataValue;
        return insideImage(r.startRegister, r.count) ? 0 : kIllegalDataAddress;
    case 6:
        if (pdu.size() != 5)
            return kIllegalDataValue;
        return insideImage(r.startRegister, 1) ? 0 : kIllegalDataAddress;
    case 16:
        // The byte count and the length must agree with count: count 2 needs pdu[5] == 4 and a
        // frame of 10 bytes.
        if (pdu.size() < 6 || r.count < 1 || r.count > 123 ||
            static_cast<uint8_t>(pdu[5]) != 2 * r.count || pdu.size() != 6 + 2 * r.count)
            return kIllegalDataValue;
        return insideImage(r.startRegister, r.count) ? 0 : kIllegalDataAddress;
    default:
        return kIllegalFunction;
    }
}

bool touches(const FaultRule& rule, const RequestRecord& r) {
    if (r.address < rule.firstAddress || r.address > rule.lastAddress)
        return false;
    if (rule.function != 0 && rule.function != r.function)
        return false;
    // A request with no register range is hit only by rules that cover the whole range 0 to
    // 0xFFFF.
    if (r.startRegister < 0)
        return rule.firstRegister <= 0 && rule.lastRegister >= 0xFFFF;
    // A count of 0 is treated as a single register.
    const int last = r.startRegister + std::max(r.count, 1) - 1;
    return r.startRegister <= rule.lastRegister && last >= rule.firstRegister;
}

} // namespace

void SensorBus::addSensor(std::unique_ptr<SensorState> sensor) {
    sensors_.push_back(std::move(sensor));
}

SensorState* SensorBus::sensorAt(int address) {
    for (auto& s : sensors_)
        if (s->address() == address)
            return s.get();
    return nullptr;
}

const SensorState* SensorBus::sensorAt(int address) const {
    // The lookup changes nothing, so the const overload reuses the non-const one.
    return const_cast<SensorBus*>(this)->sensorAt(address);
}

QByteArray SensorBus::exceptionPdu(int function, int code) {
    QByteArray pdu;
    // The function code with its high bit set, so function 3 with code 2 gives 0x83 0x02.
    pdu.append(static_cast<char>((function | 0x80) & 0xFF));
    pdu.append(static_cast<char>(code & 0xFF));
    return pdu;
}

Fault SensorBus::takeFault(const RequestRecord& request) {
    // Rules are tried in the order they were added. A rule that is still skipping uses up its skip
    // and lets later rules look at the same request. A rule with times -1 never reaches 0, so it
    // hits every request from then on.
    for (auto& active : rules_) {
        FaultRule& rule = active.rule;
        if (rule.times == 0 || !touches(rule, request))
            continue;
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (rule.times > 0)
            --rule.times;
        return rule.fault;
    }
    return {};
}

BusReply SensorBus::handle(Transport transport, int address, const QByteArray& pdu, int lineBaud,
                           bool crcOk, SteadyClock::time_point time) {
    if (log_.size() >= kLogLimit)
        log_.erase(log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(kLogLimit / 2));
    RequestRecord record;
    record.sequence = nextSequence_++;
    record.transport = transport;
    record.address = address;
    record.time = time;
    record.crcOk = crcOk;
    describe(record, pdu);
    log_.push_back(record);
    // The reference stays valid because nothing else is pushed onto log_ before this function
    // returns.
    RequestRecord& logged = log_.back();

    BusReply reply;
    reply.sequence = logged.sequence;
    if (!crcOk || pdu.isEmpty())
        return reply;

    // Who hears it: the one sensor at the address, or every sensor for a broadcast; on a serial
    // line only at the sensor's own speed.
    auto hears = [&](const SensorState& s) { return lineBaud == 0 || s.baudRate() == lineBaud; };
    std::vector<SensorState*> targets;
    for (auto& s : sensors_)
        if ((address == 0 || s->address() == address) && hears(*s)) {
            targets.push_back(s.get());
            if (address != 0)
                break;
        }
    // A request that no sensor hears gets no reply and never reaches takeFault, so skip and times
    // count only requests that were heard.
    if (targets.empty())
        return reply;

    const Fault fault = takeFault(logged);
    logged.fault = fault.kind;
    reply.delayMs = fault.delayMs;
    if (fault.kind == Fault::Kind::NoReply)
        return reply;
    if (fault.kind == Fault::Kind::DropConnection) {
        reply.dropConnection = transport == Transport::Tcp;
        return reply;
    }

    const bool broadcast = address == 0;
    reply.baudRate = targets.front()->baudRate();
    // An Exception fault replaces validation, and the request is not applied.
    int exception = fault.kind == Fault::Kind::Exception ? fault.exceptionCode : 0;
    if (exception == 0)
        exception = validate(logged, pdu);
    if (exception == 0 && broadcast && logged.function == 3)
        return reply; // nobody answers a broadcast read
    QByteArray answer;
    if (exception == 0) {
        const int first = logged.startRegister;
        if (logged.function == 3) {
            QVector<uint16_t> values;
            // When the read fails, the answer built here is replaced by the exception PDU further
            // down.
            exception = targets.front()->read(first, logged.count, &values);
            answer.append(static_cast<char>(3));
            answer.append(static_cast<char>(2 * values.size()));
            for (uint16_t v : values)
                appendWord(answer, v);
        } else {
            // Every target is written, but only a unicast takes the sensor's exception code.
            for (SensorState* s : targets) {
                const int code = s->write(first, logged.values);
                if (!broadcast)
                    exception = code;
            }
            // The write reply echoes function, start register and count or value.
            answer = pdu.left(5);
        }
    }
    if (broadcast || fault.kind == Fault::Kind::AppliedNoReply)
        return reply;
    if (exception != 0) {
        logged.exception = exception;
        answer = exceptionPdu(logged.function, exception);
    }

    if (fault.kind == Fault::Kind::WrongLength) {
        if (exception == 0 && logged.function == 3 && answer.size() >= 4) {
            // Dropping the last register of a two-register reply takes 6 bytes to 4 and sets the
            // byte count to 2.
            answer.chop(2);
            answer[1] = static_cast<char>(answer.size() - 2);
        } else {
            answer.chop(1);
        }
    }
    reply.badCrc = fault.kind == Fault::Kind::BadCrc;
    reply.send = true;
    reply.pdu = answer;
    return reply;
}

int SensorBus::addFault(const FaultRule& rule) {
    rules_.push_back({nextRuleId_, rule});
    return nextRuleId_++;
}

void SensorBus::removeFault(int id) {
    rules_.erase(std::remove_if(rules_.begin(), rules_.end(),
                                [id](const ActiveRule& r) { return r.id == id; }),
                 rules_.end());
}

void SensorBus::clearFaults() {
    rules_.clear();
}

void SensorBus::markReplied(uint64_t sequence, SteadyClock::time_point time) {
    // log_ stays in ascending sequence order because entries are only appended and the oldest
    // trimmed, which allows the binary search; a sequence already trimmed or cleared is ignored.
    auto it = std::lower_bound(log_.begin(), log_.end(), sequence,
                               [](const RequestRecord& r, uint64_t s) { return r.sequence < s; });
    if (it != log_.end() && it->sequence == sequence) {
        it->replied = true;
        it->replyTime = time;
    }
}

} // namespace sim
